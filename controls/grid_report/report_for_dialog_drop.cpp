// Storing dropped items for the report grid: see report_for_dialog_drop.h.
#include "controls/grid_report/report_for_dialog_drop.h"

#include "platform/win/clock.h"
#include "platform/win/codepage.h"
#include "platform/win/paths.h"
#include "platform/win/system.h"

#include <filesystem>
#include <fstream>
#include <random>

namespace {

bool writeFile(const CString& path, const std::string& bytes) {
    const std::string native = win::toNativePath(path.str());
    if (native.empty()) return false;
    bool ok;
    {
        std::ofstream out(native, std::ios::binary | std::ios::trunc);
        ok = static_cast<bool>(out);
        if (ok) ok = static_cast<bool>(out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())));
        if (ok) ok = static_cast<bool>(out.flush());
    }
    // A part-written file is no stored item.
    if (!ok) {
        std::error_code ec;
        std::filesystem::remove(native, ec);
    }
    return ok;
}

}  // namespace

CString DropItemFileName(const CString& itemName, unsigned random) {
    CString name = itemName;
    for (char c : CString(",/:*?><|\\\"").str()) name.Replace(c, '_');

    if (name.GetLength() > kDropNameLimit) {
        const int dot = name.ReverseFind('.');
        if (dot != 0) {
            const int keep = dot - (name.GetLength() - kDropNameLimit);
            CString shortened = keep > 0 ? name.Left(keep) : CString();
            shortened.AppendFormat("_%d", static_cast<int>(random % 5000));
            shortened += dot < 0 ? name : name.Mid(dot);
            name = shortened;
        }
    }
    // A name with no extension is a mail message. Only the name is looked at: a "." in the
    // folder above it says nothing about the item.
    if (name.Right(4) != ".eml" && name.Right(4) != ".msg" && name.Find('.') < 0) name += ".eml";
    return name;
}

CString DropFolder() {
    CString folder;
    folder.Format("%s\\Settlement", win::environmentFolder("APPDATA").c_str());
    return folder;
}

bool StoreReportDrop(const ReportDropData& data, const CString& folder, CStringArray& droppedNames,
                     const std::function<void()>& notify) {
    if (data.HasNamedItems()) {
        std::vector<CString> names;
        if (!data.NamedItems(names)) return false;
        droppedNames.RemoveAll();
        // One seed per drop, so that two long names of one drop draw different numbers.
        std::minstd_rand random(static_cast<unsigned>(win::nowSeconds()));
        for (int j = 0; j < static_cast<int>(names.size()); ++j) {
            const CString name = DropItemFileName(names[j], static_cast<unsigned>(random()));
            std::string bytes;
            if (data.NamedItemContents(j, bytes)) writeFile(folder + "\\" + name, bytes);
            droppedNames.Add(name);
            if (notify) notify();
        }
        return true;
    }
    if (data.HasFiles()) {
        droppedNames.RemoveAll();
        const std::string target = win::toNativePath(folder.str());
        for (const std::string& file : data.Files()) {
            std::error_code ec;
            const std::filesystem::path source(file);
            if (!std::filesystem::exists(source, ec)) continue;
            // A native name may hold a backslash, which the program's paths read as a separator.
            CString name(win::utf8ToCp1252(source.filename().string()));
            name.Replace('\\', '_');
            if (!target.empty())
                std::filesystem::copy_file(source, std::filesystem::path(target) / win::cp1252ToUtf8(name.str()),
                                           std::filesystem::copy_options::overwrite_existing, ec);
            droppedNames.Add(name);
            if (notify) notify();
        }
    }
    return true;
}
