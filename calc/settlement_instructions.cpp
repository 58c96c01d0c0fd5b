// The settlement instructions without their window: see settlement_instructions.h.
#include "calc/settlement_instructions.h"

#include "calc/balance_sheet_support.h"
#include "core/date_text.h"
#include "core/money.h"
#include "core/record_fields.h"
#include "core/settlement_doc.h"
#include "core/table_access.h"
#include "core/text_helpers.h"
#include "platform/win/clock.h"
#include "platform/xbase/xbase.h"

#include <algorithm>
#include <cctype>
#include <deque>

// Loads, fills in and saves the settlement instruction sheet of one file.
// LoadSettlementInstructions reads the balance record into a working copy keyed by upper-case
// field name; while PARTY1 or DATEASET is blank, the fillers add lines to that copy, sharing its
// line counters and a set of touched names that decides what is written back. The display sheet is
// then built from the copy. SaveSettlementInstructions writes the sheet back, recomputes the
// totals and lets UpdateSearchAgendaEntry follow a changed search letter. The table from
// InstructionFields drives reading, display and saving alike.
const char* const kSettlementNotBooked = "** Settlement Not Booked **";
const char* const kNoBookingTime = "  :   -   :  ";
const char* const kVolumeFolioBlank = "    /    ";

namespace {

std::string Upper(const char* name) {
    std::string s(name);
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string Numbered(const char* stem, int n) { return std::string(stem) + std::to_string(n); }

std::vector<InstructionField> MakeFields() {
    using K = InstructionKind;
    std::vector<InstructionField> f;
    // Each InstructionField points into one of these strings. A deque does not move its elements
    // when it grows at the end; in a vector, growth would move short names and leave the earlier
    // pointers dangling.
    static std::deque<std::string> names;  // the numbered names, kept for the table's life
    auto add = [&](const std::string& name, K kind) {
        names.push_back(name);
        f.push_back({names.back().c_str(), kind});
    };
    for (int n = 1; n <= 6; ++n) add(Numbered("PARTY", n), K::Text);
    for (const char* side : {"PAYOUT", "COLLEC"}) {
        add(std::string(side) + "PLAC", K::Text);
        add(std::string(side) + "DATE", K::Date);
        add(std::string(side) + "TIME", K::Text);
        add(std::string(side) + "NUM", K::Amount);
    }
    for (int n = 1; n <= 4; ++n) {
        add(Numbered("RECNAME", n), K::Text);
        add(Numbered("RECAMOUNT", n), K::Amount);
        add(Numbered("RECPAY", n), K::Text);
        add(Numbered("RECCHEQ", n), K::Logical);
    }
    for (const char* side : {"REC", "GIV"}) {
        for (const char* document : {"CT", "DI1", "DI2", "WI"}) {
            add(std::string(side) + document + "NAME", K::Text);
            add(std::string(side) + document + "NUM", K::Text);
        }
        add(std::string(side) + "RTNAME", K::Text);
        // Received: the registration fee as typed; given: an amount.
        add(std::string(side) + "RTNUM", side[0] == 'R' ? K::Text : K::Amount);
        add(std::string(side) + "TRNAME", K::Text);
        add(std::string(side) + "TRFLAG", K::Logical);
        add(std::string(side) + "LINE1", K::Text);
        add(std::string(side) + "LINE2", K::Text);
        // The unprefixed LINE1 and LINE2 and the six given cheques belong to no side's prefix, so
        // they are added once, during the received pass.
        if (side[0] == 'R') {
            add("LINE1", K::Text);
            add("LINE2", K::Text);
            for (int n = 1; n <= 6; ++n) {
                add(Numbered("GIVNAME", n), K::Text);
                add(Numbered("GIVAMOUNT", n), K::Amount);
                add(Numbered("GIVCHEQ", n), K::Logical);
            }
        }
    }
    add("LODGEFLAG", K::Logical);
    return f;
}

constexpr int kBalanceTable = 28, kBalanceIndex = 9;
constexpr int kCondsTable = 29, kCondsIndex = 10;
constexpr int kPropsTable = 31, kPropsIndex = 11;
constexpr int kRatesTable = 34, kRatesIndex = 15;
constexpr int kCompanyTable = 0, kCompanyIndex = 1;
constexpr int kAgendaTable = 27;

CString Money(double amount) {
    CString text;
    text.Format("%.2f", amount);
    return text;
}

// The company's NAME for a code; "" for none (no table, a blank code, not found, deleted).
CString CompanyName(DATA4* company, const CString& code) {
    if (!company || !balance_detail::SeekCode(company, code, true)) return CString();
    return FieldTextTrimmed(company, "NAME");
}

char Acting(const CSettlementDoc& doc) { return balance_detail::ActingCode(doc); }

// Writes into the working values and notes the field.
struct Writer {
    SettlementInstructions& w;
    // Holds the names in upper case, the same form as the keys of the values and the names in the
    // field table, so KindOf can compare them exactly.
    std::set<std::string>& touched;
    void operator()(const std::string& field, const CString& value) {
        w.Set(field.c_str(), value);
        touched.insert(Upper(field.c_str()));
    }
    void Received(const CString& from, double amount, const CString& payee) {
        // The counter rises before the test, so a fifth receipt is dropped but still counted,
        // leaving received at 5. A counter above 4 therefore means that lines did not fit.
        if (++w.received > 4) return;
        (*this)(Numbered("RECNAME", w.received), from);
        (*this)(Numbered("RECAMOUNT", w.received), Money(amount));
        (*this)(Numbered("RECPAY", w.received), payee);
    }
    void Given(const CString& to, double amount, bool bankCheque) {
        // Works like Received with six lines: a seventh cheque raises given to 7 and writes
        // nothing.
        if (++w.given > 6) return;
        (*this)(Numbered("GIVNAME", w.given), to);
        (*this)(Numbered("GIVAMOUNT", w.given), Money(amount));
        (*this)(Numbered("GIVCHEQ", w.given), bankCheque ? "T" : "F");
    }
};

}  // namespace

const std::vector<InstructionField>& InstructionFields() {
    // Built on the first call and kept until the program ends, so callers may hold the reference
    // and the name pointers in it.
    static const std::vector<InstructionField> fields = MakeFields();
    return fields;
}

CString SettlementInstructions::Value(const char* field) const {
    // A name that was never set reads as empty and is not added to the values.
    auto it = values.find(Upper(field));
    return it == values.end() ? CString() : it->second;
}
void SettlementInstructions::Set(const char* field, const CString& value) { values[Upper(field)] = value; }
// Unlike Value, this adds an empty entry when the field is absent, because it has to return
// something that can be written to.
CString& SettlementInstructions::At(const char* field) { return values[Upper(field)]; }
bool SettlementInstructions::Tick(const char* field) const {
    const CString v = Value(field);
    return !v.IsEmpty() && (v[0] == 'T' || v[0] == 't' || v[0] == 'Y' || v[0] == 'y');
}
void SettlementInstructions::SetTick(const char* field, bool on) { Set(field, on ? "T" : "F"); }

// ---- the automatic lines -----------------------------------------------------------------------

void FillAttendingParties(CSettlementDoc& doc, SettlementInstructions& w, DATA4* props, DATA4* conds, DATA4* company,
                          std::set<std::string>& touched) {
    if (!company) return;
    Writer set{w, touched};
    int n = 0;
    // Parties take the next free line in the order seller's agent, buyer's agent, financier,
    // mortgagees, encumbrancers. Those who are absent leave no gap, and a seventh is dropped.
    auto party = [&](const CString& name) {
        if (++n <= 6) set(Numbered("PARTY", n), name);
    };
    if (const CString seller = CompanyName(company, FieldTextTrimmed(props, "V_SETTCOMP")); !seller.IsEmpty()) {
        n = 0;
        party(seller);
    }
    // Code 'B' is treated as both the seller's and the buyer's side by the fillers below, so the
    // buyer's agent gets no line of its own.
    if (Acting(doc) != 'B')
        if (const CString buyer = CompanyName(company, FieldTextTrimmed(props, "P_SETTCOMP")); !buyer.IsEmpty())
            party(buyer);
    if (const CString financier = FieldTextTrimmed(conds, "FINNAME"); !financier.IsEmpty()) {
        // Where FINNAMED is filled in, it attends in place of FINNAME; mortgagees and
        // encumbrancers follow the same pattern with their own second name.
        const CString broker = FieldTextTrimmed(conds, "FINNAMED");
        party(broker.IsEmpty() ? financier : broker);
    }
    for (int i = 1; i <= 4; ++i) {
        const CString name = FieldTextTrimmed(conds, (Numbered("MORT", i) + "NAME").c_str());
        if (name.IsEmpty()) continue;
        const CString agent = FieldTextTrimmed(conds, (Numbered("MORT", i) + "NAMED").c_str());
        party(agent.IsEmpty() ? name : agent);
    }
    for (int i = 1; i <= 4; ++i) {
        const CString name = FieldTextTrimmed(conds, (Numbered("ENCUM", i) + "NAME").c_str());
        if (name.IsEmpty()) continue;
        // The suffix is NAMD here but NAMED for mortgages, because dBase field names hold at most
        // ten characters: ENCUM1NAMD is exactly ten.
        const CString agent = FieldTextTrimmed(conds, (Numbered("ENCUM", i) + "NAMD").c_str());
        party(agent.IsEmpty() ? name : agent);
    }
    // Only an empty time gets the blank pattern, so a time already stored is kept.
    for (const char* time : {"PAYOUTTIME", "COLLECTIME"})
        if (w.Value(time).IsEmpty()) set(time, "  :  :  ");
    set("DATEASET", FieldTextTrimmed(conds, "DATEASET"));
}

void FillReceivedDocumentsAndGivenCheques(CSettlementDoc& doc, SettlementInstructions& w, DATA4* props, DATA4* conds,
                                          DATA4* rates, DATA4* company, std::set<std::string>& touched) {
    Writer set{w, touched};
    const char acting = Acting(doc);
    auto first = [](const CString& text, int n) { return text.Left(n); };
    auto mort = [&](int i, const char* suffix) {
        return FieldTextTrimmed(conds, (Numbered("MORT", i) + suffix).c_str());
    };
    // On the seller's side the documents come from the mortgagees and encumbrancers, and the
    // cheques given pay them out. This branch returns at its end; the code after it serves the
    // buyer's side, where the seller's agent is the source of the title and transfer and receives
    // the balance.
    if (acting == 'V' || acting == 'B') {
        if (!mort(1, "NAME").IsEmpty()) {
            set("RECCTNAME", mort(1, "NAME"));
            set("RECCTNUM", FieldTextTrimmed(props, "VOLFOLNUM"));
            // Two lines have to hold up to four mortgages. From three on, the first line takes
            // mortgages 1 and 2 and the second takes 3 and 4. Each name is cut to 14 characters,
            // so a pair with its separator fits in 14 + 2 + 14 = 30, the same limit as a single
            // name on the first line.
            if (!mort(3, "NAME").IsEmpty()) {
                set("RECDI1NAME", first(mort(1, "NAME"), 14) + ", " + first(mort(2, "NAME"), 14));
                set("RECDI1NUM", mort(1, "NUMB") + ", " + mort(2, "NUMB"));
                if (!mort(4, "NAME").IsEmpty()) {
                    set("RECDI2NAME", first(mort(3, "NAME"), 14) + ", " + first(mort(4, "NAME"), 14));
                    set("RECDI2NUM", mort(3, "NUMB") + ", " + mort(4, "NUMB"));
                } else {
                    set("RECDI2NAME", first(mort(3, "NAME"), 14));
                    set("RECDI2NUM", mort(3, "NUMB"));
                }
            } else {
                set("RECDI1NAME", first(mort(1, "NAME"), 30));
                set("RECDI1NUM", mort(1, "NUMB"));
                set("RECDI2NAME", mort(2, "NAME"));
                set("RECDI2NUM", mort(2, "NUMB"));
            }
            for (int i = 1; i <= 4; ++i) {
                const double amount = FieldDouble(conds, Numbered("MORT", i).c_str());
                if (amount != 0) {
                    // With PROCEEDM "C" the first mortgagee receives the whole balance RATEVBAL
                    // instead of the MORT1 amount, which only has to be non-zero.
                    if (i == 1 && FieldTextTrimmed(conds, "PROCEEDM").Left(1) == "C") {
                        const double finance = FieldDouble(conds, "FINANCE"), balance = FieldDouble(rates, "RATEVBAL");
                        // The balance is split by where the money comes from. With finance 80000
                        // and balance 100000 there are two cheques, 80000 and 20000; with no
                        // finance, or finance of 120000, there is one cheque of 100000.
                        if (finance == 0 || finance > balance) {
                            set.Given(mort(1, "NAME"), balance, true);
                        } else {
                            set.Given(mort(1, "NAME"), finance, true);
                            set.Given(mort(1, "NAME"), balance - finance, true);
                        }
                    } else {
                        set.Given(mort(i, "NAME"), amount, true);
                    }
                }
                // The discharge amount gets a line of its own without the bank cheque mark, even
                // when the mortgage amount is zero.
                if (const double discharge = FieldDouble(conds, (Numbered("MORT", i) + "DIS").c_str()); discharge != 0)
                    set.Given(mort(i, "NAME"), discharge, false);
            }
        }
        const CString encum1 = FieldTextTrimmed(conds, "ENCUM1NAME"), encum2 = FieldTextTrimmed(conds, "ENCUM2NAME");
        // The one WI line holds both encumbrances, with the names cut to 14 characters each; a
        // single encumbrance is copied uncut.
        if (!encum2.IsEmpty()) {
            set("RECWINAME", first(encum1, 14) + ", " + first(encum2, 14));
            set("RECWINUM", FieldTextTrimmed(conds, "ENCUM1NUMB") + ", " + FieldTextTrimmed(conds, "ENCUM2NUMB"));
        } else {
            set("RECWINAME", encum1);
            set("RECWINUM", FieldTextTrimmed(conds, "ENCUM1NUMB"));
        }
        for (int j = 1; j <= 2; ++j)
            if (const double amount = FieldDouble(conds, Numbered("ENCUM", j).c_str()); amount != 0)
                set.Given(FieldTextTrimmed(conds, (Numbered("ENCUM", j) + "NAME").c_str()), amount, true);
        return;
    }
    if (!company) return;
    // The sign is turned round: a stored RATEABAL of -250000 becomes a cheque of 250000.
    // FillGivenDocumentsAndReceivedCheques does the same for the seller's side, so both sheets
    // show the balance as a positive amount.
    const double buyerBalance = -FieldDouble(rates, "RATEABAL");
    const CString sellerAgent = CompanyName(company, FieldTextTrimmed(props, "V_SETTCOMP"));
    // Without a known agent the two names stay as they were, but the title number, the transfer
    // tick and the balance cheque are still filled in.
    if (!sellerAgent.IsEmpty()) {
        set("RECCTNAME", sellerAgent);
        set("RECTRNAME", sellerAgent);
    }
    set("RECCTNUM", FieldTextTrimmed(props, "VOLFOLNUM"));
    set("RECTRFLAG", "T");
    if (buyerBalance != 0) set.Given(sellerAgent, buyerBalance, true);
}

void FillGivenDocumentsAndReceivedCheques(CSettlementDoc& doc, SettlementInstructions& w, DATA4* props, DATA4* conds,
                                          DATA4* rates, DATA4* company, std::set<std::string>& touched) {
    Writer set{w, touched};
    const char acting = Acting(doc);
    const bool buyerSide = acting == 'P' || acting == 'B';
    CString recipient;
    if (buyerSide) {
        // The buyer's side hands the documents to the financier. With no financier there is nobody
        // to hand them to, and LODGEFLAG is ticked instead.
        recipient = FieldTextTrimmed(conds, "FINNAME");
        set("LODGEFLAG", recipient.IsEmpty() ? "T" : "F");
    } else if (company) {
        recipient = CompanyName(company, FieldTextTrimmed(props, "P_SETTCOMP"));
        set("LODGEFLAG", "F");
    }
    if (!recipient.IsEmpty()) {
        set("GIVCTNAME", recipient);
        set("GIVCTNUM", FieldTextTrimmed(props, "VOLFOLNUM"));
        // Only documents with a received number are passed on. These numbers are the ones
        // FillReceivedDocumentsAndGivenCheques has just set, or those already stored, so that
        // filler has to run first.
        for (const char* document : {"DI1", "DI2", "WI"}) {
            const CString number = w.Value((std::string("REC") + document + "NUM").c_str());
            if (number.IsEmpty()) continue;
            set(std::string("GIV") + document + "NAME", recipient);
            set(std::string("GIV") + document + "NUM", number);
        }
        set("GIVTRNAME", recipient);
        set("GIVTRFLAG", "T");
        // Only code 'P' hands over the TRANSFER amount. GIVRTNUM is an amount field, hence the
        // two-decimal text.
        if (acting == 'P') {
            set("GIVRTNAME", recipient);
            set("GIVRTNUM", Money(FieldDouble(rates, "TRANSFER")));
        }
    }
    const CString seller = FieldTextTrimmed(props, "VENDOR");
    if (buyerSide) {
        const double finance = FieldDouble(conds, "FINANCE");
        if (finance != 0) {
            const double first = FieldDouble(conds, "MORT1");
            const CString financier = FieldTextTrimmed(conds, "FINNAME"),
                          mortgagee = FieldTextTrimmed(conds, "MORT1NAME");
            // With PROCEEDM "C" the finance pays the first mortgagee before the seller. A MORT1 of
            // 60000 and finance of 100000 give 60000 to the mortgagee and 40000 to the seller; a
            // MORT1 of 100000 or more gives one cheque for the whole finance to the mortgagee.
            // Otherwise the seller is the payee of it all.
            if (FieldTextTrimmed(conds, "PROCEEDM").Left(1) == "C" && first != 0) {
                if (first < finance) {
                    set.Received(financier, first, mortgagee);
                    set.Received(financier, finance - first, seller);
                } else {
                    set.Received(financier, finance, mortgagee);
                }
            } else {
                set.Received(recipient, finance, seller);
            }
        }
    }
    if (acting == 'V')
        if (const double balance = -FieldDouble(rates, "RATEABAL"); balance != 0)
            set.Received(recipient, balance, seller);
    // Acting for both sides leaves no other agent to exchange the land tax with.
    if (acting == 'B') return;
    CString other;
    if (acting == 'V') other = CompanyName(company, FieldTextTrimmed(props, "P_SETTCOMP"));
    if (acting == 'P') other = CompanyName(company, FieldTextTrimmed(props, "V_SETTCOMP"));
    const double tax = FieldDouble(rates, "LTAXVTOT") + FieldDouble(rates, "LTAXPTOT");
    if (!FieldTrue(rates, "LTAXHANDCH") || tax == 0) return;
    const bool buyerAgentPays = FieldTrue(rates, "LTAXPAP");
    // The cheque is given when the side acted for is the one that pays, otherwise it is received.
    // With a tax of 500 and LTAXPAP set, 'P' lists 500 as given and 'V' lists 500 as received from
    // the buyer's agent.
    if ((acting == 'P' && buyerAgentPays) || (acting == 'V' && !buyerAgentPays)) set.Given(other, tax, false);
    else set.Received(other, tax, "Commissioner of State Taxation");
}

// Takes off the sheet what would be received and handed straight on. It compares the values of
// both document fillers, so it runs after them. Numbers are compared as trimmed text, and two
// blank numbers also match, which just sets both sides to their blank form.
void CancelPassThroughDocuments(SettlementInstructions& w, std::set<std::string>& touched) {
    Writer set{w, touched};
    auto same = [&](const char* a, const char* b) { return TrimBoth(w.Value(a)) == TrimBoth(w.Value(b)); };
    if (same("GIVCTNUM", "RECCTNUM")) {
        set("GIVCTNUM", kVolumeFolioBlank);
        set("RECCTNUM", kVolumeFolioBlank);
        set("GIVCTNAME", "");
        set("RECCTNAME", "");
    }
    for (const char* document : {"DI1", "DI2", "WI"}) {
        const std::string giv = std::string("GIV") + document, rec = std::string("REC") + document;
        if (!same((giv + "NUM").c_str(), (rec + "NUM").c_str())) continue;
        for (const std::string& side : {giv, rec}) {
            set(side + "NUM", "");
            set(side + "NAME", "");
        }
    }
    if (same("GIVRTNUM", "RECRTNUM")) {
        set("GIVRTNUM", "0");
        set("RECRTNUM", "0");
        set("GIVRTNAME", "");
        set("RECRTNAME", "");
    }
    // Two ticks mean that the transfer comes in and goes out again, so both sides are cleared. Two
    // empty ticks take the same path and end as "F" with no names; a tick on one side only is
    // kept.
    if (w.Tick("GIVTRFLAG") == w.Tick("RECTRFLAG")) {
        set("GIVTRFLAG", "F");
        set("RECTRFLAG", "F");
        set("GIVTRNAME", "");
        set("RECTRNAME", "");
    }
}

// ---- loading -----------------------------------------------------------------------------------

namespace {

// The stored instruction fields as working values: texts without trailing blanks (a time's
// leading ones are its own), amounts and dates without blanks, logicals "T" or "F".
void ReadStored(DATA4* balance, SettlementInstructions& w) {
    for (const InstructionField& f : InstructionFields()) {
        if (f.kind == InstructionKind::Logical) w.SetTick(f.name, FieldTrue(balance, f.name));
        else if (f.kind == InstructionKind::Text) w.Set(f.name, FieldTextTrimmed(balance, f.name));
        else w.Set(f.name, TrimBoth(FieldText(balance, f.name)));
    }
    // SEARCHFLAG, PAYOUTFLAG and DATEASET are not in the field table, so the loop above does not
    // read them. DATEASET stays in its stored form.
    for (const char* name : {"SEARCHFLAG", "PAYOUTFLAG", "DATEASET", "PARTY1"})
        w.Set(name, FieldTextTrimmed(balance, name));
}

void WriteField(DATA4* balance, const char* name, InstructionKind kind, const CString& value) {
    switch (kind) {
        case InstructionKind::Amount: SetFieldDouble(balance, name, ParseAmount(value)); break;
        case InstructionKind::Logical: SetFieldTrue(balance, name, value.Left(1) == "T"); break;
        // Expects a date as the sheet shows it and turns it into the stored form, the reverse of
        // what loading does for display.
        case InstructionKind::Date: SetFieldText(balance, name, TextDateToDbf(value)); break;
        case InstructionKind::Text: SetFieldText(balance, name, value); break;
    }
}

// Serves the write during loading, where the working copy still holds dates as stored. A Date
// field is therefore written as plain text; WriteField's conversion is meant for the display dates
// of a saved sheet. A name outside the table also counts as text.
InstructionKind KindOf(const std::string& name) {
    if (name == "DATEASET") return InstructionKind::Text;  // copied as stored
    for (const InstructionField& f : InstructionFields())
        if (name == f.name) return f.kind == InstructionKind::Date ? InstructionKind::Text : f.kind;
    return InstructionKind::Text;
}

CString Replaced(const CString& stored, const CString& instead, bool slashIsBlank) {
    // A blank title number is stored as a slash between spaces and trims to "/", so for titles
    // that counts as blank too. Any other value comes back without its outer blanks.
    const CString trimmed = TrimBoth(stored);
    return trimmed.IsEmpty() || (slashIsBlank && trimmed == "/") ? instead : trimmed;
}

}  // namespace

int LoadSettlementInstructions(CSettlementDoc& doc, SettlementInstructions& sheet, bool fileHeld) {
    // Set again only on the last lines, so a load that stops early leaves a sheet that
    // SaveSettlementInstructions refuses.
    sheet.loadedAll = false;
    // The record numbers are kept in the sheet because saving goes back to the balance and conds
    // records by number, not by a new search.
    const struct {
        int table, index;
        long* record;
    } opens[] = {{kBalanceTable, kBalanceIndex, &sheet.balanceRecord},
                 {kCondsTable, kCondsIndex, &sheet.condsRecord},
                 {kPropsTable, kPropsIndex, &sheet.propsRecord},
                 {kRatesTable, kRatesIndex, &sheet.ratesRecord}};
    TableHandle tables[4];
    for (int i = 0; i < 4; ++i) {
        // A table that does not open gives 1, the same as a full load, and a record that is not
        // found gives 0. Only loadedAll tells a full load from a failed open.
        if (!OpenIndexedTable(doc, tables[i], opens[i].table, opens[i].index)) return 1;
        if (!balance_detail::SeekFile(doc, tables[i].get())) return 0;
        *opens[i].record = d4recNo(tables[i].get());
    }
    DATA4* balance = tables[0].get();
    DATA4* conds = tables[1].get();
    DATA4* props = tables[2].get();
    DATA4* rates = tables[3].get();

    SettlementInstructions w;
    ReadStored(balance, w);
    sheet.storedSearch = w.Value("SEARCHFLAG");
    // The fillers set DATEASET from the conds record and normally PARTY1. Once both are stored,
    // later loads skip this block and keep the lines as they were saved.
    if (w.Value("PARTY1").IsEmpty() || w.Value("DATEASET").IsEmpty()) {
        w.received = w.given = 0;
        // Written only under the file's hold and the record's lock; without the hold the pages
        // show the lines all the same.
        const bool write = fileHeld && d4lock(balance, d4recNo(balance)) == 0;
        // Sets the engine's error code back to 0, so that the failed lock does not carry over into
        // the table calls that follow.
        if (fileHeld && !write) error4set(d4code(balance), 0);
        // With the hold but without the lock the lines are not built at all, and both counters
        // stay 0.
        if (write || !fileHeld) {
            TableHandle company;
            // A company table that does not open does not end the load. The handle is closed and
            // the fillers test the pointer they get: no parties are listed, and names looked up by
            // code are empty.
            if (!OpenIndexedTable(doc, company, kCompanyTable, kCompanyIndex)) company.Close();
            std::set<std::string> touched;
            FillAttendingParties(doc, w, props, conds, company.get(), touched);
            FillReceivedDocumentsAndGivenCheques(doc, w, props, conds, rates, company.get(), touched);
            FillGivenDocumentsAndReceivedCheques(doc, w, props, conds, rates, company.get(), touched);
            CancelPassThroughDocuments(w, touched);
            if (write) {
                // Only the names the fillers touched are written, so the other fields of the
                // record keep their stored contents.
                for (const std::string& name : touched) WriteField(balance, name.c_str(), KindOf(name), w.Value(name.c_str()));
                d4unlock(balance);
                d4flush(balance);
            }
        }
        sheet.received = w.received;
        sheet.given = w.given;
    }

    // Page 1.
    sheet.settlement = FieldTextTrimmed(props, "VENDOR") + " - " + FieldTextTrimmed(props, "PURCHASER");
    sheet.propertyAddress = FieldTextTrimmed(props, "PROPADD");
    sheet.bookingDate = DbfDateToText(FieldTextTrimmed(conds, "DATEASET"));
    // The booking date decides for all three: without it, a stored place or time is not shown
    // either.
    if (sheet.bookingDate.IsEmpty()) {
        sheet.bookingPlace = kSettlementNotBooked;
        sheet.bookingTime = kNoBookingTime;
    } else {
        sheet.bookingTime = FieldTextTrimmed(conds, "STIMEASET") + " - " + FieldTextTrimmed(conds, "ETIMEASET");
        sheet.bookingPlace = FieldTextTrimmed(conds, "PLACEASET");
    }
    const CString buyersAgent = FieldTextTrimmed(props, "P_SETTCOMP");
    // The buyer's agent must be filled in before it is compared, since a blank code would
    // otherwise match a blank firm code.
    sheet.stampFirst = !buyersAgent.IsEmpty() && buyersAgent == TrimBoth(doc.GetFirmCode(false)) &&
                       !FieldTrue(rates, "STAMPPAID");
    // The sheet may come from an earlier load; clearing it keeps no old value. The copy also
    // changes dates from the stored to the display form, which the save expects.
    sheet.values.clear();
    for (const InstructionField& f : InstructionFields()) {
        CString value = w.Value(f.name);
        if (f.kind == InstructionKind::Date) value = DbfDateToText(value);
        sheet.Set(f.name, value);
    }
    for (const char* flag : {"SEARCHFLAG", "PAYOUTFLAG"}) sheet.Set(flag, w.Value(flag).Left(1));
    // Pages 2 and 3: the title and the first two mortgages from the file when blank.
    const CString volumeFolio = FieldTextTrimmed(props, "VOLFOLNUM");
    for (const char* side : {"REC", "GIV"}) {
        const std::string s(side);
        sheet.Set((s + "CTNUM").c_str(), Replaced(w.Value((s + "CTNUM").c_str()), volumeFolio, true));
        sheet.Set((s + "DI1NUM").c_str(),
                  Replaced(w.Value((s + "DI1NUM").c_str()), FieldTextTrimmed(conds, "MORT1NUMB"), false));
        sheet.Set((s + "DI2NUM").c_str(),
                  Replaced(w.Value((s + "DI2NUM").c_str()), FieldTextTrimmed(conds, "MORT2NUMB"), false));
    }
    // Shown as last saved, not added up from the lines; SaveSettlementInstructions computes them
    // again.
    for (const char* total : {"RECTOTAL", "RECTTOTAL", "GIVTOTAL", "GIVBTOTAL"})
        sheet.Set(total, FieldTextTrimmed(balance, total));
    sheet.loadedAll = true;
    return 1;
}

// ---- saving ------------------------------------------------------------------------------------

InstructionsSaveResult SaveSettlementInstructions(CSettlementDoc& doc, const SettlementInstructions& sheet) {
    if (!sheet.loadedAll) return InstructionsSaveResult::NotSaved;
    TableHandle conds, balance;
    // The conds record is opened and reached before anything is locked or written, because its
    // DATEASET is needed for the agenda after the save.
    if (OpenTable(doc, conds.Slot(), kCondsTable, 0) != 1) return InstructionsSaveResult::NotSaved;
    // A record that cannot be reached is not written over by whatever record is current.
    if (GoRecordChecked(conds.get(), sheet.condsRecord) != 0) return InstructionsSaveResult::NotSaved;
    if (OpenTable(doc, balance.Slot(), kBalanceTable, 0) != 1) return InstructionsSaveResult::NotSaved;
    if (GoRecordChecked(balance.get(), sheet.balanceRecord) != 0) return InstructionsSaveResult::NotSaved;
    DATA4* b = balance.get();
    // Taken before the loop below writes SEARCHFLAG, as the agenda step needs the previous letter.
    const CString storedSearch = FieldTextTrimmed(b, "SEARCHFLAG");
    if (d4lock(b, sheet.balanceRecord) != 0) {
        error4set(d4code(b), 0);
        return InstructionsSaveResult::InUse;
    }
    // Goes to the record once more now that the lock is held, before any field is set. If that
    // fails, the lock has to be released before leaving.
    if (d4go(b, sheet.balanceRecord) != r4success) {
        d4unlock(b);
        return InstructionsSaveResult::NotSaved;
    }
    for (const InstructionField& f : InstructionFields()) WriteField(b, f.name, f.kind, sheet.Value(f.name));
    for (const char* flag : {"SEARCHFLAG", "PAYOUTFLAG"}) {
        const CString letter = sheet.Value(flag).Left(1);
        // A cleared flag is stored as one space.
        SetFieldText(b, flag, letter.IsEmpty() ? CString(" ") : letter);
    }
    // Each side gets a full total and a total of the ticked lines. Receipts of 60000 ticked and
    // 40000 unticked store 100000 in RECTOTAL and 60000 in RECTTOTAL.
    double received = 0, banked = 0, given = 0, bankCheques = 0;
    for (int n = 1; n <= 4; ++n) {
        const double amount = ParseAmount(sheet.Value(Numbered("RECAMOUNT", n).c_str()));
        received += amount;
        if (sheet.Tick(Numbered("RECCHEQ", n).c_str())) banked += amount;
    }
    for (int n = 1; n <= 6; ++n) {
        const double amount = ParseAmount(sheet.Value(Numbered("GIVAMOUNT", n).c_str()));
        given += amount;
        if (sheet.Tick(Numbered("GIVCHEQ", n).c_str())) bankCheques += amount;
    }
    SetFieldDouble(b, "RECTOTAL", received);
    SetFieldDouble(b, "RECTTOTAL", banked);
    SetFieldDouble(b, "GIVTOTAL", given);
    SetFieldDouble(b, "GIVBTOTAL", bankCheques);
    d4unlock(b);
    // The caller's sheet is const, so a copy carries the letter that was in the record just before
    // this save. The agenda thus follows what the save really changed, even if the record was
    // altered after the sheet was loaded.
    SettlementInstructions previous = sheet;
    previous.storedSearch = storedSearch;
    UpdateSearchAgendaEntry(doc, previous, FieldTextTrimmed(conds.get(), "DATEASET"));
    return InstructionsSaveResult::Saved;
}

void UpdateSearchAgendaEntry(CSettlementDoc& doc, const SettlementInstructions& sheet, const CString& settlementDate) {
    TableHandle agenda;
    if (OpenTable(doc, agenda.Slot(), kAgendaTable, 0) != 1) return;
    // All three indexes are opened before any change, because an xBase index that is not open does
    // not follow records that are added. If one fails, the agenda is left as it is.
    for (int row : {21, 23, 22}) {
        INDEX4* index = nullptr;
        if (OpenIndex(doc, agenda.get(), &index, row) != 1) return;
    }
    DATA4* a = agenda.get();
    const CString date = DbfDateToText(settlementDate);
    const CString letter = TrimBoth(sheet.Value("SEARCHFLAG").Left(1));
    // Only a changed letter touches the agenda, so repeated saves do not add a second entry.
    if (letter == TrimBoth(sheet.storedSearch.Left(1))) return;

    const CString key = doc.GetCurrentRefNumKey();
    // Records of one file lie next to each other in key order, so the walk stops at the first
    // other REFNUM. The key is compared with its padding, as stored.
    for (int rc = d4seek(a, key); rc == r4success && !d4eof(a) && FieldText(a, "REFNUM") == key; rc = d4skip(a, 1)) {
        // MODE "7" is the mode this function gives its own entries, so the file's other agenda
        // entries stay. Deleted records need the test because deleting in xBase only marks a
        // record, which also lets the walk go on from it.
        if (d4deleted(a) || TrimBoth(FieldText(a, "MODE")) != "7") continue;
        const long record = d4recNo(a);
        if (d4lock(a, record) != 0) {
            error4set(d4code(a), 0);
            // An entry locked elsewhere is left in place and the walk goes on with the next one.
            continue;
        }
        d4delete(a);
        d4unlock(a);
    }
    // The old entry is gone by now. A cleared letter, or a file with no settlement date, ends here
    // without a new one.
    if (date.IsEmpty() || letter.IsEmpty()) return;
    // Appending takes a lock on the whole table; if it is refused, no entry is added.
    if (d4lockAll(a) != 0) {
        error4set(d4code(a), 0);
        return;
    }
    CString convey;
    TableHandle props;
    // The props record supplies only CONVEY. If it cannot be opened or found, the entry is still
    // added with that field blank.
    if (OpenIndexedTable(doc, props, kPropsTable, kPropsIndex) && balance_detail::SeekFile(doc, props.get()))
        convey = FieldTextTrimmed(props.get(), "CONVEY");
    if (AppendStartChecked(a, 0) == 0) {
        CString note;
        // "C" asks for a check search; any other letter that is not blank asks for a full one.
        note.Format(letter == "C" ? "Check Search Required for Settlement on  %s"
                                  : "Full Search Required for Settlement on  %s",
                    date.GetString());
        SetFieldText(a, "REFNUM", key);
        // DATE is the settlement date, so the entry falls on that day, while STRTDATE below is the
        // day of the save.
        SetFieldText(a, "DATE", TextDateToDbf(date));
        SetFieldText(a, "MODE", "7");
        SetFieldText(a, "STATUS", "");
        SetFieldText(a, "MODENOTE", note);
        SetFieldText(a, "CONVEY", convey);
        SetFieldText(a, "STRTDATE", TimeToDbfDate(win::nowSeconds()));
        AppendRecordChecked(a);
    }
    // Reached whether or not the append could start, so the table lock is released either way.
    d4unlock(a);
}
