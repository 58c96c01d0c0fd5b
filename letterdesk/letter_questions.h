// The questions of a text template: the ".ASK" and ".ASKMONEY" lines are taken out, include
// lines replaced by their files, the rest written to the work file the processor reads, and
// the questions asked in a wizard of up to five pages of fifteen.
#pragma once

#include "platform/mfc/object.h"
#include "platform/xtp/property_sheet.h"

#include <memory>
#include <vector>

namespace letterdesk {

constexpr UINT kIddQuillonLetterBox = 19;  // "Quillon Letter Questions"
constexpr int kQuestionRows = 15;
constexpr int kQuestionPages = 5;
constexpr int kFirstQuestionLabel = 1038;
constexpr int kFirstQuestionEdit = 1019;

// Registers dialog 19 in the current module.
void RegisterQuillonLetterDialog();

}  // namespace letterdesk

// One question: the text shown, the variable its answer is given to, the answer, and the
// kind (0 ".ASK", 1 ".ASKMONEY").
class CAskData : public CObject {
public:
    CString m_question;
    CString m_variable;
    CString m_answer;
    int m_kind = 0;
};

class CQuillonLetterSheet;

// One page of fifteen rows (label and edit), those beyond the questions hidden.
class CQuillonLetterBox : public CXTPPropertyPage {
public:
    CQuillonLetterBox();
    CQuillonLetterSheet* m_pSheet = nullptr;
    int m_first = 0;
    CString m_answers[letterdesk::kQuestionRows];

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// "Quillon Letter": building it scans the template into the work file and the questions;
// the caller runs it as a wizard without Apply.
class CQuillonLetterSheet : public CXTPPropertySheet {
public:
    CQuillonLetterSheet(const CString& templateName, const CString& templateFolder);

    CString m_templateName;
    CString m_templateFolder;
    BYTE m_topInclude = 0;
    BYTE m_bottomInclude = 0;
    std::vector<std::unique_ptr<CAskData>> m_questions;
    CString m_workFile;
    CQuillonLetterBox m_pages[letterdesk::kQuestionPages + 1];

    int QuestionCount() const { return int(m_questions.size()); }
    // The answer of question i as its page holds it; empty for a question without a row.
    CString Answer(int i) const;
    // Bit 0 the top include, bit 1 the bottom include.
    int IncludeFlags() const { return (m_topInclude ? 1 : 0) | (m_bottomInclude ? 2 : 0); }

private:
    void Scan();
    int m_pagesAdded = 0;
};
