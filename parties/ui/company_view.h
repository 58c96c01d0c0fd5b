// COtherCompanyView: the list of companies (empty mode), authorities ("A") or clients ("C")
// (dialog 111, "Third Parties"). The user searches the mode's table and shows, adds,
// duplicates, deletes, prints, exports and transfers records; the writing is done by the
// record procedures (third_party_procedures.h), the editing by COtherCompanyViewEdit. The
// dialog holds no table open between commands.
//
// Caller protocol: set mode (and SelectionMode, AskForId), run modally; with SelectionMode
// an IDOK result leaves the chosen client's code in SelectedCode.
#pragma once

#include "parties/third_party_record.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/xtp/report_control.h"
#include "platform/xtp/xtp_button.h"

class COtherCompanyViewEdit;
class CSettlementDoc;

// One grid row: code, name, class letter, address, telephone, ID date. A Find lists every
// client, so the six items live inside the record: a row is one heap block besides its
// longer texts.
class COtherCompanyViewRecord : public CXTPReportRecord {
    DECLARE_SERIAL(COtherCompanyViewRecord)
public:
    COtherCompanyViewRecord() = default;
    COtherCompanyViewRecord(const CString& code, const CString& name, const CString& classLetter,
                            const CString& address, const CString& phone, const CString& idDate);
    // Six empty text items.
    void CreateItems() override;
    // The text of item `column` (0 code .. 5 ID date).
    CString Text(int column) const;
    void SetText(int column, const CString& text);

protected:
    CXTPReportRecordItem* ItemInPlace(int nIndex) const override { return &m_cells[nIndex]; }

private:
    static constexpr int kItems = 6;
    // The items inside the record, when it has none yet and these were never used.
    bool TakeOwnItems();
    // Handed out for change by the const GetItem, as every record's items are.
    mutable CXTPReportRecordItemText m_cells[kItems];
};

// Dialog 191: where a record goes. tableNumber is given as the source table and holds the
// target after IDOK (104 clients, 0 company, 103 localauthority).
class CTransferRecord : public CDialog {
public:
    enum { IDD = 191 };
    enum : int { IDC_NAME = 1201, IDC_CLIENTS, IDC_COMPANIES, IDC_AUTHORITIES };
    explicit CTransferRecord(CWnd* pParent = nullptr);

    int tableNumber = 0;
    CString recordName;
    CXTPButton m_btnOk, m_btnCancel;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
};

class COtherCompanyView : public CDialog {
public:
    enum { IDD = 111 };
    enum : int {
        IDC_SEARCH_NAME = 1101,
        IDC_SEARCH_CODE,
        IDC_SEARCH_CLASS,
        IDC_SEARCH_TEXT,
        IDC_FIND,
        IDC_GRID,
        IDC_TRANSFER,
        IDC_DUPLICATE,
        IDC_SAVE_CSV,
        IDC_PRINT,
        IDC_DELETE,
        IDC_ADD,
        IDC_DISPLAY,
    };
    // Grid columns.
    enum : int { kColCode, kColName, kColClass, kColAddress, kColPhone, kColIdDate };

    explicit COtherCompanyView(CWnd* pParent = nullptr);
    ~COtherCompanyView() override;

    CString mode;
    bool SelectionMode = false;
    bool AskForId = true;
    CString SelectedCode;

    CXTPReportControl m_grid;
    CXTPButton m_btnClose, m_btnFind, m_btnPrint, m_btnAdd, m_btnSaveCsv, m_btnDelete, m_btnTransfer;
    CXTPButton m_btnDuplicate, m_btnDisplay, m_btnSelect;

    // Find: refills the grid from the table by the search box and the ticked radio button
    // (third_party_search.h).
    void FillList();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    afx_msg void OnFind();
    afx_msg void OnDisplay();
    afx_msg void OnAdd();
    afx_msg void OnDuplicate();
    afx_msg void OnDelete();
    afx_msg void OnPrint();
    afx_msg void OnSaveCsv();
    afx_msg void OnTransfer();
    afx_msg void OnGridDoubleClick(NMHDR* pNotifyStruct, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    COtherCompanyViewRecord* FocusedRecord() const;
    void ShowCode(const CString& code);
    void AustPostAfterSave(const parties::ThirdPartyRecord& client);
    bool RunEditor(COtherCompanyViewEdit& editor);
};
