// A settlement file's contract details, the conds record (table 29, index row 10 on
// REFNUM), as the Contract Details sheet holds them: dates as "dd/mm/yyyy" text, amounts as
// text, logicals and codes as numbers, everything else as text. Loading and saving need no
// window; the sheet's pages exchange their controls with these members, so a page that was
// never opened writes back what was loaded.
//
// Stored forms (LoadContractDetails / SaveContractDetails):
//   date     "%Y%m%d" or blank          DbfDateToText / TextDateToDbf
//   logical  "T" / "F"                  read true on T, t, Y or y
//   amount   numeric                    loaded as the field's text (blanks removed), saved as
//                                       ParseAmount of the text in the field's width
//   integer  numeric                    REASCANC (0 whenever DATECANC is blank), WATERCALC
//   days     numeric                    SUBDAYSn: loaded by atoi, saved as "%d"
//   text     character                  trailing blanks removed; the booking texts as stored
//   code     one character              a list position, by the code tables below
// A field the table lacks is left as it is on loading and skipped on saving (reported once,
// as core/record_fields.h does).
#pragma once

#include "platform/mfc/cstring.h"

#include <array>

struct DATA4;

// Cancellation reasons, REASCANC's positions.
extern const char* const kCancelReasons[8];
// Property usage: position 0-8 of PROPUSAGE "S V C P E I O D B"; 9 is any other letter.
extern const char* const kPropertyUsages[9];
constexpr int kUsageBusiness = 8;
constexpr int kUsageUnknown = 9;

// The code of a list position and back: unknown positions save as " "; any other stored
// character loads as the table's fallback position.
CString ProceedsMethodCode(int position);     // PROCEEDM: " " C D E P T; loads others as 5
int ProceedsMethodPosition(const CString& stored);
CString PartOrFullCode(int position);         // SALEFUNDPF, PROCFUNDPF: " " P F; others load 0
int PartOrFullPosition(const CString& stored);
CString EncumbranceModeCode(int position);    // ENCUMnMODE: " " C M W F P(SSO); others load 0
int EncumbranceModePosition(const CString& stored);
CString TermiteCode(int position);            // WHITEANT: " " V P; others load 0
int TermitePosition(const CString& stored);
CString UsageCode(int position);              // PROPUSAGE: S V C P E I O D B; others load 9
int UsagePosition(const CString& stored);

struct ContractMortgage {
    CString code;        // MORTnCODE
    CString name;        // MORTnNAME
    CString number;      // MORTnNUMB
    CString reference;   // MORTnREF
    CString amount;      // MORTn
    CString agent;       // MORTnNAMED
    CString fee;         // MORTnDIS
    CString feeTaxCode;  // MORTnDISC
    CString feeGst;      // MORTnGST
    CString feeWithGst;  // shown only: fee + GST, "%f"
};

struct ContractEncumbrance {
    CString name;        // ENCUMnNAME
    CString number;      // ENCUMnNUMB
    int mode = 0;        // ENCUMnMODE position
    CString amount;      // ENCUMn
    CString agent;       // ENCUMnNAMD
    CString fee;         // ENCUMnDIS
    CString feeTaxCode;  // ENCUMnDISC
    CString feeGst;      // ENCUMnGST
    CString feeWithGst;  // shown only
};

// Condition 1 is LINE1, SPECDATE, SUBSPECIAL, SUBREP1, SUBDAYS1; condition n SPECLINEn,
// SPECDATEn, SUBSPECn, SUBREPn, SUBDAYSn.
struct ContractSpecialCondition {
    CString description;  // saved on one line (condition 1 also trimmed at both ends)
    CString complyDate;
    int subject = 0;
    CString listText;     // SUBREPn
    int days = 0;
};

struct ContractDetailsRecord {
    // Contract page.
    CString easNumber;        // ACCENQNUM
    CString contractDate;     // DATECONT
    CString possessionDate;   // DATEPOSS
    CString settlementDate;   // DATESETT
    CString adjustmentDate;   // DATEADJU
    CString actualSettlement; // DATEASET
    CString cancelDate;       // DATECANC
    int cancelReason = 0;     // REASCANC
    CString salePrice;        // SALEEXCL, without GST
    CString saleGst;          // SALEGST
    CString saleTaxCode;      // SALEC
    CString chattels;         // CHATTELS
    CString goodwill;         // GOODWILL
    CString plant;            // PLANT
    CString stock;            // STOCK
    CString statementsPrice;  // SALEPRICE
    int noGstInPrice = 0;     // SALECLAUSE
    CString initialDeposit;   // INIT_DEPOS
    CString fullDeposit;      // FULL_DEPOS
    CString depositDueDate;   // DEPDUEDATE
    int depositPaid = 0;      // DEPDUEPAID
    int askRetention = 0;     // COSTSDISB as stored: ask for retention of costs for this file
    int landTaxBySeller = 0;  // LTAXADJUST
    int outsideMetro = 0;     // METROFLAG
    int above26th = 0;        // PARA26FLAG
    CString feesPrice;        // shown only
    CString stampDutyPrice;   // shown only

    // The booked settlement, as stored.
    CString bookingStart;     // STIMEASET
    CString bookingEnd;       // ETIMEASET
    CString bookingPlace;     // PLACEASET

    // Finance page.
    int subjectToFinance = 0;  // SUBFINANCE
    CString financeAmount;     // FINANCE
    CString lenderCode;        // FINCODE
    CString lenderReference;   // FINREF
    CString lenderName;        // FINNAME
    CString lenderBranch;      // FINBRANCH
    int fullFunds = 0;         // FINFUNDS
    CString brokerCode;        // AGENTCODE
    CString brokerName;        // FINNAMED
    CString financeDueDate;    // FINDATE
    CString financeApproved;   // FINADATE
    CString grantName;         // FHOGNAME
    CString grantAmount;       // FHOGAMOUNT
    int subjectToSale = 0;     // SUBSALE
    CString saleFunds;         // SALEFUNDS
    int saleFundsPartFull = 0; // SALEFUNDPF position
    CString saleAddress;       // SALEADDR
    CString saleDueDate;       // SALEDATE
    CString saleReference;     // SALEREFNUM
    CString proceeds;          // PROCFUNDS
    int proceedsPartFull = 0;  // PROCFUNDPF position
    int proceedsMethod = 0;    // PROCEEDM position
    CString purchaseAddress;   // PROCADDR
    CString purchaseReference; // PROCREFNUM
    CString bankCode;          // BANKCODE
    CString bsb;               // BSB_NUM
    CString accountNumber;     // ACC_NUM

    std::array<ContractMortgage, 4> mortgages;
    std::array<ContractEncumbrance, 4> encumbrances;
    std::array<CString, 20> remainingEncumbrances;  // ADDENCUM1-20

    // Additional page.
    int usage = 0;            // PROPUSAGE position
    int askTaxInvoice = 0;    // ASKTAXINV
    CString owner30June;      // OWNER30JUN
    int ownerOccupies = 0;    // OWNER30JUO
    int buyerOccupies = 0;    // PURCHOCCUP
    int termite = 0;          // WHITEANT position
    CString localAuthority;   // LOCALAUTH
    CString waterAuthority;   // WATERAUTH
    int waterCalc = 0;        // WATERCALC

    std::array<ContractSpecialCondition, 10> special;

    // Read for the parts of the program that use it; the sheet does not edit it and the
    // save leaves the stored text as it is.
    CString line2;            // LINE2
};

// Every field of the record the table is positioned on; a field the table lacks leaves its
// member as it was.
void LoadContractDetails(DATA4* conds, ContractDetailsRecord& record);
// Writes every field into the record the table is positioned on (the caller holds its lock
// and flushes or unlocks). 0, or the engine's error code of the first field that failed.
int SaveContractDetails(DATA4* conds, const ContractDetailsRecord& record);

// The two derived prices the contract page shows, "%f": the fees price is the price with
// GST when the file's fees are charged on it, else without; the stamp-duty price is the
// price and GST less chattels and stock. Also each fee with its GST.
void SetDerivedPrices(ContractDetailsRecord& record, bool feesWithGst);

// The file's contract status from the edited details: "T" or "F" for a cancellation with a
// reason (T from "Mutual Agreement" on), "S" settled, "C" conditional, "U" unconditional.
CString ContractStatus(const ContractDetailsRecord& record);

// The day counts of the ten conditions, in condition order.
std::array<int, 10> SpecialConditionDays(const ContractDetailsRecord& record);
