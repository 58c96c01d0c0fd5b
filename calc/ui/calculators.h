// The "Calculators" sheet: small tools beside a settlement, in a list navigator. Its pages
// are built afresh at each run and write nothing to the file or any table. The area and
// length converters convert on a box's kill-focus only: "Convert" does nothing itself, but
// pressing it takes the focus from the box just typed in. The arithmetic is calc/calculators.h.
#pragma once

#include "calc/calculators.h"
#include "controls/date_time_ctrl.h"
#include "controls/edit_bases.h"
#include "controls/property_bases.h"
#include "platform/xtp/xtp_button.h"

class CSettlementDoc;

namespace shell {
class CommandContext;
}

namespace calc {

constexpr UINT kDialogCalcArea = 58;
constexpr UINT kDialogCalcLength = 60;

constexpr UINT kDialogCalcDate = 59;

constexpr UINT kDialogCalcPenalty = 61;

constexpr int kIdcConvert = 1337;

// Dialog 61.
constexpr int kIdcDueDate = 1372;
constexpr int kIdcActualDate = 1373;
constexpr int kIdcDaysLate = 2005;
constexpr int kIdcYearStart = 1121;
constexpr int kIdcYearEnd = 1122;
constexpr int kIdcYearDays = 1123;
constexpr int kIdcPenaltyRate = 2085;
constexpr int kIdcBalance = 1137;
constexpr int kIdcDailyPenalty = 1369;
constexpr int kIdcTotalPenalty = 2819;
constexpr int kIdcPrint = 2142;

// Dialog 59.
constexpr int kIdcIncludeStart = 1699;
constexpr int kIdcStartDate = 2545;
constexpr int kIdcStopDate = 2711;
constexpr int kIdcDifference = 1443;
constexpr int kIdcCalculate = 1215;

// Dialog 85, the fees calculator.
constexpr UINT kDialogFeesCalc = 85;
constexpr int kIdcSalePrice = 2429;
constexpr int kIdcSaleGst = 2428;
constexpr int kIdcSaleTotal = 2426;
constexpr int kIdcBuyerOccupies = 2251;
constexpr int kIdcUsage = 2163;
constexpr int kIdcFirstHomeBuyer = 2247;
constexpr int kIdcContractDate = 2980;
constexpr int kIdcVacantLot = 2260;
constexpr int kIdcStrataTitle = 2259;
constexpr int kIdcPara26 = 2258;
constexpr int kIdcOldSettlementFees = 2512;
constexpr int kIdcOldDutyFees = 2542;
constexpr int kIdcDiscount = 1461;
constexpr int kIdcCommission = 1055;
constexpr int kIdcCommissionGst = 1056;
constexpr int kIdcCommissionTotal = 1059;
constexpr int kIdcSellerFee = 2927;
constexpr int kIdcSellerFeeGst = 2910;
constexpr int kIdcSellerFeeTotal = 2935;
constexpr int kIdcBuyerFee = 2241;
constexpr int kIdcBuyerFeeGst = 2248;
constexpr int kIdcBuyerFeeTotal = 2256;
constexpr int kIdcTransferFee = 2837;
constexpr int kIdcDuty = 2538;
constexpr int kIdcDutyCategory = 2162;
constexpr int kIdcFidTax = 1607;
constexpr int kIdcSellerDisb = 2879;
constexpr int kIdcSellerDisbGst = 2880;
constexpr int kIdcSellerDisbTotal = 2881;
constexpr int kIdcBuyerDisb = 2189;
constexpr int kIdcBuyerDisbGst = 2190;
constexpr int kIdcBuyerDisbTotal = 2191;
constexpr int kIdcSellerTotal = 2829;
constexpr int kIdcSellerTotalGst = 2814;
constexpr int kIdcSellerTotalSum = 2830;
constexpr int kIdcBuyerTotal = 2821;
constexpr int kIdcBuyerTotalGst = 2823;
constexpr int kIdcBuyerTotalSum = 2822;

// Area boxes, top to bottom (the order of AreaUnit).
constexpr int kAreaBoxes[9] = {1605, 2958, 1920, 2535, 1009, 2420, 2261, 1683, 1918};
// Length boxes, top to bottom (the order of LengthUnit).
constexpr int kLengthBoxes[9] = {1696, 1605, 2958, 1920, 1229, 2420, 1863, 1733, 1918};

void RegisterCalculatorResources();

// The Calculators command (32828) in the list shape: the sheet without Apply, run, then the
// connection given back.
void RunCalculatorsCommand(shell::CommandContext& ctx);

}  // namespace calc

class CCalcArea : public CNewPropertyPage {
    DECLARE_DYNAMIC(CCalcArea)
public:
    CCalcArea();
    ~CCalcArea() override;
    BOOL OnInitDialog() override;

    CString m_text[9];
    COXNumEdit m_box[9];
    CXTPButton m_convert;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void ConvertFrom(AreaUnit from);
    afx_msg void OnKillFocusFeet() { ConvertFrom(AreaUnit::Feet); }
    afx_msg void OnKillFocusYards() { ConvertFrom(AreaUnit::Yards); }
    afx_msg void OnKillFocusMiles() { ConvertFrom(AreaUnit::Miles); }
    afx_msg void OnKillFocusSquares() { ConvertFrom(AreaUnit::Squares); }
    afx_msg void OnKillFocusAcresGroup() { ConvertFrom(AreaUnit::Acres); }
    afx_msg void OnKillFocusHectares() { ConvertFrom(AreaUnit::Hectares); }
    afx_msg void OnKillFocusMetres() { ConvertFrom(AreaUnit::Metres); }
    DECLARE_MESSAGE_MAP()
};

// "Date Calculator": the whole days between two dates, or the stop date a number of days on.
// Only what the user types into the difference moves the stop date, not what Calculate writes.
class CCalcDateDifference : public CNewPropertyPage {
    DECLARE_DYNAMIC(CCalcDateDifference)
public:
    CCalcDateDifference();
    ~CCalcDateDifference() override;
    BOOL OnInitDialog() override;

    int m_includeStart = 0;
    CString m_startText, m_stopText, m_difference;
    CFPSDateTimeCtrl m_start, m_stop;
    CXTPButton m_calculate;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnCalculate();
    afx_msg void OnDifferenceUpdate();
    DECLARE_MESSAGE_MAP()

    bool m_writing = false;  // Calculate's own write of the difference
};

// "Penalty Calculator": the penalty interest of a late settlement at the office's rate.
class CCalcPenalty : public CNewPropertyPage {
    DECLARE_DYNAMIC(CCalcPenalty)
public:
    // `doc` gives the office settings' rate; without one the rate starts empty.
    explicit CCalcPenalty(CSettlementDoc* doc = nullptr);
    ~CCalcPenalty() override;
    BOOL OnInitDialog() override;

    CString m_dueText, m_actualText, m_daysLate, m_yearStart, m_yearEnd, m_yearDays;
    CString m_rate, m_balance, m_daily, m_total;
    CFPSDateTimeCtrl m_due, m_actual;
    COXNumEdit m_rateBox, m_balanceBox, m_dailyBox, m_totalBox;
    CXTPButton m_calculate, m_print;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnCalculate();
    afx_msg void OnPrint();
    DECLARE_MESSAGE_MAP()

    CSettlementDoc* m_doc;
};

class CCalcLength : public CNewPropertyPage {
    DECLARE_DYNAMIC(CCalcLength)
public:
    CCalcLength();
    ~CCalcLength() override;
    BOOL OnInitDialog() override;

    CString m_text[9];
    COXNumEdit m_box[9];
    CXTPButton m_convert;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void ConvertFrom(LengthUnit from);
    afx_msg void OnConvert() {}
    afx_msg void OnKillFocusInches() { ConvertFrom(LengthUnit::Inches); }
    afx_msg void OnKillFocusFeet() { ConvertFrom(LengthUnit::Feet); }
    afx_msg void OnKillFocusYards() { ConvertFrom(LengthUnit::Yards); }
    afx_msg void OnKillFocusMiles() { ConvertFrom(LengthUnit::Miles); }
    afx_msg void OnKillFocusChains() { ConvertFrom(LengthUnit::Chains); }
    afx_msg void OnKillFocusRods() { ConvertFrom(LengthUnit::Rods); }
    afx_msg void OnKillFocusLinks() { ConvertFrom(LengthUnit::Links); }
    afx_msg void OnKillFocusKilometres() { ConvertFrom(LengthUnit::Kilometres); }
    afx_msg void OnKillFocusMetres() { ConvertFrom(LengthUnit::Metres); }
    DECLARE_MESSAGE_MAP()
};

// "Fees Calculator": the fees, duty and disbursements of a sale at a typed price, by the
// office's scales and rate library, for no file (calc/fees_estimate.h); Print makes a grid
// report of the page as it stands.
class CFeesCalc : public CNewPropertyPage {
    DECLARE_DYNAMIC(CFeesCalc)
public:
    // `doc` gives the scales and the rate library; without one nothing is calculated or printed.
    explicit CFeesCalc(CSettlementDoc* doc = nullptr);
    ~CFeesCalc() override;
    BOOL OnInitDialog() override;

    // The amount boxes, in the order of kFeesBoxes (calculators.cpp), and their texts.
    static constexpr int kBoxCount = 28;
    CString m_text[kBoxCount];
    COXNumEdit m_box[kBoxCount];
    int m_buyerOccupies = 0, m_firstHomeBuyer = 0, m_vacantLot = 0, m_strataTitle = 0, m_para26 = 0;
    int m_oldSettlementFees = 0, m_oldDutyFees = 0;
    int m_usage = 0;
    CString m_contractText, m_categoryText;
    CFPSDateTimeCtrl m_contractDate;
    CXTPButton m_calculate, m_print;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    CString& Text(int id);
    afx_msg void OnCalculate();
    afx_msg void OnPrint();
    afx_msg void OnFirstHomeBuyer() {}
    DECLARE_MESSAGE_MAP()

    CSettlementDoc* m_doc;
};

class CCalcSheet : public CNewPropertySheet {
    DECLARE_DYNAMIC(CCalcSheet)
public:
    explicit CCalcSheet(CSettlementDoc* doc = nullptr, CWnd* pParentWnd = nullptr);
    ~CCalcSheet() override;

    CCalcArea m_area;
    CCalcDateDifference m_date;
    CCalcLength m_length;
    CCalcPenalty m_penalty;
    CFeesCalc m_fees;

protected:
    DECLARE_MESSAGE_MAP()
};
