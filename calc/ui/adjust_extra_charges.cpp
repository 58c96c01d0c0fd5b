// The extra charges' working core: see adjust_extra_charges.h.
#include "calc/ui/adjust_extra_charges.h"

#include "core/money.h"
#include "core/settlement_doc.h"
#include "core/text_helpers.h"

namespace calc::extra_charges {

namespace {

using S = SettlementCalcState;

// Turns up to 18 extra statement lines into seller, buyer and agent totals and carries changes to
// them into the file's balances. OpenExtraCharges prepares a freshly loaded state once,
// RecalculateExtraCharges runs after each edit, and ApplyExtraChargesSave runs once at the end,
// comparing the edited state with the copy taken at opening. The lines live in the shared
// calculation state, while groups, split copies and held totals live beside it in Working. Lines
// are numbered from 1, so element 0 of those arrays is not used here.
struct Group {
    const char* text;
    const char* prefix;
};
const Group kGroups[kGroupCount] = {{"", ""},
                                    {"Water Rates", "//WR"},
                                    {"Water Consump", "//WC"},
                                    {"Shire Rates", "//SR"},
                                    {"Land Tax", "//LT"},
                                    {"Strata Levy", "//SL"},
                                    {"Extra Rates", "//ER"},
                                    {"Stamp Duty", "//SD"},
                                    {"Busselton Rates", "//BR"},
                                    {"Aqwest ", "//AQ"},
                                    {"Marketing", "//MA"},
                                    {"Deposit", "//DE"}};

// Folds NUL into a space, so that a blank stored either way does not look like a changed code to
// the split copy.
char Code(char c) { return Blank(c) ? ' ' : c; }

// Which statement a line counts on: the seller's (V) or the buyer's (P) side, and whether the
// agent's too. A line for V or P, or B by the acting code, counts on its side.
struct Counts {
    bool seller = false, buyer = false, agent = false;
};
// B counts on two statements at once: with acting code V a B line goes to seller and agent, with
// any other acting code to buyer and agent. A blank or unknown mode counts nowhere.
Counts CountsOf(char mode, const CString& acting) {
    Counts c;
    switch (mode) {
    case 'V': c.seller = true; break;
    case 'P': c.buyer = true; break;
    case 'A': c.agent = true; break;
    case 'B':
        (acting == "V" ? c.seller : c.buyer) = true;
        c.agent = true;
        break;
    default: break;
    }
    return c;
}

const char kBuyerText[] =
    "P - Buyer's Statement Only\r\n\tAmount < 0, Credit column\r\n\tAmount = 0, Details only\r\n\tAmount > 0, Debit "
    "column\r\n\r\nFor Information Purposes only:\r\nA - Buyer's Agent Statement Only\r\n\tAmount < 0, Debit "
    "column\r\n\tAmount = 0, Details only\r\n\tAmount > 0, Credit column\r\nB - Both Buyer's & Agent's "
    "Statements\r\n\tAmount < 0, Credit column (Buyer)\r\n\t\tDebit column (Agent)\r\n\tAmount = 0, Details only "
    "(Both)\r\n\tAmount > 0, Debit column (Buyer)\r\n\t\tCredit column (Agent)";
const char kSellerText[] =
    "V - Seller's Statement Only\r\n\tAmount < 0, Credit column\r\n\tAmount = 0, Details only\r\n\tAmount > 0, Debit "
    "column\r\n\r\nFor Information Purposes only:\r\nA - Buyer's Agent Statement Only\r\n\tAmount < 0, Debit "
    "column\r\n\tAmount = 0, Details only\r\n\tAmount > 0, Credit column\r\nB - Both Seller's & Agent's "
    "Statements\r\n\tAmount < 0, Credit column (Seller)\r\n\t\tDebit column (Agent)\r\n\tAmount = 0, Details only "
    "(Both)\r\n\tAmount > 0, Debit column (Seller)\r\n\t\tCredit column (Agent)";
const char kBothText[] =
    "V- Seller's Statement Only\r\n\tAmount < 0, Credit column\r\n\tAmount = 0, Details only\r\n\tAmount > 0, Debit "
    "column\r\nP - Buyer's Statement Only\r\n\tAmount < 0, Credit column\r\n\tAmount = 0, Details only\r\n\tAmount > "
    "0, Debit column";
const char kModeTail[] = "\r\n\r\nThe mode can only be one of the above or leave blank.";

}  // namespace

const char* GroupText(int group) { return group > 0 && group < kGroupCount ? kGroups[group].text : ""; }
const char* GroupPrefix(int group) { return group > 0 && group < kGroupCount ? kGroups[group].prefix : ""; }

// The comparison is exact and case-sensitive: "//WR March" gives 1, while "//XX March" gives 0.
// "//W March" gives 0 too, because its first four characters trim to three.
int GroupOf(const CString& storedText) {
    if (TrimTrailing(storedText).IsEmpty()) return 0;
    const CString head = TrimTrailing(storedText.Left(4));
    if (head.GetLength() != 4 || head.Left(2) != "//") return 0;
    for (int g = 1; g < kGroupCount; ++g)
        if (head == kGroups[g].prefix) return g;
    return 0;
}

char LineChar(int line) { return line <= 9 ? char('0' + line) : char('A' + line - 10); }

CString& Details(S& state, int line, int which) {
    CString name;
    name.Format("MISCLINE%c%d", LineChar(line), which);
    // Every name is a member of the table; a miss is a fault of the table itself.
    return *CalcMemberValue<CString>(state, *FindCalcMember(name));
}

// Created on first use and kept until the process ends, which lets the save read it after the
// sheet is gone.
Working& ExtraChargesWorking() {
    static Working work;
    return work;
}

void TotalExtraCharges(S& s, Working& w, const CString& acting) {
    // Totals restart from zero, so calling this again on unchanged lines gives the same figures.
    s.MISCVTOT = s.MISCVGST = s.MISCPTOT = s.MISCPGST = s.MISCATOT = s.MISCAGST = 0;
    w.sellerHeld = w.buyerHeld = 0;
    for (int n = 1; n <= kLineCount; ++n) {
        // A line on the agent's statement alone cannot be held in trust, so its tick is dropped
        // before the held sums are made.
        if (s.MISCMODE[n] == 'A') s.MISCHELD[n] = 0;
        // With acting code V, a B line of 100.00 plus 10.00 GST adds 100.00 and 10.00 to both the
        // seller's and the agent's totals and nothing to the buyer's. If ticked, it adds 100.00 to
        // the seller's held sum, which leaves GST out.
        const Counts c = CountsOf(s.MISCMODE[n], acting);
        if (c.seller) {
            s.MISCVTOT += s.MISC[n];
            s.MISCVGST += s.MISCGST[n];
            if (s.MISCHELD[n]) w.sellerHeld += s.MISC[n];
        }
        if (c.buyer) {
            s.MISCPTOT += s.MISC[n];
            s.MISCPGST += s.MISCGST[n];
            if (s.MISCHELD[n]) w.buyerHeld += s.MISC[n];
        }
        if (c.agent) {
            s.MISCATOT += s.MISC[n];
            s.MISCAGST += s.MISCGST[n];
        }
    }
}

void OpenExtraCharges(S& s, Working& w, const CString& acting) {
    for (int n = 1; n <= kLineCount; ++n) {
        // Stored amounts are already net, so they are recorded as split; otherwise the first
        // recalculation would take GST out of them a second time.
        w.split[n].Renew(s.MISC[n], Code(s.MISCCODE[n]));
        CString& first = Details(s, n, 1);
        w.group[n] = GroupOf(first);
        if (w.group[n]) first = first.Mid(4);
    }
    // Must come before the two subtractions, which use the held sums it works out.
    TotalExtraCharges(s, w, acting);
    // A trust total of 500 with 200 in held lines becomes 300; a total of 100 becomes 0, and the
    // save then brings it to 200. Opening the same loaded state twice would subtract the lines
    // twice.
    s.HELDVTRU = std::max(0.0, s.HELDVTRU - w.sellerHeld);
    s.HELDPTRU = std::max(0.0, s.HELDPTRU - w.buyerHeld);
    w.openingBuyerHeld = w.buyerHeld;
}

void RecalculateExtraCharges(S& s, Working& w, const CString& acting) {
    for (int n = 1; n <= kLineCount; ++n) {
        // The first details line decides whether a line exists: without it, the amount, codes and
        // tick are wiped, even if an amount was just typed.
        if (TrimTrailing(Details(s, n, 1)).IsEmpty()) {
            Details(s, n, 2).Empty();
            s.MISC[n] = s.MISCGST[n] = 0;
            s.MISCCODE[n] = s.MISCMODE[n] = ' ';
            s.MISCHELD[n] = 0;
        } else if (s.MISCHELD[n]) {
            // Runs before the code is read below, so ticking a coded line counts as a code change
            // and triggers a new split.
            s.MISCCODE[n] = ' ';
        }
        const char code = Code(s.MISCCODE[n]);
        if (w.split[n].Changed(s.MISC[n], code)) {
            double gst = 0;
            s.MISC[n] = SplitGst(s.MISC[n], code, gst);
            s.MISCGST[n] = gst;
            // The net amount is recorded, not the typed one. If 110 were split into 100 and 10,
            // the next pass would compare 100 with 100 and leave it alone.
            w.split[n].Renew(s.MISC[n], code);
        }
        if (s.MISC[n] == 0) {
            s.MISCCODE[n] = ' ';
            // The copy's code is blanked along with the line's, so the next pass does not mistake
            // the removed code for a new edit.
            w.split[n].code = ' ';
        }
    }
    TotalExtraCharges(s, w, acting);
}

void ResetExtraCharges(S& s, Working& w, const CString& acting) {
    for (int n = 1; n <= kLineCount; ++n) {
        Details(s, n, 1).Empty();
        Details(s, n, 2).Empty();
        s.MISC[n] = s.MISCGST[n] = 0;
        s.MISCCODE[n] = s.MISCMODE[n] = ' ';
        w.group[n] = 0;
    }
    // The held ticks are not cleared in the loop above; the recalculation does it, because the
    // details are now empty, and it brings the totals to zero.
    RecalculateExtraCharges(s, w, acting);
}

bool ForWhomPasses(const CString& acting, char code) {
    if (Blank(code)) return true;
    if (acting == "P") return code == 'A' || code == 'B' || code == 'P';
    if (acting == "V") return code == 'A' || code == 'B' || code == 'V';
    if (acting == "B") return code == 'V' || code == 'P';
    // An acting code other than P, V or B sets no restriction.
    return true;
}

CString ForWhomMessage(const CString& acting) {
    const char* text = acting == "P" ? kBuyerText : acting == "V" ? kSellerText : acting == "B" ? kBothText : "";
    return CString(text) + kModeTail;
}

void ApplyExtraChargesSave(S& s, const S& o, const Working& w, const CString& acting) {
    // The opening's lines are undone and the current ones applied. If the seller's lines go from
    // 110 to 220 including GST, RATEVBAL falls by 110; the agent's balance below moves the other
    // way.
    s.RATEVBAL = o.RATEVBAL + (o.MISCVTOT + o.MISCVGST) - (s.MISCVTOT + s.MISCVGST);
    s.RATEPBAL = o.RATEPBAL + (o.MISCPTOT + o.MISCPGST) - (s.MISCPTOT + s.MISCPGST);
    s.RATEABAL = o.RATEABAL - (o.MISCATOT + o.MISCAGST) + (s.MISCATOT + s.MISCAGST);
    // Shifts RATERBAL by the change in the buyer's held lines: 50 at opening and 80 now adds 30.
    // When either condition fails, the value already in the state stays.
    if (o.STAMPASK && s.COSTSDISB) s.RATERBAL = o.RATERBAL - w.openingBuyerHeld + w.buyerHeld;
    // Gives back what the opening took out, using the current lines. Because it adds to the state,
    // it must run once per opening.
    s.HELDVTRU += w.sellerHeld;
    s.HELDPTRU += w.buyerHeld;

    double* seller[4] = {&s.DISBVBAL, &s.DISBVBALF, &s.DISBVGST, &s.DISBVGSTF};
    double* buyer[4] = {&s.DISBPBAL, &s.DISBPBALF, &s.DISBPGST, &s.DISBPGSTF};
    // The disbursement totals start again from the opening's figures, since the loop below first
    // removes the opening's lines from them.
    s.DISBVBAL = o.DISBVBAL, s.DISBVBALF = o.DISBVBALF, s.DISBVGST = o.DISBVGST, s.DISBVGSTF = o.DISBVGSTF;
    s.DISBPBAL = o.DISBPBAL, s.DISBPBALF = o.DISBPBALF, s.DISBPGST = o.DISBPGST, s.DISBPGSTF = o.DISBPGSTF;
    // Adds `sign` times a line of `lines` to the side it is a disbursement of.
    const auto move = [&](const S& lines, int n, double sign) {
        if (Blank(lines.MISCCODE[n])) return;
        const char mode = lines.MISCMODE[n];
        // A B line needs acting code V or P to have a side here; with any other it moves no
        // disbursement total, unlike in CountsOf.
        double** side = mode == 'V' || (mode == 'B' && acting == "V")   ? seller
                        : mode == 'P' || (mode == 'B' && acting == "P") ? buyer
                                                                         : nullptr;
        if (!side) return;
        *side[0] += sign * lines.MISC[n];
        *side[1] += sign * lines.MISC[n];
        *side[2] += sign * lines.MISCGST[n];
        *side[3] += sign * lines.MISCGST[n];
    };
    // Removing the old line and adding the new one also covers a change of side: a coded 100.00
    // moved from V to P takes 100.00 off the seller's totals and puts it on the buyer's.
    for (int n = 1; n <= kLineCount; ++n) {
        move(o, n, -1);
        move(s, n, +1);
    }

    for (int n = 1; n <= kLineCount; ++n)
        if (w.group[n]) {
            CString& first = Details(s, n, 1);
            first = CString(GroupPrefix(w.group[n])) + TrimTrailing(first);
        }
}

}  // namespace calc::extra_charges

namespace calc {

int SaveExtraCharges(CSettlementDoc& doc) {
    const AdjustmentOpeningCopy& copy = OpeningCopy();
    // Without a copy, or with one taken for another file, the differences would be worked out from
    // the wrong figures, so the step ends before touching the state.
    if (!copy.taken || copy.key != doc.GetCurrentRefNumKey()) return 1;
    extra_charges::ApplyExtraChargesSave(CalcState(), copy.state, extra_charges::ExtraChargesWorking(),
                                         doc.GetActingCode());
    // The frame's step seeks the record and writes; no row of its own moves.
    return SaveAdjustment(doc, {});
}

}  // namespace calc
