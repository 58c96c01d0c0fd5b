// The Australia Post identity form: see aus_post_form.h.
#include "services/ui/aus_post_form.h"

#include "core/document_paths.h"
#include "core/file_helpers.h"
#include "core/record_fields.h"
#include "core/stored_secrets.h"
#include "core/table_access.h"
#include "core/text_helpers.h"
#include "core/user_message.h"
#include "documents/document_viewer.h"
#include "platform/pdf/pdf_file.h"
#include "platform/print/print_system.h"
#include "platform/pdf/pdf_library.h"
#include "platform/win/files.h"
#include "platform/win/paths.h"
#include "platform/xbase/xbase.h"

#include <cstdlib>

namespace services {

namespace {

// Fills the second page of a template with one client's details, prints it and files a secured
// copy. CreateAusPostIdForm drives the run: the text helpers build the agency line and the two
// forms of the barcode, DrawAusPostFields places them on the page, and the page is saved to a
// scratch file. Printing uses the library's open document, while securing and moving work on that
// scratch file, so the save comes first. The table row is written last, once the file it names is
// in place.
constexpr int kClientCivTable = 110;

// The PDF layer works on the file system's own paths.
std::string Native(const CString& path) { return win::toNativePath(path.str()); }
constexpr int kClientCivIndex = 54;
// Distance between the left edges of two boxes: with a row starting at x 30, the 35th character
// lands at 30 + 34 * 15.5 = 557.
constexpr double kBoxStep = 15.5;
constexpr int kSecuredPermissions = pdf::kPermitPrint | pdf::kPermitHighQualityPrint;  // 2052

// One character per box from x0, cut to `max` characters (0: no limit).
void DrawBoxes(pdf::PdfLibrary& lib, CString text, double x0, double y, int max, bool capitals) {
    if (capitals) text.MakeUpper();
    // Cut before drawing, so that long text cannot run past the last box of its row into what is
    // printed to the right.
    if (max > 0 && text.GetLength() > max) text = text.Left(max);
    for (int i = 0; i < text.GetLength(); ++i) {
        // DrawText takes a terminated string, so each character gets a string of its own.
        const char one[2] = {text[i], '\0'};
        lib.DrawText(x0 + kBoxStep * i, y, one);
    }
}

// Drops brackets, blanks and dashes, so that a phone number uses one box per digit: "(08) 9"
// becomes "089".
CString DigitsOnly(const CString& text) {
    CString out;
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] >= '0' && text[i] <= '9') out += text[i];
    return out;
}

// A date counts as entered only when it is valid and later than 1900, so a date within 1900 itself
// also leaves the boxes empty.
bool HasDate(const COleDateTime& date) { return date.GetStatus() == COleDateTime::valid && date.GetYear() > 1900; }

// Appends the form's entry under the table lock; false when the table or its lock was refused.
bool RecordVerificationForm(CSettlementDoc& doc, const CString& clientCode, const CString& fileName) {
    CString stored;
    // The file name is stored in protected form. This runs before the table is opened, so a
    // failure here leaves no lock or half-made row behind.
    if (!ProtectStoredSecret(doc, fileName, stored)) return false;
    TableHandle civ;
    if (!OpenIndexedTable(doc, civ, kClientCivTable, kClientCivIndex)) return false;
    DATA4* t = civ.get();
    if (d4lockAll(t) != 0) {
        // Resets the engine's error code, which would otherwise make later calls on the same
        // connection fail.
        error4set(d4code(t), 0);
        return false;
    }
    if (AppendStartChecked(t, 0) == 0) {
        // Fields that are not set below must be blank in the new row.
        d4blank(t);
        SetFieldText(t, "CODE", clientCode);
        SetFieldInt(t, "DOC_TYPE", kVerificationFormType);
        SetFieldText(t, "Doc_Num", stored);
        // Year, month and day without separators is the form in which an xBase date field holds
        // its value.
        SetFieldText(t, "Entered", COleDateTime::GetCurrentTime().Format("%Y%m%d"));
        AppendRecordChecked(t);
    }
    d4unlock(t);
    return true;
}

}  // namespace

const char* const kAusPostDisclaimer =
    "                           WARNING / DISCLAIMER\n"
    "                   ===========================\n"
    "1. The use by you or your firm of Australia Post ID Form on Ferrowin software will be at your or your firms own "
    "risk\n\n"
    "2. Ferrowin does not warrant or guarantee that the use of the Australia Post form on Ferrowin software will be "
    "error free. Ferrowin expressly disclaims any liability.\n\n"
    "Note: Please check the contents of the form before you use it.\n";

const char* const kAusPostNotStoredMessage =
    "The Australia Post form was printed but could not be stored in the client's identity documents.";

// "012" passes as 12. "000" and "abc" both read as 0 and are refused, as is "12" for its length.
bool ValidAusPostIdentification(const CString& setting) {
    const CString id = TrimBoth(setting);
    if (id.GetLength() != 3) return false;
    return std::atoi(id) != 0;
}

// Worked example: "123A" adds 1, then 2 * 50 - 96 = 4, then 3, then 2 * 65 - 96 = 34, a sum of 42.
// The next ten above is 50, so the digit is 8.
int AusPostCheckDigit(const CString& text) {
    CString upper = text;
    upper.MakeUpper();
    int sum = 0;
    for (int i = 0; i < upper.GetLength(); ++i) {
        // Fixes the sign of bytes above 127, which count as negative whatever the compiler's plain
        // char is.
        const int c = static_cast<signed char>(upper[i]);
        sum += (i % 2 == 0) ? c - 48 : 2 * c - 96;
    }
    // A sum that is already a multiple of ten gives 10 here, for example 50 - 40, and the next
    // line turns it into 0.
    const int digit = (sum / 10 + 1) * 10 - sum;
    return digit == 10 ? 0 : digit;
}

// Code "AB12" on 5 March 2024 gives "AB12050324", padded to "AB1205032400000". The width is a
// minimum: a code longer than nine characters makes the part longer than 15. Blanks inside the
// code become zeros too.
CString AusPostClientPart(const CString& clientCode, const COleDateTime& day) {
    CString part;
    part.Format("%-15s", (LPCTSTR)(clientCode + day.Format("%d%m%y")));
    part.Replace(" ", "0");
    return part;
}

// The check digit covers the identification, the "A" and the client part, but not the leading
// "*2678".
CString AusPostBarcodeText(const CString& identification, const CString& clientPart) {
    CString payload, text;
    payload.Format("%sA%s", (LPCTSTR)identification, (LPCTSTR)clientPart);
    text.Format("*2678%s%d", (LPCTSTR)payload, AusPostCheckDigit(payload));
    return text;
}

CString AusPostReadableLine(const CString& identification, const CString& clientPart) {
    CString payload, text;
    // The digit is taken from the text without blanks, exactly as in AusPostBarcodeText; computed
    // from the spaced line it would differ from the barcode's.
    payload.Format("%sA%s", (LPCTSTR)identification, (LPCTSTR)clientPart);
    text.Format("*2678 %s A %s %d", (LPCTSTR)identification, (LPCTSTR)clientPart, AusPostCheckDigit(payload));
    return text;
}

CString AusPostAgentText(const CString& firmName, const CString& conveyancerSummary) {
    CString text;
    // The 3 stands for the blank and the two brackets. A name of 10 and a summary of 20 make 33
    // and share the first row. With 20 and 20 the total is 43, so the name is padded to 35 and the
    // bracket opens in the first box of the second row. A name above 34 leaves no room for padding
    // and takes a single blank.
    if (firmName.GetLength() > 34 || firmName.GetLength() + conveyancerSummary.GetLength() + 3 <= 35)
        text.Format("%s (%s)", (LPCTSTR)firmName, (LPCTSTR)conveyancerSummary);
    else
        text.Format("%-35s(%s)", (LPCTSTR)firmName, (LPCTSTR)conveyancerSummary);
    text.MakeUpper();
    // Two rows of 35 boxes.
    return text.Left(70);
}

// Coordinates count down from the top of the page, so the caller must have selected the page and
// set the origin first. The numbers belong to this template's printed boxes; a new template needs
// them measured again.
void DrawAusPostFields(pdf::PdfLibrary& lib, const CString& agentText, const parties::AustPostClient& client,
                       const parties::AustPostAddress& address, const CString& barcodeText,
                       const CString& readableLine) {
    DrawBoxes(lib, agentText.Left(35), 30, 164, 35, true);
    if (agentText.GetLength() > 35) DrawBoxes(lib, agentText.Mid(35), 30, 181, 35, true);
    DrawBoxes(lib, client.title, 30, 235, 4, true);
    DrawBoxes(lib, client.surname, 140, 235, 28, true);
    DrawBoxes(lib, client.givenNames, 30, 263, 35, true);
    if (HasDate(client.dateOfBirth)) {
        // Day, month and year are drawn separately because their groups of boxes start at x 30, 78
        // and 122.
        DrawBoxes(lib, client.dateOfBirth.Format("%d"), 30, 292, 0, false);
        DrawBoxes(lib, client.dateOfBirth.Format("%m"), 78, 292, 0, false);
        DrawBoxes(lib, client.dateOfBirth.Format("%Y"), 122, 292, 0, false);
    }
    DrawBoxes(lib, DigitsOnly(client.phone), 205, 292, 10, false);
    DrawBoxes(lib, address.address, 30, 343, 35, true);
    DrawBoxes(lib, address.suburb, 30, 371, 26, true);
    DrawBoxes(lib, address.state, 449, 371, 0, true);
    DrawBoxes(lib, address.postcode, 513, 371, 0, false);

    const double width = lib.GetBarcodeWidth(0.75, barcodeText, pdf::kBarcodeCode128);
    lib.DrawBarcode(370, 50, width, 30, barcodeText, pdf::kBarcodeCode128, 0);
    lib.SetTextAlign(pdf::kAlignCentre);
    lib.SetTextSize(10);
    // The bars start at y 50 and are 30 high, so the text sits one text height below 80. With a
    // width of 180 it is centred on x 460.
    lib.DrawText(370 + width / 2, lib.GetTextHeight() + 80, readableLine);
    lib.SetTextAlign(pdf::kAlignLeft);
}

CString AusPostTemplatePath(const CSettlementDoc& doc) {
    return CollapseBackslashes(doc.GetProgramFolder() + "\\Land Title Transfer Verification Form_V3.3.pdf");
}

CString AusPostWorkingPath(const CSettlementDoc& doc) {
    return CollapseBackslashes(doc.GetScratchFolder() + "\\auspost.pdf");
}

// An empty result means that no copy was filed, even if paper came out of the printer. A failure
// to record the row still returns the path, because the stored file exists.
CString CreateAusPostIdForm(CSettlementDoc& doc, const parties::AustPostClient& client,
                            const parties::AustPostAddress& address) {
    ShowMessageBox(kAusPostDisclaimer, MB_OK);
    const CString templatePath = AusPostTemplatePath(doc);
    pdf::PdfLibrary lib;
    // A template that is missing or lacks its second page would carry the client's details
    // on a blank page.
    const std::string nativeTemplate = Native(templatePath);
    if (nativeTemplate.empty() || !lib.LoadFromFile(nativeTemplate.c_str(), "") || lib.PageCount() < 2) {
        CString text;
        text.Format("The Australia Post form cannot be produced: its template \"%s\" cannot be opened or has no "
                    "second page.",
                    (LPCTSTR)templatePath);
        ShowMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        return CString();
    }
    lib.SelectPage(2);
    lib.SetOrigin(pdf::kOriginTopLeft);
    const CString identification = TrimBoth(doc.GetAustPostSetting());
    // Built once for both texts, so that the bars and the line below them carry the same day even
    // when the run crosses midnight.
    const CString clientPart = AusPostClientPart(client.code, COleDateTime::GetCurrentTime());
    DrawAusPostFields(lib, AusPostAgentText(doc.GetFirmName(), doc.GetConveyancerSummary()), client, address,
                      AusPostBarcodeText(identification, clientPart), AusPostReadableLine(identification, clientPart));

    const CString working = AusPostWorkingPath(doc);
    const std::string nativeWorking = Native(working);
    if (nativeWorking.empty() || !lib.SaveToFile(nativeWorking.c_str())) {
        ShowMessageBox("Error, file could not be written", MB_OK | MB_ICONERROR);
        return CString();
    }
    const std::string custom = lib.NewCustomPrinter(doc.GetPrinterName(PrinterTable::kDola));
    bool printed = false;
    // Without a custom printer the run goes on: the form is still filed and the user is told that
    // it was not printed.
    if (!custom.empty()) {
        lib.SetupCustomPrinter(custom.c_str(), pdf::kPrinterBin, std::atoi(doc.GetPrinterBinNumber(PrinterTable::kDola)));
        const int options = lib.PrintOptions(1, 1, working);
        printed = lib.PrintDocument(custom.c_str(), 1, 2, options) != 0;
    }

    CString fileName;
    fileName.Format("%s_%s-%s.%s", (LPCTSTR)doc.GetFirmCode(false), (LPCTSTR)client.code,
                    (LPCTSTR)COleDateTime::GetCurrentTime().Format(kDocumentStampFormat), "pdf");
    const CString storedPath =
        CollapseBackslashes(IdentityDocumentsFolder(DocumentsOnNetworkDrive(doc)) + "\\" + fileName);
    CreateFolderPath(storedPath);
    // MoveFileA does not replace an existing file, so one of the same name has to go first.
    if (FileExists(storedPath)) DeleteFileA(storedPath);
    // Printed but not kept: the user would otherwise take the form as filed.
    auto notStored = [] {
        ShowMessageBox(kAusPostNotStoredMessage, MB_OK | MB_ICONEXCLAMATION);
        return CString();
    };
    {
        // The inner scope ends this object's life before the working file is moved.
        pdf::PdfFile file;
        if (!FileExists(working) || !file.Open(nativeWorking.c_str(), "")) return notStored();
        const CString key = doc.GetEncryptKey();
        if (!key.IsEmpty()) file.EnableSecurity(key, key, kSecuredPermissions);
        if (!file.WriteDocument(nativeWorking.c_str())) return notStored();
    }
    if (!MoveFileA(working, storedPath)) return notStored();

    if (!RecordVerificationForm(doc, client.code, fileName)) {
        CString text;
        text.Format("The Australia Post form was stored as %s but could not be recorded in the client's identity "
                    "documents.",
                    (LPCTSTR)fileName);
        ShowMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    }
    // A form that reached no printer is offered as its PDF.
    if (!printed) ShowMessageBox(print::NotPrintedMessage(storedPath.str()).c_str(), MB_OK | MB_ICONEXCLAMATION);
    StartDocumentViewer(doc, storedPath, true);
    return storedPath;
}

}  // namespace services
