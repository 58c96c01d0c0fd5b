// CLetterInformation ("Letter Information", dialog 97): one entry of a short list, a name
// with a number of days. Letters mode (the default) edits a correspondence letter: the name
// is writable only when adding, and the letter's number is shown. With letters mode off it
// is the "Edit Details" form of the trust's clearance types: the name (labelled "Type")
// writable, the days, and the "Display Bank Details" check. The caller presets and reads
// back the members; the data exchange refuses OK while days or number is not a number.
#pragma once

#include "controls/button_images.h"
#include "platform/mfc/ui/afxwin.h"

namespace documents {
constexpr unsigned kDialogLetterInformation = 97;
constexpr int kIdcLetterName = 1800;
constexpr int kIdcLetterNameLabel = 1801;
constexpr int kIdcDaysAction = 1390;
constexpr int kIdcDisplayBankDetails = 1026;
constexpr int kIdcLetterNumber = 1391;
constexpr int kIdcLetterNumberLabel = 1392;
void RegisterLetterInformationResources();
}  // namespace documents

class CLetterInformation : public CDialog {
public:
    enum { IDD = 97 };
    explicit CLetterInformation(CWnd* pParent = nullptr);

    CString m_name;
    UINT m_days = 0;
    int m_bankDetailsShown = 0;
    int m_number = 0;
    int m_lettersMode = 1;
    int m_adding = 0;
    CXTPButton m_btnOk, m_btnCancel;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};
