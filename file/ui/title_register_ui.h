// The title register's windows: the choice of kind (187, "Title Register"), the two line
// dialogs (188 "Title Received Prior Settlement", 189 "Title Sent for Lodgement"), the list of
// every line (115, "View Title Register"), and the two commands: Title Register (32863) edits
// the current file's line of the chosen kind, Title Register Screen (32850) opens the list.
// The dialogs hold members only; the table work is window-less (file/title_register.h).
//
//   CTitleRegister line;           // or CTitleRegister2 for a line sent for lodgement
//   LoadTitleLine(titles, line, TitleKind::PriorToSettlement);
//   line.m_bEditAll = true;        // the file's particulars writable (the list's Add)
//   if (line.DoModal() == IDOK) SaveTitleLine(titles, key, line, TitleKind::PriorToSettlement);
#pragma once

#include "controls/date_time_ctrl.h"
#include "file/title_register.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/xtp/report_control.h"
#include "platform/xtp/xtp_button.h"

class CSettlementDoc;

namespace file::titles {

constexpr UINT kDialogOptions = 187;
constexpr UINT kDialogPriorToSettlement = 188;
constexpr UINT kDialogLodgement = 189;
constexpr UINT kDialogList = 115;

// Dialog 187.
constexpr int kChoicePrior = 2336;
constexpr int kChoiceLodgement = 2468;
constexpr int kChoicePrint = 2801;

// Dialogs 188 and 189.
constexpr int kReference = 2376;
constexpr int kAddress = 2164;
constexpr int kSeller = 2915;
constexpr int kBuyer = 2249;
constexpr int kLocation = 1872;
constexpr int kLocationNo = 1874;
constexpr int kLot = 1881;
constexpr int kMode = 1929;
constexpr int kNumber = 2010;
constexpr int kVolFol = 2944;
constexpr int kReceivedFrom = 2319;  // 188
constexpr int kPostalName = 2120;    // 189
constexpr int kAdd1 = 1029;
constexpr int kAdd2 = 1030;
constexpr int kAdd3 = 1031;
constexpr int kLine1 = 2001;
constexpr int kLine2 = 2002;
constexpr int kDealing1 = 1397;      // 189
constexpr int kDealing2 = 1398;      // 189
constexpr int kDateReceivedSeller = 2318;  // 188
constexpr int kDateLodged = 1876;          // 189
constexpr int kDateReceivedLto = 2335;     // 189
constexpr int kDateSent = 2467;

// Dialog 115.
constexpr int kGrid = 2806;
constexpr int kSearchLabel = 2695;
constexpr int kSearch = 2447;
constexpr int kFind = 1628;
constexpr int kSaveCsv = 2437;
constexpr int kDelete = 1408;
constexpr int kAdd = 1020;
constexpr int kPrint = 2139;
constexpr int kDisplay = 1463;

constexpr unsigned kTitleRegisterCommand = 32863;
constexpr unsigned kTitleRegisterScreenCommand = 32850;

extern const char kLockingMessage[];        // "Error Locking Titles File"
extern const char kChangedMessage[];        // a row's line changed by another user
extern const char kAddQuestion[];           // "Add Title received prior to Settlement"
extern const char kDeleteQuestion[];
extern const char kNothingToPrint[];
extern const char kFlushMessage[];          // "Error flushing contents to disk"

void RegisterResources();

}  // namespace file::titles

namespace shell {
class CommandContext;
}

class CTitleRegisterOptions : public CDialog {
public:
    enum { IDD = file::titles::kDialogOptions };
    explicit CTitleRegisterOptions(CWnd* pParent = nullptr);

    // 0 received prior to settlement, 1 sent for lodgement, 2 the hidden "Title Print".
    int m_choice = 0;
    CXTPButton m_btnOk, m_btnCancel;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    DECLARE_MESSAGE_MAP()
};

// What the two line dialogs share; the members are TitleLineMembers'.
class CTitleLineDialog : public CDialog, public TitleLineMembers {
public:
    CTitleLineDialog(UINT templateId, TitleKind kind, CWnd* pParent);
    TitleKind Kind() const { return m_kind; }

    // The file's particulars (reference, address, parties, land, Mode) writable; off after
    // construction.
    bool m_bEditAll = false;
    CXTPButton m_btnOk, m_btnCancel;
    CFPSDateTimeCtrl m_dateReceived, m_dateSent, m_dateLodged;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    DECLARE_MESSAGE_MAP()

private:
    TitleKind m_kind;
};

class CTitleRegister : public CTitleLineDialog {
public:
    enum { IDD = file::titles::kDialogPriorToSettlement };
    explicit CTitleRegister(CWnd* pParent = nullptr);
};

class CTitleRegister2 : public CTitleLineDialog {
public:
    enum { IDD = file::titles::kDialogLodgement };
    explicit CTitleRegister2(CWnd* pParent = nullptr);
};

// One row of the list: six texts; item 0 also holds the kind, item 1 the record number.
class COtherTitleViewRecord : public CXTPReportRecord {
public:
    COtherTitleViewRecord(const CString& reference, const CString& seller, const CString& buyer,
                          const CString& address, const CString& volFol, const CString& status, TitleKind kind,
                          long recordNumber);
    TitleKind Kind() const;
    long RecordNumber() const;
    CString Text(int item) const;
};

class COtherTitleView : public CDialog {
public:
    enum { IDD = file::titles::kDialogList };
    explicit COtherTitleView(CSettlementDoc& doc, CWnd* pParent = nullptr);

    // The grid and the search list from the titles table; at the opening and after Display,
    // Add and Delete.
    void FillList();
    void OnFind();
    void OnDisplay();
    void OnAdd();
    void OnDelete();
    void OnPrint();
    void OnSaveCsv();

    CXTPReportControl m_grid;
    CComboBox m_search;
    CStatic m_searchLabel;
    CXTPButton m_btnFind, m_btnSaveCsv, m_btnDelete, m_btnAdd, m_btnPrint, m_btnDisplay, m_btnClose;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnRowDoubleClick(NMHDR* notify, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    COtherTitleViewRecord* FocusedRecord() const;
    CSettlementDoc& m_doc;
};

namespace file {

// The Title Register command: the kind, then the current file's line of that kind, written
// after OK. Nothing without a current file.
void RunTitleRegisterCommand(shell::CommandContext& ctx);
// The list, then the connection back.
void RunTitleRegisterScreenCommand(shell::CommandContext& ctx);
void InstallTitleRegisterServices();

}  // namespace file
