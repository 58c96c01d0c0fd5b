// LibreOffice's import of CSV files: see spreadsheet_import.h.
#include "core/tests/support/spreadsheet_import.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace coretest {

namespace {

// Runs CSV files through a headless soffice and collects what their cells became. ImportCsv makes
// a private temporary folder, builds one shell command whose file paths this helper quotes (a
// quote inside a path becomes '\''), then hands each resulting .fods file to ReadCells. That scans
// the XML as plain text and appends to the two result lists, passing each piece through Unescape.
// Without soffice, or with no paths, the result comes back empty with ran false.
std::string Quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string Unescape(std::string s) {
    // The ampersand comes last: "&amp;lt;" must end as the text "&lt;", and turning "&amp;" first
    // would make it "<".
    const std::pair<const char*, const char*> entities[] = {
        {"&quot;", "\""}, {"&apos;", "'"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}};
    for (auto [from, to] : entities)
        for (size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += std::strlen(to))
            s.replace(at, std::strlen(from), to);
    return s;
}

// The cells of one flat ODS document.
void ReadCells(const std::string& xml, SpreadsheetImport& out) {
    // A document without the body tag leaves an empty string here, so both loops find nothing.
    const std::string body = xml.substr(std::min(xml.find("<office:body>"), xml.size()));
    for (size_t at = 0; (at = body.find("table:formula=\"", at)) != std::string::npos;) {
        at += 15;
        out.formulas.push_back(Unescape(body.substr(at, body.find('"', at) - at)));
    }
    for (size_t at = 0; (at = body.find("<text:p>", at)) != std::string::npos;) {
        at += 8;
        const size_t end = body.find("</text:p>", at);
        std::string text;
        bool inTag = false;
        for (char c : body.substr(at, end - at)) {
            if (c == '<') inTag = true;
            else if (c == '>') inTag = false;
            else if (!inTag) text += c;
        }
        out.texts.push_back(Unescape(text));
    }
}

}  // namespace

bool HaveSpreadsheet() {
    const char* path = std::getenv("PATH");
    for (std::string rest = path ? path : ""; !rest.empty();) {
        const size_t colon = rest.find(':');
        const std::string folder = rest.substr(0, colon);
        rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
        if (access((folder + "/soffice").c_str(), X_OK) == 0) return true;
    }
    return false;
}

SpreadsheetImport ImportCsv(const std::vector<std::string>& csvPaths) {
    SpreadsheetImport out;
    if (!HaveSpreadsheet() || csvPaths.empty()) return out;
    namespace fs = std::filesystem;
    std::string folder = (fs::temp_directory_path() / "norva_calc_XXXXXX").string();
    // mkdtemp writes the unique name over the X's in place, so folder holds the real path from
    // here on.
    if (!::mkdtemp(folder.data())) return out;
    std::string command = "cd " + Quoted(folder) + " && HOME=" + Quoted(folder) +
                          " timeout 120 soffice --headless -env:UserInstallation=file://" + folder +
                          "/profile --convert-to fods --outdir " + Quoted(folder);
    for (const std::string& csv : csvPaths) command += " " + Quoted(csv);
    command += " >/dev/null 2>&1";
    bool ran = std::system(command.c_str()) == 0;
    // Output is looked up by file name alone, so a.csv is read from a.fods and two inputs of the
    // same name in different folders would share one output. A missing output clears ran, but the
    // other files are still read.
    for (const std::string& csv : csvPaths) {
        std::ifstream in(fs::path(folder) / fs::path(csv).filename().replace_extension(".fods"));
        if (!in) {
            ran = false;
            continue;
        }
        std::stringstream xml;
        xml << in.rdbuf();
        ReadCells(xml.str(), out);
    }
    out.ran = ran;
    std::error_code ec;
    fs::remove_all(folder, ec);
    return out;
}

}  // namespace coretest
