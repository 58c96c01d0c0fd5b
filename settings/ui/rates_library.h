// The Rates Library sheet: one page per current rate scale (fees, agent's fee, land tax, the
// duty scales, the transfer fee and the two business fee scales). The pages only carry texts:
// the command (rates_commands.h) fills them from the scale tables before the sheet runs and
// writes them back after OK. Every box is a numeric box except the tax-code box.
#pragma once

#include "controls/edit_bases.h"
#include "controls/property_bases.h"
#include "parties/ui/lookup_boxes.h"
#include "platform/mfc/ui/afxcmn.h"

#include <cstdint>
#include <span>

// One box of a scale page: the field it shows, its label, where it sits and how it shows its
// number. Row and column place it: column 0 the left half, 1 the right half of the page.
struct ScaleBox {
    int id;
    const char* label;
    const char* field;
    int row;
    int column;
    int wholeDigits = -1;  // -1: no limit
    int decimals = 2;
    bool percent = false;  // a "%" after the box
    bool taxCode = false;  // the tax-code lookup box instead of a numeric one
};

// A page of scale boxes. m_text holds one text per box, in the order of Boxes().
class CScalePage : public CNewPropertyPage {
public:
    static constexpr int kMaxBoxes = 24;

    CScalePage(UINT idd, std::span<const ScaleBox> boxes, bool oneCharacterCode);
    std::span<const ScaleBox> Boxes() const { return m_boxes; }
    // The text of the box that shows `field` (exact name as in Boxes()).
    CString& Text(const char* field);
    const ScaleBox* BoxOf(const char* field) const;

    CString m_text[kMaxBoxes];

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    std::span<const ScaleBox> m_boxes;
    bool m_oneCharacterCode;
    COXNumEdit m_number[kMaxBoxes];
    CMyEditTaxCodeLookup m_code;
    bool m_formatted = false;
};

class CVendorFees : public CScalePage {
public:
    enum { IDD = 251 };
    CVendorFees();
};

class CPurchaserFees : public CScalePage {
public:
    enum { IDD = 252 };
    CPurchaserFees();
};

class CAgentFees : public CScalePage {
public:
    enum { IDD = 253 };
    CAgentFees();
};

class CLandTaxRates : public CScalePage {
public:
    enum { IDD = 254 };
    CLandTaxRates();
};

class CStampDutyRates : public CScalePage {
public:
    enum { IDD = 255 };
    enum { IDC_COMMENCE_LABEL = 2978, IDC_COMMENCE_DATE = 2979 };
    CStampDutyRates();

    // Shows "Commence Date"; the date is a time value, 0 for none.
    BOOL m_showDate = FALSE;
    int64_t m_commenceDate = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    CDateTimeCtrl m_datePicker;
};

class CTransferFees : public CScalePage {
public:
    enum { IDD = 256 };
    CTransferFees();
};

class CRatesLibrarySheet : public CNewPropertySheet {
public:
    static constexpr int kPages = 12;
    // Pages 11 and 12 (the business fee scales) are added only with `business`.
    explicit CRatesLibrarySheet(bool business);

    // Page n (1 to 12) in the sheet's order of pages.
    CScalePage& Page(int n);

    CVendorFees m_vendorFees;
    CPurchaserFees m_purchaserFees;
    CAgentFees m_agentFees;
    CLandTaxRates m_landTax;
    CStampDutyRates m_stampDuty;
    CStampDutyRates m_firstHomeLand;
    CStampDutyRates m_firstHomeEstablished;
    CTransferFees m_transferFees;
    CStampDutyRates m_residentialConcession;
    CStampDutyRates m_concession;
    CVendorFees m_businessVendorFees;
    CPurchaserFees m_businessPurchaserFees;

    // The Apply command (12321): the page in front takes its boxes in, and every page (the
    // business ones only when shown) loses its modified mark.
    void OnApplyNow() override;

private:
    bool m_business;
};

// Registers the pages' templates (once).
void RegisterRatesLibraryTemplates();
