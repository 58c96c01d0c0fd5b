// "Reprint Cheques/Receipts": printed cheques or receipts from a number onwards made to wait
// again for the next print run, by clearing their print flags. Only those still unpresented
// are reset: a cheque whose number has a live ucheque cheque row (an electronic payment of
// the same number does not count), a receipt whose number has a live ureceipt row. Each
// flag is written under its own record lock; a record held elsewhere is passed over.
#pragma once

#include "core/settlement_doc.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/xtp/xtp_button.h"

namespace trust {

constexpr int kIdcReprintKind = 1929;
constexpr int kIdcReprintNumberLabel = 2649;
constexpr int kIdcReprintNumber = 1251;

enum ReprintKind { kReprintCheques = 0, kReprintReceipts = 1 };

// "Cheques" or "Receipts".
const char* ReprintKindWord(int kind);
// The number typed, read as a decimal integer; 0 for text that is not a number.
long ReprintNumberOf(const CString& text);
// Clears PRINTFLAG of every printed, unpresented cheque or receipt numbered `from` or more.
// The count reset; -1 when a table could not be opened (nothing changed).
int ResetPrintFlags(CSettlementDoc& doc, int kind, long from);

void RegisterReprintResources();

}  // namespace trust

class CReprintCheques : public CDialog {
public:
    enum { IDD = 168 };
    explicit CReprintCheques(CSettlementDoc& doc, CWnd* pParent = nullptr);

    int m_kind = trust::kReprintCheques;
    CString m_number;
    CXTPButton m_btnOk;
    CXTPButton m_btnCancel;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnKindChanged();
    DECLARE_MESSAGE_MAP()

private:
    CSettlementDoc& m_doc;
};
