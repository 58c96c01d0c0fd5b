// The Word Options commands and the "Amended Letters" dialog: see word_options_ui.h.
#include "documents/ui/word_options_ui.h"

#include "controls/grid_report/print_grid_report.h"
#include "core/file_helpers.h"
#include "core/settlement_doc.h"
#include "core/user_message.h"
#include "documents/document_viewer.h"
#include "platform/mfc/datetime.h"
#include "platform/mfc/ui/ddx.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/msgbox.h"
#include "platform/mfc/ui/resources.h"
#include "platform/win/paths.h"
#include "shell/command_context.h"
#include "shell/command_ids.h"
#include "shell/command_table.h"

#include <mutex>

namespace documents {

// Handles the Word Options commands: restoring a backed-up letter, printing the list of templates,
// and resetting or protecting them. For a restore, the handler gives the dialog a backup folder,
// runs it, and passes the chosen file name on once it has closed with OK. The two list commands
// share one function that builds a grid report, files it as a PDF in the scratch folder and shows
// it. The dialog's template has to be registered before a dialog is built; the constructor and the
// install function both ask for it, and the once flag makes the repeat harmless.
void RegisterBackedupLettersResources() {
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        mfc::ui::DialogBuilder(kDialogBackedupLetters, "Amended Letters", 0, 0, 330, 200)
            .Font("MS Shell Dlg", 8)
            .Control("", kIdcBackupList, XTPREPORTCTRL_CLASSNAME, WS_TABSTOP | WS_BORDER, 7, 7, 316, 164)
            .DefPushButton("OK", IDOK, 216, 178, 50, 14)
            .PushButton("Cancel", IDCANCEL, 273, 178, 50, 14)
            .Register();
    });
}

}  // namespace documents

using namespace documents;

// ---- CBackedupLettersRecord ----------------------------------------------------------------

CBackedupLettersRecord::CBackedupLettersRecord(const LetterBackup& backup) {
    // The order is that of the columns, and OnOK relies on it: item 0 is the name it asks about,
    // item 2 the file it hands back.
    for (const CString& text : {backup.letterName, backup.dateAmended, backup.fileName})
        AddItem(new CXTPReportRecordItemText(text));
}

// Gives an empty string when the item is missing or is not a text item.
CString CBackedupLettersRecord::Text(int item) const {
    auto* text = dynamic_cast<CXTPReportRecordItemText*>(GetItem(item));
    return text ? text->GetValue() : CString();
}

// ---- CBackedupLetters ------------------------------------------------------------------------

CBackedupLetters::CBackedupLetters(CWnd* pParent) : CDialog((RegisterBackedupLettersResources(), IDD), pParent) {}

void CBackedupLetters::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kIdcBackupList, m_list);
}

BOOL CBackedupLetters::OnInitDialog() {
    // The base call comes first because it runs the data exchange that ties m_list to its control;
    // the columns cannot be added before that.
    CDialog::OnInitDialog();
    m_list.AddColumn(new CXTPReportColumn(0, "Letter Name", 395, TRUE));
    m_list.AddColumn(new CXTPReportColumn(1, "Date Amended", 85, TRUE));
    // Several backups can share a letter name, so the unique file name travels with each row in a
    // column that stays hidden.
    CXTPReportColumn* hidden = m_list.AddColumn(new CXTPReportColumn(2, "", 0, FALSE));
    hidden->SetVisible(FALSE);
    // The first argument chooses vertical or horizontal lines, so a full grid takes two calls.
    m_list.SetGridStyle(FALSE, xtpReportGridSolid);
    m_list.SetGridStyle(TRUE, xtpReportGridSolid);
    FillList();
    return TRUE;
}

// Reads m_backupFolder, so the caller has to set it before DoModal.
void CBackedupLetters::FillList() {
    m_list.ResetContent(FALSE);
    for (const LetterBackup& backup : ListLetterBackups(m_backupFolder)) m_list.AddRecord(new CBackedupLettersRecord(backup));
    // The control makes its rows from the records here; until then there is nothing to show or to
    // focus.
    m_list.Populate();
}

// Closes the dialog only after a row with a record has the focus and the user has said Yes. Each
// early return skips the base OnOK, so the dialog stays open for another choice.
void CBackedupLetters::OnOK() {
    CXTPReportRow* row = m_list.GetFocusedRow();
    auto* record = row ? dynamic_cast<CBackedupLettersRecord*>(row->GetRecord()) : nullptr;
    if (!record) return;
    CString question;
    question.Format("Are you sure you want to replace %s?", record->Text(0).GetString());
    if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    // Kept in a member because the caller reads it after DoModal, when the list control is gone.
    m_selectedBackup = record->Text(2);
    CDialog::OnOK();
}

// ---- the commands --------------------------------------------------------------------------

void OnRestoreLetter(shell::CommandContext& ctx) {
    CSettlementDoc& doc = ctx.Session();
    CBackedupLetters dlg(AfxGetMainWnd());
    dlg.m_backupFolder = LetterBackupFolder(doc);
    if (dlg.DoModal() != IDOK) return;
    // The folder is the one the dialog listed, so the chosen name refers to the same file the user
    // saw.
    if (!RestoreLetterBackup(doc, dlg.m_backupFolder, dlg.m_selectedBackup))
        AfxMessageBox("Unable to restore the file", MB_OK);
}

// With wordOptions set, the columns are narrower (170 and 390 instead of 200 and 500) and the PDF
// has a fixed name. The choice of rows is the same for both.
void PrintTemplateDocumentList(CSettlementDoc& doc, bool wordOptions) {
    // Both variants collapse with CollapseBackslashes, which keeps a share's leading "\\".
    const CString folder = WordTemplatesFolder(doc);
    CPrintGridReport report;
    report.Title.Format("Letter Library (%s)", win::displayPath(folder.str()).c_str());
    report.ColumnNames.Add("Name");
    report.ColumnNames.Add("Description");
    report.ColumnWidths.Add(WORD(wordOptions ? 170 : 200));
    report.ColumnWidths.Add(WORD(wordOptions ? 390 : 500));
    report.ColumnCount = 2;
    report.Orientation = 1;
    // Comes after the names, widths and count, which describe the columns it adds.
    report.AddColumns();

    const bool mainOnly = AfxMessageBox("Print Main Documents Only?", MB_YESNO | MB_ICONWARNING) == IDYES;
    bool found = false;
    const std::vector<DocumentListRow> rows = DocumentListRows(folder, mainOnly, found);
    // Leaves before the report is filed, so an empty list makes no PDF and opens no viewer.
    if (rows.empty()) {
        AfxMessageBox("There is nothing to print !!!", MB_OK);
        return;
    }
    for (const DocumentListRow& row : rows) {
        report.AddRow();
        // Cells are numbered from 1: the code goes under "Name", the text under "Description".
        report.SetCell(1, row.code);
        report.SetCell(2, row.description);
    }
    CString path;
    // The fixed name is replaced at each print. The other form carries the time to the second,
    // such as DocumentList_20140315093000.pdf, so lists printed in different seconds stay side by
    // side.
    if (wordOptions)
        path.Format("%s\\DocumentList.pdf", doc.GetScratchFolder().GetString());
    else
        path.Format("%s\\DocumentList_%s.pdf", doc.GetScratchFolder().GetString(),
                    CTime::GetCurrentTime().Format("%Y%m%d%H%M%S").GetString());
    // The target and the viewer are given before printing, and the PDF is shown only after
    // PrintToPdf has run.
    report.FileTo({path, CString(), false, DocumentViewer(doc)});
    report.PrintToPdf(false);
    report.Filing().Show(path);
}

namespace {

void OnPrintDocumentList(shell::CommandContext& ctx) { PrintTemplateDocumentList(ctx.Session(), false); }
void OnWordPrintDocumentList(shell::CommandContext& ctx) { PrintTemplateDocumentList(ctx.Session(), true); }
void OnResetWordTemplate(shell::CommandContext&) { ResetWordTemplate(); }

void OnProtectDocuments(shell::CommandContext& ctx) {
    // The 1 makes the templates read-only; the handler below passes 0 to lift it.
    SetTemplatesReadOnly(ctx.Session(), 1, 0);
    ShowMessageBox("Word Templates Modifications Disabled", MB_OK);
}

void OnUnprotectDocuments(shell::CommandContext& ctx) {
    SetTemplatesReadOnly(ctx.Session(), 0, 0);
    ShowMessageBox("Word Templates Modifications Enabled", MB_OK);
}

}  // namespace

namespace documents {

void InstallWordOptionsCommands() {
    RegisterBackedupLettersResources();
    shell::RegisterCommandHandler(ID_RESTORE_LETTER, &OnRestoreLetter);
    // The ids and handler names cross here: the template list runs the stamped variant, the
    // document list the one with the fixed name.
    shell::RegisterCommandHandler(ID_PRINT_TEMPLATE_LIST, &OnPrintDocumentList);
    shell::RegisterCommandHandler(ID_PRINT_DOCUMENT_LIST, &OnWordPrintDocumentList);
    shell::RegisterCommandHandler(ID_RESET_WORD_TEMPLATE, &OnResetWordTemplate);
    shell::RegisterCommandHandler(ID_PROTECT_DOCUMENTS, &OnProtectDocuments);
    shell::RegisterCommandHandler(ID_UNPROTECT_DOCUMENTS, &OnUnprotectDocuments);
}

}  // namespace documents
