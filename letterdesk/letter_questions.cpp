// The text template's questions. See letter_questions.h.
#include "letterdesk/letter_questions.h"

#include "platform/win/files.h"

#include "letterdesk/letter_paths.h"
#include "platform/mfc/file.h"
#include "platform/mfc/ui/ddx.h"
#include "platform/mfc/ui/resources.h"
#include "platform/win/files.h"
#include "platform/win/system.h"

#include <string>

namespace letterdesk {

// Asks the user the questions found in a text template and prepares the text they belong to. The
// sheet's constructor scans the template once: question lines become CAskData entries, and the
// other text, with include files put in, goes to a work file. It then adds as many wizard pages as
// the questions need. All pages share the one dialog layout registered here, whose rows start
// hidden and are shown by each page for its own questions. Answer maps a question's index back to
// the page and row that hold its text.
void RegisterQuillonLetterDialog() {
    mfc::ui::DialogBuilder page(kIddQuillonLetterBox, "Quillon Letter Questions", 0, 0, 335, 248);
    page.Style(WS_CHILD | DS_CONTROL).Font("MS Shell Dlg", 8);
    for (int row = 0; row < kQuestionRows; ++row) {
        CString label;
        label.Format("Question %d", row + 1);
        const int y = 7 + row * 16;
        page.LText(label, kFirstQuestionLabel + row, 7, y + 2, 180, 8).Not(WS_VISIBLE);
        page.EditText(kFirstQuestionEdit + row, 192, y, 136, 13, ES_AUTOHSCROLL).Not(WS_VISIBLE);
    }
    page.Register();
}

}  // namespace letterdesk

namespace {

CString WorkFolder() {
    char buffer[MAX_PATH] = {};
    CString appData;
    // Without APPDATA the result is just "\Settlement", the value Scan compares with before it
    // creates the folder.
    if (GetEnvironmentVariableA("APPDATA", buffer, sizeof buffer) > 0) appData = buffer;
    return appData + "\\Settlement";
}

// The question and the variable of a ".ASK" line with its keyword taken out.
void SplitQuestion(CString line, CAskData& ask) {
    line.TrimLeft(' ');
    // The last quote divides the line, so quotes inside the question do no harm; they are removed
    // with the outer ones. From "Sale price?"PRICE come the question Sale price? and the variable
    // PRICE. Without a quote the question is empty and the whole line is the variable.
    const int quote = line.ReverseFind('"');
    CString question = quote >= 0 ? line.Left(quote) : CString();
    question.Remove('"');
    ask.m_question = question;
    ask.m_variable = line.Mid(quote + 1);
    ask.m_variable.TrimRight(' ');
}

}  // namespace

// --- CQuillonLetterBox ------------------------------------------------------------------------

CQuillonLetterBox::CQuillonLetterBox() : CXTPPropertyPage(letterdesk::kIddQuillonLetterBox) {}

void CQuillonLetterBox::DoDataExchange(CDataExchange* pDX) {
    CXTPPropertyPage::DoDataExchange(pDX);
    // The same loop fills the edit boxes and reads them back, so m_answers holds the answers after
    // the windows are gone.
    for (int row = 0; row < letterdesk::kQuestionRows; ++row)
        DDX_Text(pDX, letterdesk::kFirstQuestionEdit + row, m_answers[row]);
}

BOOL CQuillonLetterBox::OnInitDialog() {
    CXTPPropertyPage::OnInitDialog();
    for (int row = 0; row < letterdesk::kQuestionRows; ++row) {
        const int index = m_first + row;
        // Rows beyond the last question keep their hidden label and edit box.
        if (!m_pSheet || index >= m_pSheet->QuestionCount()) continue;
        CWnd* label = GetDlgItem(letterdesk::kFirstQuestionLabel + row);
        CWnd* edit = GetDlgItem(letterdesk::kFirstQuestionEdit + row);
        if (label) {
            label->SetWindowText(m_pSheet->m_questions[size_t(index)]->m_question);
            label->ShowWindow(SW_SHOW);
        }
        if (edit) edit->ShowWindow(SW_SHOW);
    }
    return TRUE;
}

// Sets the wizard buttons each time the page is shown: the first page has no Back, a page with
// another after it has Next, and the last one has Finish.
BOOL CQuillonLetterBox::OnSetActive() {
    if (m_pSheet) {
        const int count = m_pSheet->QuestionCount();
        DWORD buttons;
        // The last page finishes, also when more questions follow than five pages hold.
        if (m_first == 0 && count > 0)
            buttons = m_pSheet->GetPageCount() <= 1 ? PSWIZB_FINISH : PSWIZB_NEXT;
        else buttons = PSWIZB_BACK | (m_pSheet->GetPageIndex(this) + 1 < m_pSheet->GetPageCount() ? PSWIZB_NEXT
                                                                                                 : PSWIZB_FINISH);
        m_pSheet->SetWizardButtons(buttons);
    }
    return CXTPPropertyPage::OnSetActive();
}

// --- CQuillonLetterSheet ----------------------------------------------------------------------

CQuillonLetterSheet::CQuillonLetterSheet(const CString& templateName, const CString& templateFolder)
    : CXTPPropertySheet("Quillon Letter"), m_templateName(templateName), m_templateFolder(templateFolder) {
    // The scan must come before the loop, which adds pages according to the number of questions
    // found.
    Scan();
    for (int p = 0; p < letterdesk::kQuestionPages; ++p) {
        // A page is added only if its first question exists, so a count that exactly fills the
        // pages leaves no empty one at the end.
        if (QuestionCount() <= p * letterdesk::kQuestionRows) break;
        // Both values are set before the page is added, since its OnInitDialog and OnSetActive
        // depend on them.
        m_pages[p].m_pSheet = this;
        m_pages[p].m_first = p * letterdesk::kQuestionRows;
        AddPage(&m_pages[p]);
        ++m_pagesAdded;
    }
}

CString CQuillonLetterSheet::Answer(int i) const {
    const int page = i / letterdesk::kQuestionRows;
    // Questions beyond the last page added were never shown; they get an empty answer, as does an
    // index out of range.
    if (i < 0 || i >= QuestionCount() || page >= m_pagesAdded) return CString();
    return m_pages[page].m_answers[i % letterdesk::kQuestionRows];
}

void CQuillonLetterSheet::Scan() {
    using letterdesk::NormalisePath;
    CString templatePath;
    templatePath.Format("%s\\%s", m_templateFolder.GetString(), m_templateName.GetString());
    // The name is set before anything can fail, so m_workFile is filled in even when the scan
    // stops early.
    m_workFile = NormalisePath(WorkFolder() + "\\outputFile.txt");

    CStdioFile source;
    // A template that cannot be opened leaves no questions, so no pages are added, and a work file
    // from an earlier letter is not touched.
    if (!source.Open(templatePath, CFile::modeRead | CFile::shareDenyNone | CFile::typeText)) return;
    // Written byte for byte: lines get CR LF here, include files go in unchanged.
    // The folder is this user's own and is not there on a new machine: without it the letter
    // would come out empty.
    if (const CString folder = WorkFolder(); folder != "\\Settlement")
        (void)CreateDirectoryA(NormalisePath(folder), nullptr);
    CFile work;
    // Creating the file empties what an earlier letter left there.
    if (!work.Open(m_workFile, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary)) {
        source.Close();
        return;
    }
    auto write = [&work](const CString& text) { work.Write(text.GetString(), UINT(text.GetLength())); };
    try {
        CString line;
        while (source.ReadString(line)) {
            // The longer keyword is tested first because it also begins with ".ASK"; taken for the
            // short one, it would leave "MONEY" in front of the question.
            const bool money = line.Left(9) == ".ASKMONEY";
            if (money || line.Left(4) == ".ASK") {
                auto ask = std::make_unique<CAskData>();
                line.Replace(money ? ".ASKMONEY" : ".ASK", "");
                SplitQuestion(line, *ask);
                ask->m_kind = money ? 1 : 0;
                m_questions.push_back(std::move(ask));
            } else if (!line.IsEmpty() && line[0] == '{') {
                const int close = line.Find('}');
                // A line that opens a brace without closing it is left out of the work file.
                if (close < 0) continue;
                CString include;
                // The name keeps its braces, and what follows them on the line is ignored:
                // "{TOPLOGO} x" reads "{TOPLOGO}.txt" from the template folder.
                include.Format("%s\\%s.txt", m_templateFolder.GetString(), line.Left(close + 1).GetString());
                include = NormalisePath(include);
                CString upper = include;
                upper.MakeUpper();
                // The flags follow from the name alone, in either case, and are set even if the
                // include file cannot be read.
                if (upper.Find("{TOP") >= 0) m_topInclude = 1;
                if (upper.Find("{BOT") >= 0) m_bottomInclude = 1;
                // Opened as named: the folder's own case is the file's on this system.
                std::string bytes;
                // An unreadable include adds nothing and the scan goes on with the next line.
                if (letterdesk::ReadFileBytes(include, bytes)) work.Write(bytes.data(), UINT(bytes.size()));
            } else {
                // ReadString takes the line end off, so it is put back here; empty lines also come
                // this way and are kept.
                write(line + "\r\n");
            }
        }
        work.Close();
    } catch (CFileException* e) {
        // A failed read or write ends the scan, but the questions found up to then stay and still
        // get their pages.
        e->Delete();
        work.Abort();
    }
    source.Close();
}
