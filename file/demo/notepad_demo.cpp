// The notepad in the file demo: the sheet over the demo file with entries of several kinds,
// its "All" page saved as a PNG file.
#include "core/note_entries.h"
#include "core/table_catalog.h"
#include "file/tests/support/file_office.h"
#include "file/ui/notepad_ui.h"

#include <QCoreApplication>

#include <cstdio>
#include <filesystem>
#include <string>

// Builds the notes text in memory, stores it in the demo file's record and then opens the sheet on
// it. Returns 0 or 1, to be added to the caller's count of failures.
int SaveNotepadScreens(filetest::FileOffice& office, const std::filesystem::path& folder) {
    // Find gives record numbers; the first match is the record written below.
    const std::vector<long> files = office.Find(kPropsTable, "REFNUM", "2014/0458");
    if (files.empty()) return 1;
    // The text starts with this marker, and each entry is appended to the result of the one
    // before, so the array's order is the stored order.
    CString memo = "NEWFORMAT";
    const NoteFields entries[] = {
        {"2014/0458", "MARY", "09:02:11", "20140801", "O", "File opened", "", "", "", "", ""},
        {"2014/0458", "MARY", "09:15:40", "20140801", "M", "Rang the buyer about the finance approval.", "", "", "",
         "", ""},
        {"2014/0458", "JOHN", "11:30:05", "20140804", "E",
         "To: office@demo.example\r\nFrom: Ann Seller <ann@example.com>\r\nSubject: Keys", "", "", "", "", ""},
        {"2014/0458", "MARY", "14:00:00", "20140805", "W", "Letter to buyer's bank", "", "", "", "", ""},
        {"2014/0458", "MARY", "16:45:12", "20140806", "S", "SMS to Ann Seller: settlement booked", "Q", "", "", "",
         ""},
    };
    for (const NoteFields& e : entries) memo = AppendNoteFields(memo, e);
    // Must come before the sheet is made, as the sheet is handed only the document and not this
    // text.
    if (!office.Write(kPropsTable, files[0], "Notes", memo)) return 1;
    CNotepadSheet sheet(*office.doc);
    if (!sheet.Create()) return 1;
    sheet.ShowWindow(SW_SHOW);
    QCoreApplication::processEvents();
    const std::string path = (folder / "notepad_all.png").string();
    // The result is kept so that the window is destroyed on success and failure alike.
    const bool saved = sheet.SaveScreenshot(path.c_str());
    sheet.DestroyWindow();
    if (saved) return 0;
    std::fprintf(stderr, "file_demo: cannot save %s\n", path.c_str());
    return 1;
}
