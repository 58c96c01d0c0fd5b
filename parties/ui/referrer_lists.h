// The twin lists of referrers (COtherReferedByView, dialog 112, "View Referred By") and of
// sales reps (COtherRepsView, dialog 113, "Sales Reps"): the table in a report grid,
// searched by one column (a click on its header chooses it) or, for referrers, by all;
// Add and Display through the editors (referrer_edit.h), Delete/Recall switching records
// between active and inactive, Print and Save CSV. Every change refills the grid from the
// table (FillList); no table stays open between commands.
#pragma once

#include "platform/mfc/ui/afxwin.h"
#include "platform/xtp/report_control.h"
#include "platform/xtp/xtp_button.h"

#include <vector>

struct DATA4;

// A referrer's row: code, name, company, convey, active; the code cell's item data is the
// record number.
class COtherReferedByViewRecord : public CXTPReportRecord {
    DECLARE_SERIAL(COtherReferedByViewRecord)
public:
    void CreateItems() override;
};

// A rep's row: name, code, company, telephone, active, fee ledger.
class COtherRepsViewRecord : public CXTPReportRecord {
    DECLARE_SERIAL(COtherRepsViewRecord)
public:
    void CreateItems() override;
};

// What the two lists share; each list gives its table, columns, texts and commands.
class CReferrerRepList : public CDialog {
public:
    // The search mode for every field (the referrer list's start).
    static constexpr int kAllFields = 4;

    // Empties the grid and reads the table again by the search text, mode and check box.
    void FillList();

    CString searchText;  // upper case
    int searchMode = 0;  // 0 to 3 a column, any other value every field
    CXTPReportControl m_grid;
    CXTPButton m_btnClose, m_btnDelete, m_btnFind, m_btnReset, m_btnSaveCsv, m_btnAdd, m_btnPrint, m_btnDisplay;

    // The texts of a grid record, by column.
    static CString Text(CXTPReportRecord* record, int column);

    // What one list is: its template, grid, table and texts.
    struct Kind {
        UINT dialog;
        int grid;
        int table, indexRow;
        int codeColumn, nameColumn, startMode;
        const char* labels[4];  // the search label a header click on columns 0 to 3 sets
        const char* activePrompt;
        const char* inactivePrompt;
        const char* severalPrompt;
        const char* lockRefused;
        const char* printTitle;
        const char* pdfName;
    };

protected:
    CReferrerRepList(const Kind& kind, CWnd* pParent);

    // Columns of the grid and of the print (caption, width).
    struct Column {
        const char* caption;
        int width;
    };
    virtual std::vector<Column> GridColumns() const = 0;
    virtual std::vector<Column> PrintColumns() const = 0;
    // The row values of the record the table stands on (trailing blanks removed); false
    // to leave the record out.
    virtual std::vector<CString> RowValues(DATA4* table) = 0;
    virtual CXTPReportRecord* NewRecord() const = 0;
    virtual bool Matches(const std::vector<CString>& upper) const;
    virtual bool OpenTables() = 0;
    virtual void CloseTables() = 0;
    virtual DATA4* Table() const = 0;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnFind();
    afx_msg void OnReset();
    afx_msg void OnDeleteRecall();
    afx_msg void OnPrint();
    afx_msg virtual void OnAdd() = 0;
    afx_msg virtual void OnDisplay() = 0;
    afx_msg virtual void OnSaveCsv() = 0;
    afx_msg void OnDisplayCommand() { OnDisplay(); }
    afx_msg void OnAddCommand() { OnAdd(); }
    afx_msg void OnSaveCsvCommand() { OnSaveCsv(); }
    afx_msg void OnGridDoubleClick(NMHDR* pNotifyStruct, LRESULT* result);
    afx_msg void OnSortChanged(NMHDR* pNotifyStruct, LRESULT* result);
    DECLARE_MESSAGE_MAP()

    // The focused row's record with a valid record number, or null.
    CXTPReportRecord* FocusedRecord() const;

    Kind m_kind;
};

class COtherReferedByView : public CReferrerRepList {
public:
    enum { IDD = 112 };
    explicit COtherReferedByView(CWnd* pParent = nullptr);

protected:
    std::vector<Column> GridColumns() const override;
    std::vector<Column> PrintColumns() const override;
    std::vector<CString> RowValues(DATA4* table) override;
    CXTPReportRecord* NewRecord() const override { return new COtherReferedByViewRecord(); }
    bool Matches(const std::vector<CString>& upper) const override;
    bool OpenTables() override;
    void CloseTables() override;
    DATA4* Table() const override { return m_table; }
    void OnAdd() override;
    void OnDisplay() override;
    // The whole table, every field in field order, then the name split into first name and
    // surname; quotes in values doubled.
    void OnSaveCsv() override;

private:
    DATA4* m_table = nullptr;
};

class COtherRepsView : public CReferrerRepList {
public:
    enum { IDD = 113 };
    explicit COtherRepsView(CWnd* pParent = nullptr);

    bool feeLedger = false;  // the "Fee Ledger" column (set from the firm code at construction)

protected:
    std::vector<Column> GridColumns() const override;
    std::vector<Column> PrintColumns() const override;
    std::vector<CString> RowValues(DATA4* table) override;
    CXTPReportRecord* NewRecord() const override { return new COtherRepsViewRecord(); }
    bool OpenTables() override;
    void CloseTables() override;
    DATA4* Table() const override { return m_table; }
    // Display and Add write the rep's record (the editor does not).
    void OnAdd() override;
    void OnDisplay() override;
    void OnSaveCsv() override;

private:
    DATA4* m_table = nullptr;
    DATA4* m_companies = nullptr;
};
