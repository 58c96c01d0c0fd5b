// The title register's dialogs in the file demo: the two line dialogs of the demo file and
// the list over a line of each kind, saved as PNG files.
#include "core/table_catalog.h"
#include "file/tests/support/file_office.h"
#include "file/ui/title_register_ui.h"

#include <QCoreApplication>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// Expects a dialog that has already been created, and destroys its window whether or not the
// picture was saved. The 0 or 1 it returns is added to the caller's count.
int SaveShown(CDialog& dialog, const std::filesystem::path& folder, const char* name) {
    dialog.ShowWindow(SW_SHOW);
    QCoreApplication::processEvents();
    const std::string path = (folder / name).string();
    const bool saved = dialog.SaveScreenshot(path.c_str());
    dialog.DestroyWindow();
    if (saved) return 0;
    std::fprintf(stderr, "file_demo: cannot save %s\n", path.c_str());
    return 1;
}

// Line must derive from TitleLineMembers and have a Create that takes the template id.
template <class Line>
int SaveLine(const TitleLineMembers& members, UINT templateId, const std::filesystem::path& folder, const char* name) {
    Line line;
    // Assigning through the base copies only the line's values and leaves the dialog part of the
    // object alone. It is done before Create, so the values are there when the window is made.
    static_cast<TitleLineMembers&>(line) = members;
    if (!line.Create(templateId)) return 1;
    return SaveShown(line, folder, name);
}

}  // namespace

// Adds one record with MODE_DATE "T", carrying received and sent dates, and one with "F", carrying
// a lodging date and dealing numbers. If either fails, no picture is taken and 1 is returned.
int SaveTitleRegisterScreens(filetest::FileOffice& office, const std::filesystem::path& folder) {
    if (!office.Add(kTitlesTable, {{"REFNUM", "2014/0458"}, {"MODE_DATE", "T"}, {"VENDOR", "Ann Seller"},
                                   {"PURCHASER", "Bob Buyer"}, {"PROPADD", "Unit 5, 12 Smith Street, PERTH"},
                                   {"VOLFOLNUM", "1234/567"}, {"NAME", "Ann Seller"}, {"DATE_REC", "20140805"},
                                   {"DATE_SEN", "20140812"}}) ||
        !office.Add(kTitlesTable, {{"REFNUM", "2014/0458"}, {"MODE_DATE", "F"}, {"VENDOR", "Ann Seller"},
                                   {"PURCHASER", "Bob Buyer"}, {"PROPADD", "Unit 5, 12 Smith Street, PERTH"},
                                   {"VOLFOLNUM", "1234/567"}, {"DATE_LOD", "20140814"}, {"DEALNUM1", "N123456"},
                                   {"DEALNUM2", "N123460"}}))
        return 1;
    TitleLineMembers members;
    // The load comes first so that the values set below replace whatever it put in them. These
    // members hold dates as dd/mm/yyyy, the table as yyyymmdd: 05/08/2014 here is 20140805 there.
    LoadTitleFromProperty(*office.doc, office.doc->GetCurrentRefNumKey(), members);
    members.name = "Ann Seller";
    members.add1 = "PO Box 12";
    members.add2 = "PERTH WA 6000";
    members.dateReceived = "05/08/2014";
    int failed = SaveLine<CTitleRegister>(members, CTitleRegister::IDD, folder, "title_prior_settlement.png");
    // The first dialog worked on its own copy, so members still holds the address and received
    // date, and these carry over into the second.
    members.name = "Bob Buyer";
    members.dateLodged = "14/08/2014";
    members.dealing1 = "N123456";
    members.dealing2 = "N123460";
    failed += SaveLine<CTitleRegister2>(members, CTitleRegister2::IDD, folder, "title_lodgement.png");
    // The list is given only the document, and depends on the two records added at the top.
    COtherTitleView list(*office.doc);
    failed += list.Create(COtherTitleView::IDD) ? SaveShown(list, folder, "title_register_list.png") : 1;
    return failed;
}
