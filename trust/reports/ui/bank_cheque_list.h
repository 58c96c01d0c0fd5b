// "Bank Cheque List" (page 207, spelt CTrustPrintBankcChequeList): the request to the trust
// account's bank for the bank cheques the postings have logged and no reset has cleared:
// the bank's details and the pick-up time, one row per bank cheque with payee and amount
// and a blank for the bank's cheque number, the count, the total and its words, the
// office's closing lines and the signature blocks of the office and the bank.
//
// Design note.
//   1. A pending bank cheque is a live cheque log entry with BANKCHFLAG true and RESETFLAG
//      false. Its number's net amount is the sum of the live, not reset cheque entries
//      (EFTCHQ false) of that number, its own amount included: a cancellation or an
//      adjustment is logged under the cheque's number, while an electronic payment of the
//      same number is another item and never counts.
//   2. Each number is listed once, at its first pending entry in NUM_TAG order (equal keys
//      stand in record order), with its net amount, and only while that net is above 0.00
//      to the cent; the count and the total are of the rows listed.
//   3. The entries of one number stand together in NUM_TAG order, so one walk of the tag
//      sums each number as it passes it; nothing is sought or gone back to.
//   4. The printer reads only; the log is closed before the list is output.
#pragma once

#include "controls/property_bases.h"
#include "core/settlement_doc.h"

class CPrintGridReport;

namespace trust::reports {

extern const char kBankChequeListNothingToPrint[];  // "Bank Cheque List - Nothing to Print"

constexpr unsigned kDialogBankChequeList = 207;
constexpr int kIdcChequeListSaveCsv = 1359;
constexpr int kIdcChequeListPrint = 2143;
// The width of the reference-column variant's " Ref #".
constexpr int kChequeListReferenceWidth = 60;

// "%s%s Dollars and %s Cents" of "minus " for an amount below 0, the whole dollars' words
// (lower case, each word followed by one blank, no "and"; none for 0) and the two cent
// digits, all from the amount rounded to whole cents first. Groups of three digits take
// "thousand ", "million " and "billion "; a part above the billions is spelt before
// "billion " the same way ("one thousand billion ").
CString ChequeListAmountInWords(double amount);

// The firm's variants of the list (core/installation.h).
struct BankChequeListVariants {
    bool landscape = false;        // A4 landscape instead of portrait
    bool referenceColumn = false;  // a fourth column " Ref #" with the file's reference
    static BankChequeListVariants ForFirm(const CString& firmCode);
};

// Makes dialog 207 on first use.
void RegisterBankChequeListResources();

}  // namespace trust::reports

class CTrustPrintBankcChequeList : public CNewPropertyPage {
    DECLARE_DYNAMIC(CTrustPrintBankcChequeList)
public:
    enum { IDD = 207 };
    explicit CTrustPrintBankcChequeList(CSettlementDoc& doc);
    ~CTrustPrintBankcChequeList() override;

    // The list for the firm's variants stored and shown ("%s\TrustBankCheckList.pdf" in the
    // scratch folder), the CSV save first when saveCsv is 1; true. False when the log holds no
    // pending bank cheque: "Bank Cheque List - Nothing to Print" shown, nothing output. A log
    // or index that does not open (the opener has said so) gives an empty list, stored; true.
    bool PrintBankChequeList(int saveCsv);
    // The list filled without output; false when there is no pending bank cheque (the report
    // untouched, nothing shown); true when filled, or left empty as the log did not open.
    bool FillBankChequeList(CPrintGridReport& report, const trust::reports::BankChequeListVariants& variants);

    int m_bSaveCsv = 0;
    CXTPButton m_printButton;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPrint();
    DECLARE_MESSAGE_MAP()

private:
    CSettlementDoc& m_doc;
};
