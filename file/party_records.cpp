// The sellers and buyers of a settlement file: see party_records.h.
#include "file/party_records.h"

#include "core/date_text.h"
#include "core/db_connection.h"
#include "core/record_fields.h"
#include "core/settlement_doc.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "core/user_message.h"
#include "parties/third_party_record.h"
#include "platform/xbase/xbase.h"

#include <algorithm>
#include <string>

namespace file {

// Reads and writes the party records that hang on one settlement file by REFNUM, opening the
// side's table anew for each operation. Selections go through FileQuery and Query, which hand back
// record numbers that the callers then visit with d4go. Writers take their lock first, fill the
// record buffer and learn from UnlockAfterWrite whether the write succeeded. A PartyList from
// ListParties comes before the larger edits: AddClientParty searches it for the client code and
// CreateMainParty takes the present main record from it. The database engine is shared through the
// document, which is why its error code is reset along the way.
const char kCreateMainQuestion[] = "Do you wish to create the Main party from these entries?";
const char kKeepMainQuestion[] =
    "You already have an entry designated as Main.\nDo you wish to keep the current main and update the parties?";

namespace {

constexpr int kClientsTable = 104;
constexpr int kClientsIndex = 52;
constexpr int kCondsIndex = 10;
constexpr int kPropsIndex = 11;

// The side table with its REFNUM index; false (closed) when either does not open.
bool OpenSide(CSettlementDoc& doc, PartySide side, TableHandle& table) {
    if (OpenTable(doc, table.Slot(), PartyTableOf(side), 0) != 1) {
        table.Close();
        return false;
    }
    INDEX4* index = nullptr;
    // A return of 1 is success for both opens. The table is closed again when the index fails, so
    // a caller that gets false holds no half-opened side.
    if (OpenIndex(doc, table.get(), &index, PartyIndexRowOf(side)) != 1) {
        table.Close();
        return false;
    }
    return true;
}

// CodeBase keeps its last error in the engine and refuses later calls while it is set. Resetting
// it to 0 keeps one failed open, seek or lock from spoiling the next operation on the same
// document.
void ClearError(CSettlementDoc& doc) {
    if (doc.m_engine) error4set(doc.m_engine, 0);
}

std::string Quoted(const CString& text) { return xbase::quoteLiteral(std::string(static_cast<const char*>(text))); }

// The record numbers the query selects, in ORDERNUM order.
std::vector<long> Query(DATA4* table, const std::string& query) {
    // The numbers are gathered before any caller works on the records. Callers can then move the
    // table, lock and write without disturbing the relation's own walk through it. A relation,
    // query or sort that fails gives an empty list, so callers see it as no parties.
    std::vector<long> records;
    RELATE4* relation = relate4init(table);
    if (!relation) return records;
    if (relate4querySet(relation, query.c_str()) == 0 && relate4sortSet(relation, "ORDERNUM") == 0)
        for (int rc = relate4top(relation); rc == r4success; rc = relate4skip(relation, 1))
            records.push_back(d4recNo(table));
    // The 0 frees the relation but leaves the table open, because the caller's handle still owns
    // it.
    relate4free(relation, 0);
    return records;
}

// The extra condition goes between the key and the deleted test, so it must bring its own leading
// operator. With " .AND. .NOT. FLAG" the result is REFNUM = key .AND. .NOT. FLAG .AND. .NOT.
// DELETED(), which selects the parties without the main one.
std::string FileQuery(const CString& key, const char* more = "") {
    return "REFNUM = " + Quoted(key) + more + " .AND. .NOT. DELETED()";
}

CString NameOf(const PartyRecord& p) { return MainPartyPiece(p.name, p.company, p.acn, p.capacity); }

// The address fields of one period by their stored names.
struct AddressFields {
    const char* lines[3];
    const char* telHome;
    const char* parts[9];  // unit type .. postcode
};
// The nine part names must stand in the same order as the members in PartsOf, since reading and
// writing pair them by position alone. A name moved here without its partner would store, say, the
// suburb under STATE.
constexpr AddressFields kPrior = {{"B_ADD1", "B_ADD2", "B_ADD3"},
                                  "B_TELHOME",
                                  {"UCATEGORY", "UNITNUM", "STREETNUM", "STREETNAME", "STREETTYPE", "SUBURB", "STATE",
                                   "COUNTRY", "PCODE"}};
constexpr AddressFields kAfter = {{"A_ADD1", "A_ADD2", "A_ADD3"},
                                  "A_TELHOME",
                                  {"OCATEGORY", "O_UNITNUM", "O_STRTNUM", "O_STRTNME", "O_STRTTYP", "O_SUBURB",
                                   "O_STATE", "O_COUNTRY", "O_PCODE"}};

CString* PartsOf(PartyAddress& a, int i) {
    // Valid indexes are 0 to 8, matching AddressFields::parts. The pointers lead into the caller's
    // address, so the same table serves reading into it and writing from it.
    CString* parts[] = {&a.unitType, &a.unitNumber, &a.streetNumber, &a.streetName, &a.streetType,
                        &a.suburb,   &a.state,      &a.country,      &a.postcode};
    return parts[i];
}

void ReadAddress(DATA4* t, const AddressFields& f, PartyAddress& a) {
    for (int i = 0; i < 3; ++i) a.lines[i] = FieldTextTrimmed(t, f.lines[i]);
    a.telHome = FieldTextTrimmed(t, f.telHome);
    for (int i = 0; i < 9; ++i) *PartsOf(a, i) = FieldTextTrimmed(t, f.parts[i]);
    // The mark depends on the parts just read, so this must stay after the loop. A plain address
    // whose first line says PO BOX is left unmarked.
    a.poBox = IsStructuredAddress(a) && IsPoBoxAddressLine(a.lines[0]);
}

void WriteAddress(DATA4* t, const AddressFields& f, const PartyAddress& a, bool structuredShown,
                  const CString* loaded) {
    CString lines[3];
    // The stored lines come from ComposeAddressLines and not straight from the address, so a
    // structured entry also leaves readable text in the plain line fields.
    ComposeAddressLines(a, structuredShown, lines, loaded);
    for (int i = 0; i < 3; ++i) SetFieldText(t, f.lines[i], lines[i]);
    SetFieldText(t, f.telHome, a.telHome);
}

// The address is taken by value because PartsOf hands out non-const pointers.
void WriteParts(DATA4* t, const AddressFields& f, PartyAddress a) {
    for (int i = 0; i < 9; ++i) SetFieldText(t, f.parts[i], *PartsOf(a, i));
}

CString Today() {
    // Eight digits in the form yyyymmdd and a closing zero. This is the form of the table's date
    // fields, so the text can be stored in LASTDATE and compared with DATEASET.
    char today[9] = {};
    date4today(today);
    return CString(today, 8);
}

}  // namespace

int PartyTableOf(PartySide side) { return side == PartySide::Buyers ? kPurchTable : kVendorTable; }
int PartyIndexRowOf(PartySide side) { return side == PartySide::Buyers ? 13 : 20; }
const char* PartySideWord(PartySide side) { return side == PartySide::Buyers ? "Buyer" : "Seller"; }

CString CompanyMixOf(int companies, int individuals) {
    // With 0 and 0 there is nothing to judge. Otherwise 0 companies and 2 individuals give "N", 2
    // and 0 give "Y", and 1 and 1 give "B".
    if (companies == 0 && individuals == 0) return "";
    if (companies == 0) return "N";
    return individuals == 0 ? "Y" : "B";
}

PartyList ListParties(CSettlementDoc& doc, PartySide side) {
    PartyList list;
    TableHandle clients, table;
    // The clients table is needed for the identity dates, so the listing comes back empty when
    // that table does not open, even if the side's own table would.
    if (!OpenIndexedTable(doc, clients, kClientsTable, kClientsIndex) || !OpenSide(doc, side, table)) {
        ClearError(doc);
        return list;
    }
    const std::vector<long> records = Query(table.get(), FileQuery(doc.GetCurrentRefNumKey()));
    int companies = 0, individuals = 0;
    for (long record : records) {
        DATA4* t = table.get();
        if (d4go(t, record) != 0) continue;
        PartyRow row;
        row.record = record;
        row.order = FieldInt(t, "ORDERNUM");
        row.main = FieldTrue(t, "FLAG");
        if (row.main) list.mainRecord = record;
        // The main party repeats the others, so it is left out of the count unless it is the
        // side's sole record. Two individuals and their main party make three records but count as
        // 0 companies and 2 individuals, which gives "N".
        if (!row.main || records.size() == 1) (FieldTrue(t, "COMPFLAG") ? companies : individuals)++;
        row.clientCode = TrimBoth(FieldText(t, "CLIENTCODE"));
        if (!row.clientCode.IsEmpty()) {
            d4top(clients.get());
            // The seek needs the code padded by PadCode, while the row keeps it trimmed for the
            // comparison in AddClientParty. A code that is not found leaves the date empty.
            if (d4seek(clients.get(), parties::PadCode(row.clientCode)) == r4success)
                row.idDate = DbfDateToText(FieldTextTrimmed(clients.get(), "CIVDATE"));
        }
        row.phone = FieldTextTrimmed(t, "TELBUSI");
        if (row.phone.IsEmpty()) row.phone = FieldTextTrimmed(t, "TELMOBI");
        if (row.phone.IsEmpty()) row.phone = FieldTextTrimmed(t, "B_TELHOME");
        row.name = FieldTextTrimmed(t, "NAME");
        const CString capacity = FieldTextTrimmed(t, "CAPACITY");
        if (!capacity.IsEmpty()) row.name += " " + capacity;
        list.rows.push_back(row);
        // The rows arrive in ORDERNUM order, so this is the lowest numbered party. A main party
        // built by CreateMainParty has number 0 and comes ahead of parties numbered from 1.
        if (list.rows.size() == 1) list.firstRecord = record;
    }
    list.companyMix = CompanyMixOf(companies, individuals);
    ClearError(doc);
    return list;
}

bool IsStructuredAddress(const PartyAddress& a) {
    // Unit type, unit number and street number do not count. An address holding just street number
    // "12" is still treated as plain.
    return !(TrimBoth(a.streetType).IsEmpty() && TrimBoth(a.state).IsEmpty() && TrimBoth(a.streetName).IsEmpty() &&
             TrimBoth(a.suburb).IsEmpty() && TrimBoth(a.country).IsEmpty() && TrimBoth(a.postcode).IsEmpty());
}

bool IsPoBoxAddressLine(const CString& line1) {
    CString t = line1;
    t.TrimLeft();
    t.MakeUpper();
    return t.Left(6) == "PO BOX" || t.Left(7) == "P O BOX";
}

void ComposeAddressLines(const PartyAddress& a, bool structuredShown, CString out[3], const CString* loadedLines) {
    if (!structuredShown) {
        for (int i = 0; i < 3; ++i) out[i] = a.lines[i];
        return;
    }
    if (!IsStructuredAddress(a)) {
        // Nothing was entered in the structured boxes, so the lines the record had when loaded are
        // put back. Without this, opening and saving an old plain address in structured view would
        // wipe it.
        for (int i = 0; i < 3; ++i) out[i] = loadedLines ? loadedLines[i] : CString();
        return;
    }
    if (a.poBox) {
        out[0] = a.lines[0];
    } else {
        out[0].Empty();
        // A unit type without a number is left out of the line. Number "3" with no type, street
        // number "12", name "Smith" and type "Street" give "3, 12 Smith Street ".
        if (!a.unitNumber.IsEmpty())
            out[0] = a.unitType.IsEmpty() ? a.unitNumber + ", " : a.unitType + " " + a.unitNumber + ", ";
        out[0] += a.streetNumber + " " + a.streetName + " " + a.streetType + " ";
    }
    // The blanks are added whether or not the parts are filled, so suburb "Perth" with no state
    // and postcode "6000" gives two blanks between them.
    out[1] = a.suburb + " " + a.state + " " + a.postcode;
    out[2].Empty();
}

void ReadPartyRecord(DATA4* t, PartyRecord& p) {
    p.name = FieldTextTrimmed(t, "NAME");
    p.order = FieldInt(t, "ORDERNUM");
    p.main = FieldTrue(t, "FLAG");
    p.greeting = FieldTextTrimmed(t, "GREETING");
    p.postalName = FieldTextTrimmed(t, "SENDNAME");
    ReadAddress(t, kPrior, p.prior);
    ReadAddress(t, kAfter, p.after);
    p.telBusiness = FieldTextTrimmed(t, "TELBUSI");
    p.fax = FieldTextTrimmed(t, "TELFAX");
    p.pager = FieldTextTrimmed(t, "TELPAGE");
    p.mobile = FieldTextTrimmed(t, "TELMOBI");
    p.company = FieldTrue(t, "COMPFLAG");
    // Values outside the list are pulled to its nearest end, so a stored 7 reads as 3 and a
    // negative number as 0. SaveParty applies the same limits when writing.
    p.companyType = std::clamp(FieldInt(t, "COMPTYPE"), 0, 3);
    p.acn = FieldTextTrimmed(t, "COMPACN");
    p.email = FieldTextTrimmed(t, "EMAIL");
    p.abn = FieldTextTrimmed(t, "ABN");
    p.line1 = FieldTextTrimmed(t, "LINE1");
    p.line2 = FieldTextTrimmed(t, "LINE2");
    const CString title = FieldTextTrimmed(t, "TITLETYPE");
    p.titleType = title.IsEmpty() || title == "0" ? 0 : title == "1" ? 1 : title == "2" ? 2 : 3;
    p.clientCode = FieldTextTrimmed(t, "CLIENTCODE");
    p.capacity = FieldTextTrimmed(t, "CAPACITY");
}

bool LoadParty(CSettlementDoc& doc, PartySide side, long record, PartyRecord& party) {
    TableHandle table;
    // The record number alone finds the party, so no index is opened here. The tests run left to
    // right: the table is opened only for a positive number and read only once it is open. On
    // failure the caller's party is left as it was.
    if (record <= 0 || OpenTable(doc, table.Slot(), PartyTableOf(side), 0) != 1 || d4go(table.get(), record) != 0) {
        ClearError(doc);
        return false;
    }
    party = PartyRecord();
    ReadPartyRecord(table.get(), party);
    return true;
}

PartyWrite SaveParty(CSettlementDoc& doc, PartySide side, long& record, const PartyRecord& p,
                     const PartyLayout& layout) {
    if (!doc.GetFileLockHolder().IsEmpty()) return PartyWrite::HeldByOther;
    TableHandle table, clients;
    if (!OpenSide(doc, side, table) || !OpenIndexedTable(doc, clients, kClientsTable, kClientsIndex)) {
        ClearError(doc);
        return PartyWrite::NotOpen;
    }
    DATA4* t = table.get();
    // The value -2 asks for a new party. An empty record carrying just the file's REFNUM is
    // appended and released first, and the code then falls through to the ordinary write, so new
    // and existing parties get their fields from the same lines.
    if (record == -2) {
        ConnectDatabaseServer(doc);
        if (d4lockAll(t) != 0) {
            ClearError(doc);
            return PartyWrite::Locked;
        }
        bool appended = false;
        if (AppendStartChecked(t, 0) == 0) {
            d4blank(t);
            SetFieldText(t, "REFNUM", doc.GetCurrentRefNumKey());
            appended = AppendRecordChecked(t) == 0;
        }
        if (appended) appended = FlushRecordChecked(t) == 0;
        const long made = appended ? d4recNo(t) : 0;
        // The new party is written at the unlock of the table.
        const bool unlocked = UnlockAfterWrite(t, !appended) == 0;
        ClearError(doc);
        if (!appended) return PartyWrite::NotOpen;
        if (!unlocked) return PartyWrite::Failed;
        // The caller's number changes only after the append is unlocked without error; until then
        // it stays -2 and another attempt appends afresh. If the record lock below is refused, the
        // number already names the new record, so another attempt fills it and does not add a
        // second one.
        record = made;
    }
    if (record < 0 || d4go(t, record) != 0) {
        ClearError(doc);
        return PartyWrite::NotOpen;
    }
    // From here a single record is locked, so other stations can go on working with the rest of
    // the table.
    if (d4lock(t, record) != 0) {
        ClearError(doc);
        return PartyWrite::Locked;
    }
    SetFieldText(t, "NAME", p.name);
    SetFieldInt(t, "ORDERNUM", p.order);
    SetFieldTrue(t, "FLAG", p.main);
    SetFieldText(t, "GREETING", p.greeting);
    SetFieldText(t, "SENDNAME", p.postalName);
    // The layout decides how the three plain lines are made. The structured parts are stored
    // further down in any case, so both forms of the address are written on each save.
    WriteAddress(t, kPrior, p.prior, layout.priorStructured, layout.loadedPrior);
    WriteAddress(t, kAfter, p.after, layout.afterStructured, layout.loadedAfter);
    SetFieldText(t, "TELBUSI", p.telBusiness);
    SetFieldText(t, "TELFAX", p.fax);
    SetFieldText(t, "TELPAGE", p.pager);
    SetFieldText(t, "TELMOBI", p.mobile);
    SetFieldTrue(t, "COMPFLAG", p.company);
    SetFieldInt(t, "COMPTYPE", std::clamp(p.companyType, 0, 3));
    SetFieldText(t, "COMPACN", p.acn);
    SetFieldText(t, "EMAIL", p.email);
    SetFieldText(t, "ABN", p.abn);
    SetFieldText(t, "LINE1", p.line1);
    SetFieldText(t, "LINE2", p.line2);
    CString title;
    title.Format("%d", std::clamp(p.titleType, 0, 3));
    SetFieldText(t, "TITLETYPE", title);
    SetFieldText(t, "CLIENTCODE", p.clientCode);
    SetFieldText(t, "CAPACITY", p.capacity);
    WriteParts(t, kPrior, p.prior);
    WriteParts(t, kAfter, p.after);
    const bool unlocked = UnlockAfterWrite(t) == 0;  // writes the record
    ClearError(doc);
    return unlocked ? PartyWrite::Written : PartyWrite::Failed;
}

CString GivenNameFirst(const CString& name) {
    // Only the first comma splits the name. What follows it is trimmed and moved to the front;
    // what precedes it is kept as it stands.
    const int comma = name.Find(',');
    if (comma < 0) return name;
    return TrimBoth(name.Mid(comma + 1)) + " " + name.Left(comma);
}

ClientAddResult AddClientParty(CSettlementDoc& doc, PartySide side, const CString& clientCode,
                               const PartyList& listed, bool givenNameFirst) {
    ClientAddResult result;
    const CString code = TrimBoth(clientCode);
    // The check runs against the rows the page has listed and comes before any table is opened, so
    // a repeated client costs no lock. Row codes were trimmed by ListParties, hence the trimmed
    // code here.
    for (const PartyRow& row : listed.rows)
        if (row.clientCode == code) {
            ShowMessageBox("This client has already been entered");
            result.outcome = ClientAdd::AlreadyEntered;
            return result;
        }
    ConnectDatabaseServer(doc);
    TableHandle table;
    if (!OpenSide(doc, side, table)) {
        ClearError(doc);
        return result;
    }
    DATA4* t = table.get();
    if (d4lockAll(t) != 0) {
        ClearError(doc);
        result.outcome = ClientAdd::Locked;
        return result;
    }
    const CString key = doc.GetCurrentRefNumKey();
    // Under the table's lock, so that two stations adding at once do not share a number.
    int highest = 0;
    // The main party is left out of the search for the highest number. Parties numbered 1, 2 and 4
    // give the new one 5, and a side without parties starts at 1.
    for (long r : Query(t, FileQuery(key, " .AND. .NOT. FLAG")))
        if (d4go(t, r) == 0) highest = std::max(highest, FieldInt(t, "ORDERNUM"));
    result.order = highest + 1;

    if (AppendStartChecked(t, 0) != 0) {
        d4unlock(t);
        ClearError(doc);
        return result;
    }
    d4blank(t);
    SetFieldText(t, "REFNUM", key);
    SetFieldText(t, "CLIENTCODE", code);
    SetFieldInt(t, "ORDERNUM", result.order);
    TableHandle clients;
    const bool clientsOpen = OpenIndexedTable(doc, clients, kClientsTable, kClientsIndex);
    DATA4* c = clients.get();
    // When the clients table does not open or lacks the code, the party is still appended, with
    // the file key, the code and its order number.
    if (clientsOpen && d4seek(c, parties::PadCode(code)) == r4success) {
        SetFieldTrue(t, "FLAG", false);
        CString name = FieldTextTrimmed(c, "NAME");
        const bool individual = FieldTrue(c, "INDIVIFLAG");
        if (individual && givenNameFirst) name = GivenNameFirst(name);
        SetFieldTrue(t, "COMPFLAG", !individual);
        SetFieldText(t, "NAME", individual ? name : FieldText(c, "NAME"));
        // Each pair names the client's field first and the party's second. The client's one
        // address goes into the prior period fields; the after period stays blank.
        const char* const copied[][2] = {
            {"GREETING", "GREETING"}, {"SENDNAME", "SENDNAME"},     {"ADD1", "B_ADD1"},         {"ADD2", "B_ADD2"},
            {"ADD3", "B_ADD3"},       {"TEL", "B_TELHOME"},         {"FAX", "TELFAX"},          {"TELBUSI", "TELBUSI"},
            {"ACN", "COMPACN"},       {"EMAIL", "EMAIL"},           {"ABN", "ABN"},             {"TELMOBI", "TELMOBI"},
            {"UCATEGORY", "UCATEGORY"}, {"UNITNUM", "UNITNUM"},     {"STREETNUM", "STREETNUM"},
            {"STREETNAME", "STREETNAME"}, {"STREETTYPE", "STREETTYPE"}, {"SUBURB", "SUBURB"}, {"STATE", "STATE"},
            {"COUNTRY", "COUNTRY"},   {"PCODE", "PCODE"},
        };
        for (const auto& [from, to] : copied) SetFieldText(t, to, FieldTextTrimmed(c, from));
        SetFieldInt(t, "COMPTYPE", FieldInt(c, "COMPTYPE"));
        CString notes;
        if (FIELD4* f = FindField(c, "NOTES")) notes = f4memoStr(f);
        if (!notes.IsEmpty()) {
            // The notes are cut into two pieces of 50 characters. Notes of 120 characters fill
            // LINE1 with the first 50 and LINE2 with the next 50, and the last 20 are not carried
            // over.
            SetFieldText(t, "LINE1", notes.Left(50));
            if (notes.GetLength() > 50) SetFieldText(t, "LINE2", notes.Mid(50, 50));
        }
    }
    const bool appended = AppendRecordChecked(t) == 0;
    // The number is read before the unlock, while the table still stands on the appended record.
    result.record = appended ? d4recNo(t) : 0;
    // The party is written at the unlock of the table.
    if (UnlockAfterWrite(t, !appended) != 0) {
        ClearError(doc);
        result.record = 0;
        result.outcome = ClientAdd::Failed;
        return result;
    }
    if (d4flush(t) != 0) {
        ClearError(doc);
        ShowMessageBox("Error flushing contents to disk");
    }
    // The stamp is an extra: a refused lock on the clients table skips it and leaves the outcome
    // alone. The client is sought again once the lock is held, and a code that is no longer found
    // is passed over.
    if (clientsOpen && result.record > 0 && d4lockAll(c) == 0) {
        d4top(c);
        if (d4seek(c, parties::PadCode(code)) == r4success) {
            SetFieldText(c, "LASTUSER", doc.GetUserName(false));
            SetFieldText(c, "LASTDATE", Today());
        }
        UnlockAfterWrite(c);
    }
    ClearError(doc);
    result.outcome = appended ? ClientAdd::Added : ClientAdd::NotOpen;
    return result;
}

PartyWrite DeleteParty(CSettlementDoc& doc, PartySide side, long record) {
    if (!doc.GetFileLockHolder().IsEmpty()) return PartyWrite::HeldByOther;
    TableHandle table;
    // The record number is tested before d4go, and the file lock comes after the table is
    // positioned, so d4delete marks exactly this record.
    if (!OpenSide(doc, side, table) || record <= 0 || d4go(table.get(), record) != 0) {
        ClearError(doc);
        return PartyWrite::NotOpen;
    }
    if (d4lockFile(table.get()) != 0) {
        ClearError(doc);
        return PartyWrite::Locked;
    }
    d4delete(table.get());
    const bool unlocked = UnlockAfterWrite(table.get()) == 0;
    ClearError(doc);
    return unlocked ? PartyWrite::Written : PartyWrite::Failed;
}

CString MainPartyPiece(const CString& name, bool company, const CString& acn, const CString& capacity) {
    CString piece = TrimBoth(name);
    // The A.C.N. is used only together with the company mark, so a number left over on an
    // individual does not show. Name "Smith", no company, capacity "as Trustee" gives "Smith as
    // Trustee".
    if (company && !TrimBoth(acn).IsEmpty()) piece += " (ACN: " + TrimBoth(acn) + ")";
    if (!TrimBoth(capacity).IsEmpty()) piece += " " + TrimBoth(capacity);
    return piece;
}

void CreateMainParty(CSettlementDoc& doc, PartySide side, const PartyList& listed, int greetingStyle,
                     const AskYesNo& ask) {
    if (listed.rows.empty()) return;
    // With a single row no question is asked and the code goes on to the count further down, which
    // stops unless at least two records remain.
    if (listed.rows.size() > 1 && !ask(kCreateMainQuestion)) return;
    TableHandle table;
    if (!OpenSide(doc, side, table)) {
        ClearError(doc);
        return;
    }
    DATA4* t = table.get();
    const CString key = doc.GetCurrentRefNumKey();
    // Joins the pieces of the selected parties with " & " in ORDERNUM order, so "Smith" and
    // "Jones" give "Smith & Jones". The postal names are gathered in the same pass when a target
    // is given; a party that cannot be read is left out of both.
    auto joined = [&](const std::string& query, CString* postalNames) {
        CString names;
        for (long r : Query(t, query)) {
            if (d4go(t, r) != 0) continue;
            PartyRecord p;
            ReadPartyRecord(t, p);
            if (!names.IsEmpty()) names += " & ";
            names += NameOf(p);
            if (postalNames) {
                if (!postalNames->IsEmpty()) *postalNames += " & ";
                *postalNames += p.postalName;
            }
        }
        return names;
    };
    if (listed.mainRecord > 0) {
        // Yes keeps the main record and rewrites its NAME alone from the parties without FLAG;
        // greeting, postal name and address stay as they are. No marks the old main deleted and
        // lets a new one be built below.
        if (ask(kKeepMainQuestion)) {
            const CString names = joined(FileQuery(key, " .AND. .NOT. FLAG"), nullptr);
            if (d4go(t, listed.mainRecord) == 0 && d4lock(t, listed.mainRecord) == 0) {
                SetFieldText(t, "NAME", names);
                UnlockAfterWrite(t);
            }
            ClearError(doc);
            return;
        }
        // The old main is marked deleted before the queries below run. Their .NOT. DELETED()
        // condition then keeps its joined name from being joined once more into the new one.
        if (d4go(t, listed.mainRecord) == 0 && d4lockFile(t) == 0) {
            d4delete(t);
            if (UnlockAfterWrite(t) != 0) {
                ClearError(doc);
                return;
            }
        }
        ClearError(doc);
    }
    CString postalNames;
    const std::vector<long> all = Query(t, FileQuery(key));
    if (all.size() < 2) return;  // a lone party is its own main party
    const CString names = joined(FileQuery(key), &postalNames);
    if (d4lockAll(t) != 0) {
        ClearError(doc);
        return;
    }
    // The first party's whole record is the new main party's start.
    std::vector<CString> first;
    // All field values are copied out as text before the append begins, because d4blank clears the
    // record buffer they are read from. Memo fields need f4memoStr, since f4str would not return
    // their text.
    const int fields = d4numFields(t);
    if (d4go(t, all.front()) == 0)
        for (int i = 1; i <= fields; ++i) {
            FIELD4* f = d4fieldJ(t, i);
            first.push_back(f4type(f) == 'M' ? CString(f4memoStr(f)) : CString(f4str(f)));
        }
    if (!first.empty() && AppendStartChecked(t, 0) == 0) {
        d4blank(t);
        for (int i = 1; i <= fields; ++i) {
            FIELD4* f = d4fieldJ(t, i);
            // Fields are numbered from 1 and the copies from 0, hence i - 1. f4memoAssignN takes
            // memo and ordinary fields alike, so one call serves both.
            f4memoAssignN(f, first[i - 1], unsigned(first[i - 1].GetLength()));
        }
        SetFieldText(t, "NAME", names);
        SetFieldTrue(t, "FLAG", true);
        // The main party stands for no single client. With an empty code it is not matched by
        // SpreadClientDetails, which would otherwise replace the joined name with one client's
        // name.
        SetFieldText(t, "CLIENTCODE", "");
        SetFieldText(t, "CAPACITY", "");
        // Zero sorts the main party ahead of the others, which AddClientParty numbers from 1.
        SetFieldInt(t, "ORDERNUM", 0);
        SetFieldText(t, "GREETING", ProperCaseName(BuildSalutation(greetingStyle, names, ""), false));
        SetFieldText(t, "SENDNAME", postalNames);
        const int rc = AppendRecordChecked(t);
        UnlockAfterWrite(t, rc != 0);
        ClearError(doc);
        return;
    }
    // Reached when the first party could not be read or the append could not start. Nothing was
    // written, so the table lock is simply released.
    d4unlock(t);
    ClearError(doc);
}

int SpreadClientDetails(CSettlementDoc& doc, const parties::ThirdPartyRecord& client, bool givenNameFirst) {
    TableHandle conds;
    if (!OpenIndexedTable(doc, conds, kCondsTable, kCondsIndex)) {
        ClearError(doc);
        return 0;
    }
    const CString today = Today();
    const CString code = TrimBoth(client.code);
    int written = 0;
    for (PartySide side : {PartySide::Buyers, PartySide::Sellers}) {
        TableHandle table;
        // An empty code, once padded, would match every party entered without a client, main
        // parties included, so nothing is searched for it.
        if (code.IsEmpty() || !OpenSide(doc, side, table)) continue;
        DATA4* t = table.get();
        CString padded = code;
        // The literal is padded to the width of the CLIENTCODE field so that it is compared over
        // the whole field. In a field of width 8 the code "AB1" gets five blanks.
        if (FIELD4* f = FindField(t, "CLIENTCODE")) padded.Format("%-*s", int(f4len(f)), static_cast<const char*>(code));
        const std::string query = "CLIENTCODE = " + Quoted(padded) + " .AND. .NOT. DELETED()";
        for (long r : Query(t, query)) {
            if (d4go(t, r) != 0) continue;
            d4top(conds.get());
            // The party's own REFNUM leads to the conds record of its file, whose dates decide
            // whether the file is still open.
            if (d4seek(conds.get(), FieldText(t, "REFNUM")) != r4success) continue;
            if (!FieldTextTrimmed(conds.get(), "DATECANC").IsEmpty()) continue;
            const CString booked = FieldTextTrimmed(conds.get(), "DATEASET");
            // Both dates are yyyymmdd text, so comparing the text compares the days. A settlement
            // booked for today still gets the new details, one from yesterday does not, and a file
            // without a date counts as open.
            if (!booked.IsEmpty() && booked.Compare(today) < 0) continue;
            if (d4lock(t, r) != 0) {
                ClearError(doc);
                continue;
            }
            // The swap applies to individuals alone, as in AddClientParty; a comma in a company's
            // name is left where it is.
            const CString name = client.isIndividual && givenNameFirst ? GivenNameFirst(client.name) : client.name;
            SetFieldText(t, "NAME", name);
            SetFieldText(t, "GREETING", client.greeting);
            SetFieldText(t, "SENDNAME", client.postalName);
            SetFieldText(t, "B_ADD1", client.postal[0]);
            SetFieldText(t, "B_ADD2", client.postal[1]);
            SetFieldText(t, "B_ADD3", client.postal[2]);
            SetFieldText(t, "B_TELHOME", client.tel);
            SetFieldText(t, "TELFAX", client.fax);
            SetFieldText(t, "TELBUSI", client.businessPhone);
            SetFieldTrue(t, "COMPFLAG", !client.isIndividual);
            SetFieldText(t, "COMPACN", client.acn);
            SetFieldText(t, "EMAIL", client.email);
            SetFieldText(t, "ABN", client.abn);
            SetFieldText(t, "TELMOBI", client.mobile);
            SetFieldInt(t, "COMPTYPE", client.companyType);
            SetFieldText(t, "UCATEGORY", client.unitType);
            SetFieldText(t, "UNITNUM", client.unitNumber);
            SetFieldText(t, "STREETNUM", client.streetNumber);
            SetFieldText(t, "STREETNAME", client.streetName);
            SetFieldText(t, "STREETTYPE", client.streetType);
            SetFieldText(t, "SUBURB", client.suburb);
            SetFieldText(t, "STATE", client.state);
            SetFieldText(t, "COUNTRY", client.country);
            SetFieldText(t, "PCODE", client.postcode);
            // A party is counted once its unlock, which carries out the write, reports no error.
            // The returned number can therefore be lower than the number of matching parties.
            if (UnlockAfterWrite(t) == 0) ++written;
            ClearError(doc);
        }
    }
    ClearError(doc);
    return written;
}

bool FileKeepsGivenNameFirst(CSettlementDoc& doc) {
    TableHandle props;
    if (!OpenIndexedTable(doc, props, kPropsTable, kPropsIndex)) {
        ClearError(doc);
        return false;
    }
    const bool found = d4seek(props.get(), doc.GetCurrentRefNumKey()) == r4success;
    // The test isolates one bit: PFLAGS 6 holds it (6 & 4 is 4) and PFLAGS 3 does not (3 & 4 is
    // 0). A file without a props record gives false.
    return found && (FieldInt(props.get(), "PFLAGS") & kGivenNameFirstFlag) != 0;
}

}  // namespace file
