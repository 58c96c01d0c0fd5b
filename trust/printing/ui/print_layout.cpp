// The print layouts of cheques and receipts: see print_layout.h.
#include "trust/printing/ui/print_layout.h"

#include "core/money.h"
#include "core/record_fields.h"
#include "core/settlement_doc.h"
#include "core/table_access.h"
#include "core/text_helpers.h"
#include "platform/mfc/ui/gdi.h"
#include "platform/xbase/xbase.h"
#include "trust/trust_tables.h"

#include <cmath>
#include <cstdlib>

namespace trust {

// Turns a cheque or receipt record and a list of print positions into drawing calls on a device
// context. Positions come from trusprnt in physical order; DrawCopies walks them once per copy,
// numbers the rows of the wanted mode, and hands each to a renderer's lambda, which picks the
// value by that number and places it through PrintPlacedText. PageState has to exist before the
// first text is drawn, since it sets the mapping mode and base font that all coordinates and
// widths rely on. The sample pages take the same path with fixed values.
const char* const ChequePrintFields[kChequeFieldCount] = {
    "Date",   "Payee",  "Digits",  "Words", "Amount",    "Dollars",    "Cents",       "RefNum", "Number",
    "A.C.N.", "A.B.N.", "Details", "End",   "Duplicate", "Truplicate", "Free Text 1", "Convey"};

// The order is the contract: an entry's 1-based place is the case number in the receipt renderers.
// "Free Text 1" to "Free Text 10" are 14 to 23 and "Words" is 24, so inserting a name means
// renumbering those switches.
const char* const ReceiptPrintFields[kReceiptFieldCount] = {
    "Date",        "From",         "Address",     "Amount",      "Type",        "RefNum",      "Number",
    "Details",     "A.B.N.",       "Comment",     "End",         "Duplicate",   "Triplicate",  "Free Text 1",
    "Free Text 2", "Free Text 3",  "Free Text 4", "Free Text 5", "Free Text 6", "Free Text 7", "Free Text 8",
    "Free Text 9", "Free Text 10", "Words",       "Buyer Name",  "Seller Name", "Parties",     "Convey"};

namespace {

// Heights are in tenths of a millimetre because the page uses MM_LOMETRIC. The negative sign asks
// Windows for character height rather than cell height, so an enlargement is subtracted: -40 - 10
// = -50, or 5 mm.
constexpr int kBaseFontHeight = -40;      // 4 mm
constexpr int kFreeTextFontHeight = -20;  // 2 mm before the row's enlargement
constexpr int kSecondLineDrop = 40;       // 4 mm

const char* const kBoxWords[10] = {"Zero", "One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine"};

// Rounds instead of truncating, so a stored 2.9999999 reads as 3 and not 2.
int Whole(DATA4* table, const char* name) { return int(std::lround(FieldDouble(table, name))); }

CString Upper(CString text) {
    text.TrimRight();
    text.MakeUpper();
    return text;
}

void CreateArial(CFont& font, int height) {
    font.CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial");
}

// The fallback holds `dc` by reference and measures with whatever font is selected at the time of
// the call. It must therefore not outlive the DC, and a special font has to be selected before the
// text is placed.
TextMeasure MeasureOf(CDC& dc, const PrintLayoutOptions& options) {
    if (options.measure) return options.measure;
    return [&dc](const CString& text) { return int(dc.GetTextExtent(text).cx); };
}

CString TodayOf(const PrintLayoutOptions& options) { return options.today.IsEmpty() ? TodayString() : options.today; }

// The page's drawing state, set in the constructor and given back in the destructor.
class PageState {
public:
    explicit PageState(CDC& dc) : m_dc(dc) {
        m_oldMode = dc.SetMapMode(MM_LOMETRIC);
        m_pen.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
        m_oldPen = dc.SelectObject(&m_pen);
        CreateArial(m_font, kBaseFontHeight);
        m_oldFont = dc.SelectObject(&m_font);
        dc.SetTextAlign(TA_LEFT | TA_TOP);
    }
    ~PageState() {
        // The old objects go back into the DC first, because GDI does not delete a pen or font
        // properly while it is still selected.
        if (m_oldFont) m_dc.SelectObject(m_oldFont);
        if (m_oldPen) m_dc.SelectObject(m_oldPen);
        m_font.DeleteObject();
        m_pen.DeleteObject();
        if (m_oldMode) m_dc.SetMapMode(m_oldMode);
    }
    CFont& BaseFont() { return m_font; }

private:
    CDC& m_dc;
    int m_oldMode = 0;
    CPen m_pen;
    CPen* m_oldPen = nullptr;
    CFont m_font;
    CFont* m_oldFont = nullptr;
};

// Draws one text in a font of its own, then the base font again.
void PlaceInFont(PageState& state, int height, int offset, const PrintPosition& p, const CString& text, CDC& dc,
                 const TextMeasure& measure) {
    CFont font;
    CreateArial(font, height);
    // Selected before placing, so that wrapping is measured in the font that is drawn. The base
    // font returns before this one is deleted, and the next row can rely on it.
    dc.SelectObject(&font);
    PrintPlacedText(offset, p.col, p.len, text, p.row, dc, measure);
    dc.SelectObject(&state.BaseFont());
    font.DeleteObject();
}

void PlaceDigitBoxes(int offset, const PrintPosition& p, double amount, CDC& dc, const TextMeasure& measure) {
    // A box row not placed draws nothing (a -1 COL would otherwise start the boxes off the form).
    if (p.row <= 0 || p.col == -1) return;
    // For digit boxes LEN is the step from one box to the next, not a text width: COL 20 and LEN
    // 15 put the boxes at 20, 35, 50 mm and so on, with the cents box last. Each word is therefore
    // placed with -1, without wrapping.
    const std::vector<CString> boxes = DigitBoxTexts(amount, p.textSize);
    for (size_t i = 0; i < boxes.size(); ++i)
        PrintPlacedText(offset, p.col + int(i) * p.len, -1, boxes[i], p.row, dc, measure);
}

// The copy offsets of a layout and the passes over its rows.
template <class DrawRow>
void DrawCopies(
    const std::vector<PrintPosition>& positions, const CString& mode, const DrawRow& drawRow,
    const std::function<void(int ordinal, const PrintPosition&, int& duplicate, int& triplicate)>& offsets) {
    int duplicate = -1;
    int triplicate = -1;
    // The first pass draws the original and collects the copy offsets on the way. It visits every
    // row of the mode, so both offsets are known before the second pass, wherever their rows stand
    // in the list.
    for (int pass = 0; pass < 3; ++pass) {
        const int offset = pass == 0 ? 0 : pass == 1 ? duplicate : triplicate;
        // Only -1 means no copy. A copy row with ROW 100 repeats the page 100 mm lower.
        if (offset == -1) continue;
        int ordinal = 0;
        for (const PrintPosition& p : positions) {
            // Rows of other modes are passed over before counting. In the order C, R, C the last
            // row is cheque field 2, not 3.
            if (p.mode != mode) continue;
            ++ordinal;
            if (pass == 0) offsets(ordinal, p, duplicate, triplicate);
            drawRow(ordinal, p, offset);
        }
    }
}

// A cheque layout's copies are at its Duplicate and Truplicate rows, a receipt layout's at
// the rows named so.
void ChequeCopyOffsets(int ordinal, const PrintPosition& p, int& duplicate, int& triplicate) {
    if (ordinal == kChequeDuplicate) duplicate = p.row;
    if (ordinal == kChequeTruplicate) triplicate = p.row;
}
void ReceiptCopyOffsets(int, const PrintPosition& p, int& duplicate, int& triplicate) {
    // The ordinal is ignored here: a receipt layout may hold these rows anywhere among its "R"
    // rows. If a name occurs twice, the later row wins.
    CString name = p.name;
    name.TrimRight();
    name.MakeUpper();
    if (name == "DUPLICATE") duplicate = p.row;
    if (name == "TRIPLICATE") triplicate = p.row;
}

}  // namespace

std::vector<PrintPosition> ReadPrintPositions(DATA4* trusprnt, const EngineErrorReport& report) {
    std::vector<PrintPosition> rows;
    // Without a table the list is empty, and the renderers then draw no fields.
    if (!trusprnt) return rows;
    const long count = d4recCount(trusprnt);
    rows.reserve(size_t(count > 0 ? count : 0));
    // Goes by record number, from 1, and not by an index: the order of the result gives each row
    // its field ordinal, so sorting it would put values in the wrong places.
    for (long record = 1; record <= count; ++record) {
        if (int rc = d4go(trusprnt, record)) {
            if (report) report(rc, "go");
            else ShowEngineError(rc, "go");
            continue;
        }
        // Rows a save left deleted until its pack are no part of a layout.
        if (d4deleted(trusprnt)) continue;
        PrintPosition p;
        p.mode = FieldTextTrimmed(trusprnt, "MODE");
        p.name = FieldTextTrimmed(trusprnt, "NAME");
        p.row = Whole(trusprnt, "ROW");
        p.col = Whole(trusprnt, "COL");
        p.len = Whole(trusprnt, "LEN");
        p.textSize = Whole(trusprnt, "TEXTSIZE");
        p.text = FieldTextTrimmed(trusprnt, "TEXT");
        rows.push_back(std::move(p));
    }
    return rows;
}

void PrintPlacedText(int offset, int col, int len, const CString& text, int row, CDC& dc, const TextMeasure& measure) {
    if (col == -1 || row == -1) return;
    // The y axis points up in MM_LOMETRIC, so going down the page is negative: ROW 25 in a copy at
    // offset 90 gives y = -1150, 115 mm down.
    const int y = -(row + offset) * 10;
    const int x = col * 10;
    if (len == -1) {
        dc.TextOut(x, y, text);
        return;
    }
    CString candidate = text;
    CString rest;
    // Drops one word at a time from the end until the first line fits. "Smith and Jones Pty"
    // becomes "Smith and Jones" with rest "Pty", then "Smith and" with rest "Jones Pty". The
    // candidate stays a prefix of the text, so the blank's position is valid in both strings. The
    // loop ends because each cut shortens the candidate.
    while (measure(candidate) > len * 10) {
        const int blank = candidate.ReverseFind(' ');
        if (blank < 0) {
            // No blank to cut at: the whole text goes to the second line.
            candidate.Empty();
            rest = text;
            break;
        }
        candidate = candidate.Left(blank);
        rest = text.Mid(blank + 1);
    }
    if (candidate == text) {
        dc.TextOut(x, y, text);
        return;
    }
    dc.TextOut(x, y, candidate);
    // Subtracting moves down, since y grows upwards.
    dc.TextOut(x, y - kSecondLineDrop, rest);
}

void PrintPlacedText(int offset, int col, int len, const CString& text, int row, CDC& dc) {
    PrintPlacedText(offset, col, len, text, row, dc, [&dc](const CString& t) { return int(dc.GetTextExtent(t).cx); });
}

// The sign is dropped, so -12.50 gives 1250. The figures, words and boxes of a page all split this
// one number and so agree on the rounding.
long long AmountCents(double amount) { return std::llround(std::fabs(amount) * 100.0); }

// Walks eight digits from ten millions to units and adds a word for each, with flags carrying what
// a later digit must know. For 1,234,567 the digits are 0 1 2 3 4 5 6 7, giving "One Million",
// "Two Hundred", "Thirty", "Four Thousand", "Five Hundred", "Sixty", "Seven".
CString AmountInWords(double amount) {
    const long long cents = AmountCents(amount);
    const long long dollars = cents / 100;
    // Ten millions, millions, hundred thousands, ten thousands, thousands, hundreds, tens, units.
    int digits[8];
    // Keeps the last eight digits, the range the words cover; higher digits are dropped here.
    long long rest = dollars % 100000000;
    for (int i = 7; i >= 0; --i) {
        digits[i] = int(rest % 10);
        rest /= 10;
    }
    CString words;
    bool teen = false;
    bool thousands = false;
    bool millions = false;
    for (int i = 0; i < 8; ++i) {
        int value = digits[i];
        // A 1 in a tens place adds no word but adds ten to the next digit: for 15 the units step
        // sees 5 + 10 and looks up entry 15. A following 0 becomes 10, so it still gets a word.
        // NumberWords therefore has to reach 19.
        if (teen) {
            value += 10;
            teen = false;
        }
        switch (i) {
            case 0:  // ten millions: as the tens
            case 3:  // ten thousands
            case 6:  // tens
                if (i == 0 && value > 0) millions = true;
                if (i == 3 && value > 0) thousands = true;
                if (value == 1) teen = true;
                else if (value > 1) words += CString(TensWords[value]) + " ";
                break;
            case 1:
                if (value > 0) words += CString(NumberWords[value]) + " Million ";
                else if (millions) words += "Million ";
                break;
            case 2:
                if (value > 0) {
                    words += CString(NumberWords[value]) + " Hundred ";
                    // Remembers that a thousands group has begun, so 200,000 reads "Two Hundred
                    // Thousand" although its thousands digit is 0. For 2,000,000 the flag stays
                    // false and no "Thousand" appears.
                    thousands = true;
                }
                break;
            case 4:
                if (value > 0) {
                    words += CString(NumberWords[value]) + " Thousand ";
                    thousands = true;
                } else if (thousands) {
                    words += "Thousand ";
                }
                break;
            case 5:
                if (value > 0) words += CString(NumberWords[value]) + " Hundred ";
                break;
            case 7:
                if (value > 0) words += CString(NumberWords[value]) + " ";
                break;
        }
    }
    // With no whole dollars the words are empty, and the result is the cents alone.
    if (!words.IsEmpty()) words += "Dollars and ";
    CString tail;
    tail.Format("%02lld Cents", cents % 100);
    return words + tail;
}

std::vector<CString> DigitBoxTexts(double amount, int textSize) {
    const long long cents = AmountCents(amount);
    const long long dollars = cents / 100;
    const int boxes = textSize > 0 ? 8 : textSize == -7 ? 6 : 7;
    std::vector<CString> texts;
    bool shown = false;
    long long scale = 1;
    // Gives the place value of the first box: 1,000,000 for seven boxes, 100,000 for six.
    for (int i = 1; i < boxes; ++i) scale *= 10;
    for (int i = 0; i < boxes; ++i, scale /= 10) {
        const int digit = int((dollars / scale) % 10);
        // A form with fewer boxes than the amount has digits must not lose the leading ones:
        // the first box carries them too, word by word.
        CString above;
        // Takes the digits left of the first box from the right and puts each in front, so they
        // read in the normal order. For 1,234,567 on six boxes the first digit is 2 and the rest
        // is 1, giving "One Two".
        if (i == 0)
            for (long long rest = dollars / scale / 10; rest > 0; rest /= 10)
                above = CString(kBoxWords[rest % 10]) + " " + above;
        // Once a digit has been shown, later zeros are written as "Zero". On seven boxes 450 gives
        // four times "NIL", then "Four", "Five", "Zero"; an amount under one dollar leaves every
        // dollar box "NIL".
        if (digit != 0 || !above.IsEmpty()) shown = true;
        texts.push_back(above + (shown ? CString(kBoxWords[digit]) : CString("NIL")));
    }
    CString centsText;
    centsText.Format("%02lld", cents % 100);
    // The cents come last, so the result has one entry more than the number of dollar boxes.
    texts.push_back(centsText);
    return texts;
}

// Reads the record the table stands on and does not move it, so the caller has to position the
// table first.
ChequeRecord ReadChequeRecord(DATA4* lcheque) {
    ChequeRecord r;
    r.name = FieldTextTrimmed(lcheque, "NAME");
    r.refNum = FieldTextTrimmed(lcheque, "REFNUM");
    r.number = long(std::lround(FieldDouble(lcheque, "NUMBER")));
    return r;
}

ReceiptRecord ReadReceiptRecord(DATA4* lreceipt) {
    ReceiptRecord r;
    r.name = FieldTextTrimmed(lreceipt, "NAME");
    r.address = FieldTextTrimmed(lreceipt, "ADDRESS");
    r.refNum = FieldTextTrimmed(lreceipt, "REFNUM");
    r.number = long(std::lround(FieldDouble(lreceipt, "NUMBER")));
    r.details = FieldTextTrimmed(lreceipt, "DETAILS");
    return r;
}

void PrintChequeLayout(const ChequeRecord& cheque, const std::vector<PrintPosition>& positions, const CString& abnText,
                       bool secondLayout, const CString& convey, double amount, CDC& dc,
                       const PrintLayoutOptions& options) {
    const TextMeasure measure = MeasureOf(dc, options);
    // Taken once per page, so the original and its copies carry the same date even if midnight
    // passes.
    const CString today = TodayOf(options);
    const long long cents = AmountCents(amount);
    PageState state(dc);
    auto draw = [&](int ordinal, const PrintPosition& p, int offset) {
        auto place = [&](const CString& text) { PrintPlacedText(offset, p.col, p.len, text, p.row, dc, measure); };
        CString text;
        switch (ordinal) {
            case 1: place(today); break;
            case 2: place(Upper(cheque.name)); break;
            // Here TEXTSIZE chooses the number of boxes and is not a font size, so the boxes keep
            // the base font.
            case kChequeDigits: PlaceDigitBoxes(offset, p, amount, dc, measure); break;
            case 4: place(AmountInWords(amount)); break;
            // Goes through whole cents, so this figure matches the separate dollars, cents and
            // words.
            case 5: place("$" + FormatMoney(double(cents) / 100.0)); break;
            case 6:
                text.Format("%lld", cents / 100);
                place(text);
                break;
            case 7:
                text.Format("%02lld", cents % 100);
                place(text);
                break;
            case 8: place(cheque.refNum); break;
            case 9:
                // Padded with zeros to six digits: cheque 50 prints as 000050.
                text.Format("%06ld", cheque.number);
                place(text);
                break;
            case 11: place("ABN: " + abnText); break;
            case 12: place(TrimTrailing(p.text)); break;
            case kChequeFreeText1:
                // A TEXTSIZE of 0 means the page's 4 mm font, while other values count from 2 mm:
                // 5 gives 2.5 mm, smaller than the base, and 20 gives 4 mm.
                if (p.textSize != 0)
                    PlaceInFont(state, kFreeTextFontHeight - p.textSize, offset, p, p.text + " ", dc, measure);
                else place(p.text + " ");
                break;
            case 17: place(convey); break;
            default: break;  // A.C.N., End, the copy offsets, rows past the list
        }
    };
    // Only one of the two modes is drawn, and ordinals count within it, so the "H" rows need the
    // same field order as the "C" rows.
    DrawCopies(positions, secondLayout ? "H" : "C", draw, ChequeCopyOffsets);
}

void PrintChequeLayout(DATA4* lcheque, DATA4* trusprnt, const CString& abnText, bool secondLayout,
                       const CString& convey, double amount, CDC& dc, const PrintLayoutOptions& options) {
    // Both tables are read completely before drawing starts, so the drawing itself does not depend
    // on where they stand.
    PrintChequeLayout(ReadChequeRecord(lcheque), ReadPrintPositions(trusprnt, options.reportError), abnText,
                      secondLayout, convey, amount, dc, options);
}

void PrintReceiptLayout(const ReceiptRecord& receipt, const std::vector<PrintPosition>& positions,
                        const ReceiptValues& values, CDC& dc, const PrintLayoutOptions& options) {
    const TextMeasure measure = MeasureOf(dc, options);
    const CString today = TodayOf(options);
    const long long cents = AmountCents(values.amount);
    PageState state(dc);
    auto draw = [&](int ordinal, const PrintPosition& p, int offset) {
        CString value;
        switch (ordinal) {
            case 1: value = today; break;
            case 2: value = Upper(receipt.name); break;
            case 3: value = Upper(receipt.address); break;
            case 4: value = "$" + FormatMoney(double(cents) / 100.0); break;
            case 5: value = values.typeName; break;
            case 6: value = receipt.refNum; break;
            case 7: value.Format("%06ld", receipt.number); break;
            case 8: value = receipt.details; break;
            case 9: value = values.abn; break;
            case 10: value = values.note; break;
            case 24: value = AmountInWords(values.amount); break;
            case 25: value = values.buyer; break;
            case 26: value = values.seller; break;
            case 27: value.Format("%s - %s", (const char*)values.seller, (const char*)values.buyer); break;
            case 28: value = values.convey; break;
            default:
                // All ten free-text fields print the same value; what sets them apart is the
                // position, size and label of each row.
                if (ordinal >= 14 && ordinal <= 23) {
                    value = values.freeText;
                    break;
                }
                // Returns instead of breaking, so that a row without a value does not print its
                // label either.
                return;  // End, Duplicate, Triplicate, rows past the list
        }
        value.TrimRight();
        const CString label = TrimTrailing(p.text);
        // The row's own text works as a label in front of the value: "No." and receipt 702 give
        // "No. 000702". Without a label no leading blank is added.
        const CString text = label.IsEmpty() ? value : label + " " + value;
        // Receipt sizes count from the 4 mm base for every field, unlike the cheque's free text:
        // TEXTSIZE 10 gives 5 mm and -10 gives 3 mm.
        if (p.textSize != 0) PlaceInFont(state, kBaseFontHeight - p.textSize, offset, p, text, dc, measure);
        else PrintPlacedText(offset, p.col, p.len, text, p.row, dc, measure);
    };
    DrawCopies(positions, "R", draw, ReceiptCopyOffsets);
}

void PrintReceiptLayout(DATA4* lreceipt, DATA4* trusprnt, const ReceiptValues& values, CDC& dc,
                        const PrintLayoutOptions& options) {
    PrintReceiptLayout(ReadReceiptRecord(lreceipt), ReadPrintPositions(trusprnt, options.reportError), values, dc,
                       options);
}

namespace {

// Seven dollar digits fill the seven-box form, and on the six-box form they show the leading digit
// joined to the first box.
constexpr double kSampleAmount = 1234567.89;

void PlaceTopLeft(int offset, CDC& dc, const TextMeasure& measure) {
    PrintPlacedText(offset, 0, -1, "TOP LEFT", 0, dc, measure);
}

}  // namespace

void PrintChequeSample(const std::vector<PrintPosition>& list, CDC& dc, const PrintLayoutOptions& options) {
    const TextMeasure measure = MeasureOf(dc, options);
    const CString today = TodayOf(options);
    std::vector<PrintPosition> positions = list;
    // Works on a copy given one mode, so DrawCopies counts every entry and the place in the list
    // alone decides the field.
    for (PrintPosition& p : positions) p.mode = "C";
    PageState state(dc);
    auto draw = [&](int ordinal, const PrintPosition& p, int offset) {
        // Tied to the first row so that the mark is drawn once per copy, at that copy's offset. An
        // empty list gets no mark.
        if (ordinal == 1) PlaceTopLeft(offset, dc, measure);
        auto place = [&](const CString& text) { PrintPlacedText(offset, p.col, p.len, text, p.row, dc, measure); };
        CString text;
        switch (ordinal) {
            case 1: place(today); break;
            case 2: place(Upper("Payee Name Goes Here")); break;
            case kChequeDigits: PlaceDigitBoxes(offset, p, kSampleAmount, dc, measure); break;
            case 4: place(AmountInWords(kSampleAmount)); break;
            case 5:
                text.Format("$%.2f", kSampleAmount);
                place(text);
                break;
            case 6:
                text.Format("%d", int(AmountCents(kSampleAmount) / 100));
                place(text);
                break;
            // Fixed text that has to match the cents of kSampleAmount; change the two together.
            case 7: place("89"); break;
            case 8: place("2002/9999"); break;
            case 9: place("Chq #"); break;
            case 11: place("ABN"); break;
            case 12: place("Details"); break;
            // The sample ignores TEXTSIZE here and uses the base font, so the free text may look
            // larger or smaller than on a real cheque.
            case kChequeFreeText1: place("free text here"); break;
            case 17: place("convey here"); break;
            default: break;  // A.C.N., End, the copy offsets, rows past the list
        }
    };
    DrawCopies(positions, "C", draw, ChequeCopyOffsets);
}

void PrintReceiptSample(const std::vector<PrintPosition>& positions, CDC& dc, const PrintLayoutOptions& options) {
    const TextMeasure measure = MeasureOf(dc, options);
    const CString today = TodayOf(options);
    PageState state(dc);
    auto draw = [&](int ordinal, const PrintPosition& p, int offset) {
        if (ordinal == 1) PlaceTopLeft(offset, dc, measure);
        CString value;
        switch (ordinal) {
            case 1: value = today; break;
            case 2: value = Upper("Received From Name"); break;
            case 3: value = Upper("Property Address"); break;
            case 4: value = "$" + FormatMoney(kSampleAmount); break;
            case 5: value = "Cash"; break;
            case 6: value = "Reference #"; break;
            case 7: value = "Rec #"; break;
            case 8: value = "For: "; break;
            case 9: value = "ABN"; break;
            case 10: value = "BankNote"; break;
            case 24: value = "WORDS"; break;
            case 25: value = "BUYER"; break;
            case 26: value = "SELLER"; break;
            case 27: value = "PARTIES"; break;
            case 28: value = "CONVEY"; break;
            default:
                if (ordinal >= 14 && ordinal <= 23) {
                    value = TrimTrailing(p.text);
                    // A free-text row shows its own text, or a numbered placeholder when it has
                    // none: ordinal 14 becomes "Texline 1" and 23 "Texline 10".
                    if (value.IsEmpty()) value.Format("Texline %d", ordinal - 13);
                    break;
                }
                return;  // End, Duplicate, Triplicate, rows past the list
        }
        // Uses the same size rule as the real receipt, so the sample shows the true font height.
        // Labels are left out: only the free-text rows show their own text.
        if (p.textSize != 0) PlaceInFont(state, kBaseFontHeight - p.textSize, offset, p, value, dc, measure);
        else PrintPlacedText(offset, p.col, p.len, value, p.row, dc, measure);
    };
    DrawCopies(positions, "R", draw, ReceiptCopyOffsets);
}

}  // namespace trust
