// CSV reading over a file read whole (imports are small), so that quoted values may run
// across lines without any look-back.
#include "platform/win/csv_reader.h"

#include "platform/win/codepage.h"
#include "platform/win/paths.h"

#include <fstream>
#include <sstream>

// Holds a whole file in memory and hands it out one record at a time as a list of values. Open
// loads the text, then ReadHeadings and ReadLine both call parseRecord, which carries on from
// m_pos, so ReadHeadings has to come first to get the first record. The column queries look at the
// latest record in m_values. Close resets all reading state but keeps the separator and the quote.
COXCsvFile::COXCsvFile(char separator, char quote) : m_separator(separator), m_quote(quote) {}

bool COXCsvFile::Open(const char* path) {
    // Done first, so a failed Open leaves the reader closed and empty, not still on the previous
    // file.
    Close();
    if (!path) return false;
    std::string native = win::toNativePath(path);
    if (native.empty()) return false;
    std::ifstream in(native, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return false;
    m_data = ss.str();
    // The three bytes of the mark are dropped and the rest converted; a file without the mark is
    // taken byte for byte.
    if (m_data.rfind("\xEF\xBB\xBF", 0) == 0) m_data = win::utf8ToCp1252(std::string_view(m_data).substr(3));
    m_open = true;
    return true;
}

void COXCsvFile::Close() {
    m_open = false;
    m_data.clear();
    m_pos = 0;
    m_line = 1;
    m_recordLine = 0;
    m_prepared = 0;
    m_lastEmpty = false;
    m_headings.clear();
    m_values.clear();
}

bool COXCsvFile::ReadHeadings(int minColumns) {
    m_prepared = minColumns > 0 ? minColumns : 0;
    bool empty;
    if (!parseRecord(m_headings, empty)) return false;
    // The headings also count as the current line, so Column() works before the first ReadLine.
    m_values = m_headings;
    m_lastEmpty = empty;
    return true;
}

bool COXCsvFile::ReadLine(bool* emptyLine) {
    bool empty = false;
    bool ok = parseRecord(m_values, empty);
    // The end of the file is reported as "not ok" and never as an empty line.
    m_lastEmpty = ok && empty;
    if (emptyLine) *emptyLine = m_lastEmpty;
    return ok;
}

int COXCsvFile::ColumnCount() const {
    int n = static_cast<int>(m_values.size());
    // With 5 columns prepared and 3 values on the line this gives 5, and Column(3) returns an
    // empty string.
    return n > m_prepared ? n : m_prepared;
}

std::string COXCsvFile::Column(int index) const {
    if (index < 0 || index >= static_cast<int>(m_values.size())) return {};
    return m_values[static_cast<size_t>(index)];
}

bool COXCsvFile::parseRecord(std::vector<std::string>& out, bool& empty) {
    out.clear();
    empty = false;
    if (!m_open || m_pos >= m_data.size()) return false;
    const std::string& d = m_data;
    // A reference, so that every step taken below moves m_pos itself.
    size_t& i = m_pos;
    const size_t start = i;
    m_recordLine = m_line;
    auto atLineEnd = [&] { return i >= d.size() || d[i] == '\n' || d[i] == '\r'; };
    auto skipLineEnd = [&] {
        if (i < d.size() && d[i] == '\r') ++i;
        if (i < d.size() && d[i] == '\n') ++i;
    };
    // Each pass reads one value. A separator at the end of a line leads to one more pass, so "a,"
    // gives "a" and an empty value.
    for (;;) {
        while (i < d.size() && (d[i] == ' ' || d[i] == '\t')) ++i;
        std::string value;
        if (i < d.size() && d[i] == m_quote) {
            ++i;
            for (;;) {
                if (i >= d.size()) break;  // an unclosed quote runs to the end of the file
                char c = d[i];
                if (c == m_quote) {
                    // A doubled quote stands for one quote inside the value; a single one closes
                    // it.
                    if (i + 1 < d.size() && d[i + 1] == m_quote) {
                        value += m_quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                if (c == '\r' && i + 1 < d.size() && d[i + 1] == '\n') {
                    ++i;  // a line break inside a value reads as "\n", as in text mode
                    continue;
                }
                value += c;
                ++i;
            }
            // Blanks after the closing quote are dropped; other text up to the separator
            // still belongs to the value rather than being lost.
            std::string rest;
            while (!atLineEnd() && d[i] != m_separator) rest += d[i++];
            // `"ab" cd` becomes "ab cd": when anything but blanks follows, the blanks in between
            // are kept too.
            if (rest.find_first_not_of(" \t") != std::string::npos) value += rest;
        } else {
            while (!atLineEnd() && d[i] != m_separator) value += d[i++];
        }
        out.push_back(std::move(value));
        if (atLineEnd()) {
            skipLineEnd();
            break;
        }
        ++i;  // the separator
    }
    // Counts the line breaks after the fact, over all the text consumed, so those inside quoted
    // values are included. "\r\n" counts once, at its "\n".
    for (size_t k = start; k < i; ++k)
        if (d[k] == '\n' || (d[k] == '\r' && (k + 1 >= d.size() || d[k + 1] != '\n'))) ++m_line;
    // A line holding just a pair of quotes counts as empty as well; a lone separator does not, as
    // it makes two values.
    empty = out.size() == 1 && out[0].empty();
    return true;
}
