// The "Miscellaneous" sheet: the office settings record on four pages ("Business Info",
// "Defaults", "Tax && Fees", "Settings") and the office's Australia Post ID. Each page is a
// list of controls (MiscControl), each bound to one field of settmisc by name; the page holds
// one member per control, a text for every edit box and a number (0 or 1, or a list index)
// for every check box and list. The pages neither read nor write tables: the settings
// command (office_settings_command.h) fills them before the sheet runs and saves them after OK.
#pragma once

#include "controls/edit_bases.h"
#include "controls/property_bases.h"
#include "parties/ui/lookup_boxes.h"

#include <memory>
#include <span>
#include <vector>

enum class MiscKind {
    kText,    // a plain edit box
    kDays,    // a day count; digits only on "Business Info"
    kAmount,  // a numeric box
    kCode,    // a tax-code lookup box
    kCheck,   // a check box
    kList,    // a drop-down list filled from the control's items
};

// Control flags.
constexpr unsigned kMiscHidden = 0x1;
constexpr unsigned kMiscDisabled = 0x2;
constexpr unsigned kMiscReadOnly = 0x4;   // read-only and borderless
constexpr unsigned kMiscNoLimit = 0x8;    // a code box without the one-character check

struct MiscControl {
    int id;
    const char* field;  // settmisc field; "#..." for a value that is not one (shown only)
    MiscKind kind;
    const char* label;  // the check box's text; for other kinds the label before the box
    int x, y, cx;       // the box (dialog units); the label ends 2 units left of it
    int labelCx = 0;    // 0: no label
    unsigned flags = 0;
    int maxChars = 0;   // a length check on the text (0: none; code boxes check 1 by default)
    int wholeDigits = -1;
    int decimals = 2;
    const char* items = nullptr;  // lists: the entries, "|" between them
};

// Fields that are not settmisc's.
constexpr const char* kSellerStrataCode = "#SETTVSE5";  // beside "Seller Str GST+$"
constexpr const char* kBuyerStrataCode = "#SETTPSE5";   // beside "Purch. Str GST +$"
constexpr const char* kAustPostField = "#AUSTPOST";

class CMiscRatesPage : public CNewPropertyPage {
public:
    CMiscRatesPage(UINT idd, std::span<const MiscControl> controls);
    ~CMiscRatesPage() override;
    std::span<const MiscControl> Controls() const { return m_controls; }
    const MiscControl* ControlOf(const char* field) const;
    // The member of the control that holds `field`: Text for edit boxes, Value for check
    // boxes (0 or 1) and lists (the index, -1 for none).
    CString& Text(const char* field);
    int& Value(const char* field);

    std::vector<CString> m_text;
    std::vector<int> m_value;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    std::span<const MiscControl> m_controls;
    std::vector<std::unique_ptr<CWnd>> m_boxes;  // the edit boxes' objects, by control
    bool m_formatted = false;
};

class CMiscRates1 : public CMiscRatesPage {
public:
    enum { IDD = 102 };
    enum { IDC_SPLIT_DISBURSEMENTS = 3116, IDC_SEPARATE_PETTIES = 3117 };
    CMiscRates1();

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnSplitDisbursements();
    DECLARE_MESSAGE_MAP()
};

class CMiscRates2 : public CMiscRatesPage {
public:
    enum { IDD = 103 };
    CMiscRates2();
};

class CMiscRates3 : public CMiscRatesPage {
public:
    enum { IDD = 104 };
    CMiscRates3();
};

class CMiscRates4 : public CMiscRatesPage {
public:
    enum { IDD = 105 };
    CMiscRates4();
};

class CMiscRatesSheet : public CNewPropertySheet {
public:
    CMiscRatesSheet();
    // Page n, 1 to 4.
    CMiscRatesPage& Page(int n);

    // The Apply command (12321): the page in front takes its controls in; no page stays modified.
    void OnApplyNow() override;

    CMiscRates1 m_page1;
    CMiscRates2 m_page2;
    CMiscRates3 m_page3;
    CMiscRates4 m_page4;
};

void RegisterMiscRatesTemplates();
