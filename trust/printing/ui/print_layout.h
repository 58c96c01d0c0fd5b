// Cheques and receipts on their pre-printed forms: the print-position table (trusprnt, one
// row per field of a layout, read in physical order), the two field lists, the amount in
// words and in digit boxes, and the renderers that draw one cheque or receipt page from the
// positions onto a printer page that the caller has started.
//
// Placement rules (every renderer and the set-up dialog's sample pages keep them):
// 1. The device works in MM_LOMETRIC during a page: x = COL x 10, y = -(ROW + copy offset) x
//    10, in tenths of a millimetre from the printable area's corner, y upwards.
// 2. A row's field is its ordinal among the rows of its mode ("C" cheque, "R" receipt, "H"
//    cheque on the second cheque printer), never its NAME; only the receipt rows named
//    "DUPLICATE" and "TRIPLICATE" (trimmed, any case) are found by name.
// 3. A page holds up to three copies, at offsets 0, D and T (the ROW of the layout's
//    duplicate and triplicate rows); an offset of -1 skips its copy.
// 4. A text with LEN set wraps once, at a blank, and its rest goes 4 mm lower unmeasured.
// 5. Amounts are split into dollars and cents from whole cents, so 16262.999999999998 is
//    16263 dollars and 00 cents, as "%.02f" shows it.
#pragma once

#include "platform/mfc/cstring.h"

#include <functional>
#include <vector>

class CDC;
struct DATA4;

namespace trust {

constexpr int kChequeFieldCount = 17;
constexpr int kReceiptFieldCount = 28;
// "Date", "Payee", "Digits", "Words", "Amount", "Dollars", "Cents", "RefNum", "Number",
// "A.C.N.", "A.B.N.", "Details", "End", "Duplicate", "Truplicate", "Free Text 1", "Convey".
extern const char* const ChequePrintFields[kChequeFieldCount];
// "Date", "From", "Address", "Amount", "Type", "RefNum", "Number", "Details", "A.B.N.",
// "Comment", "End", "Duplicate", "Triplicate", "Free Text 1" .. "Free Text 10", "Words",
// "Buyer Name", "Seller Name", "Parties", "Convey".
extern const char* const ReceiptPrintFields[kReceiptFieldCount];

// Ordinals (1-based) of the fields that steer a layout.
enum ChequeField { kChequeDigits = 3, kChequeDuplicate = 14, kChequeTruplicate = 15, kChequeFreeText1 = 16 };

// One row of trusprnt. ROW, COL, LEN in millimetres; -1 ROW or COL: not printed; -1 LEN: no
// wrapping. TEXTSIZE: a font enlargement in 0.1 mm, or the digit-box count rule.
struct PrintPosition {
    CString mode;  // "C", "R" or "H"
    CString name;  // trailing blanks removed
    int row = -1;
    int col = -1;
    int len = -1;
    int textSize = 0;
    CString text;  // trailing blanks removed
};

// A failed record operation: its engine code and name ("go"). The renderers' default is the
// engine error box; a print run without windows traces it instead.
using EngineErrorReport = std::function<void(int code, const char* operation)>;
// The width of a text in the device's logical units with the font selected.
using TextMeasure = std::function<int(const CString& text)>;

// Every live row in physical order; a record that cannot be reached is reported and left out.
std::vector<PrintPosition> ReadPrintPositions(DATA4* trusprnt, const EngineErrorReport& report);

// Places one text (rules 1 and 4). Nothing when COL or ROW is -1.
void PrintPlacedText(int offset, int col, int len, const CString& text, int row, CDC& dc, const TextMeasure& measure);
void PrintPlacedText(int offset, int col, int len, const CString& text, int row, CDC& dc);

// The amount in words: "One Thousand Two Hundred Thirty Four Dollars and 56 Cents";
// under one dollar only the cents: "45 Cents". Dollars up to 99,999,999.
CString AmountInWords(double amount);
// The amount's whole cents, rounded half away from zero, and its split.
long long AmountCents(double amount);
// The digit boxes of whole dollars: TEXTSIZE > 0 gives 8 boxes (ten millions to units),
// -7 gives 6 (hundred thousands to units), any other 7 (millions to units). Each box is
// the digit's word, "NIL" before the first non-zero digit; the cents box follows, its two
// digits. Digits above the first box are put in front of its word ("One Two" for 1,2xx,xxx
// on six boxes).
std::vector<CString> DigitBoxTexts(double amount, int textSize);

// What the renderers draw beside the positions.
struct ChequeRecord {
    CString name;  // payee
    CString refNum;
    long number = 0;
};
struct ReceiptRecord {
    CString name;
    CString address;
    CString refNum;
    long number = 0;
    CString details;
};
struct ReceiptValues {
    CString note;      // trustacc BANKRNOTE
    CString abn;       // BankAbn
    CString freeText;  // RFreeText
    CString typeName;
    CString buyer;
    CString seller;
    CString convey;
    double amount = 0;
};
// How a page is drawn: the text measure (the DC's extents when empty), the engine error
// report (the error box when empty), today's date as shown (the clock's when empty).
struct PrintLayoutOptions {
    TextMeasure measure;
    EngineErrorReport reportError;
    CString today;
};

// One cheque page with its copies: the "C" rows, or the "H" rows with `secondLayout`. The
// drawing state (MM_LOMETRIC, a black pen of width 1, "Arial" of 4 mm, left/top alignment)
// is set for the page and the previous mapping mode, pen and font are restored after it.
void PrintChequeLayout(const ChequeRecord& cheque, const std::vector<PrintPosition>& positions, const CString& abnText,
                       bool secondLayout, const CString& convey, double amount, CDC& dc,
                       const PrintLayoutOptions& options = {});
// The same from the open tables: lcheque standing on the cheque, trusprnt.
void PrintChequeLayout(DATA4* lcheque, DATA4* trusprnt, const CString& abnText, bool secondLayout,
                       const CString& convey, double amount, CDC& dc, const PrintLayoutOptions& options = {});

// One receipt page with its copies from the "R" rows.
void PrintReceiptLayout(const ReceiptRecord& receipt, const std::vector<PrintPosition>& positions,
                        const ReceiptValues& values, CDC& dc, const PrintLayoutOptions& options = {});
// The same from the open tables: lreceipt standing on the receipt, trusprnt.
void PrintReceiptLayout(DATA4* lreceipt, DATA4* trusprnt, const ReceiptValues& values, CDC& dc,
                        const PrintLayoutOptions& options = {});

// The set-up dialog's sample pages, every position with its sample value and "TOP LEFT" at
// each copy's top corner. The cheque sample takes one list in field order, whatever its
// mode; the receipt sample takes the table's rows and draws the "R" ones.
void PrintChequeSample(const std::vector<PrintPosition>& list, CDC& dc, const PrintLayoutOptions& options = {});
void PrintReceiptSample(const std::vector<PrintPosition>& positions, CDC& dc, const PrintLayoutOptions& options = {});

// The records as the renderers read them.
ChequeRecord ReadChequeRecord(DATA4* lcheque);
ReceiptRecord ReadReceiptRecord(DATA4* lreceipt);

}  // namespace trust
