// The property details and the sheet's OK: see property_details.h.
#include "file/property_details.h"

#include "core/current_file.h"
#include "core/date_text.h"
#include "core/db_connection.h"
#include "core/installation.h"
#include "core/notes_memo.h"
#include "core/record_fields.h"
#include "core/reference_settings.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "core/user_message.h"
#include "file/calc_services.h"
#include "file/reference_numbers.h"
#include "file/settlement_file_records.h"
#include "platform/win/clock.h"
#include "platform/xbase/xbase.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <initializer_list>

namespace {

// Loads the property sheet from the props record and carries out its OK, for a new file or an
// edited one. RunPropertyDetailsOk checks the entries, queues and takes all locks together, and
// writes inside one transaction, so the file's tables change together or not at all. The creating
// side appends its records through EntriesOf and AppendNewFileRecords; the editing side goes
// through WriteEditedProps and WriteEditedAddress. After the commit the tables are closed and the
// settlement is recalculated. The remaining functions give the sheet its choices and checks:
// conveyancers, address line, reference numbers and postcodes.
constexpr int kSettmiscTable = 10;
constexpr int kTrustaccTable = 50;
constexpr int kPostcodeTable = 112;
constexpr int kRepListTable = 35;
constexpr int kRepCodeIndex = 16;

constexpr int kCondsRefIndex = 10;
constexpr int kPropsRefIndex = 11;
constexpr int kRatesRefIndex = 15;
constexpr int kBalanceRefIndex = 9;
constexpr int kLedgersRefIndex = 24;
constexpr int kAgendaConveyIndex = 23;
constexpr int kAgendaRefIndex = 22;
constexpr int kSearchCodeIndex = 7;
constexpr int kSearchNumberIndex = 8;
constexpr int kPostcodeSuburbIndex = 55;

// ContactBytes writes the part mark after each of a contact's three texts and the end mark after
// the contact; ParseContactBytes splits at the same two bytes. Changing either value would make
// stored contacts unreadable.
constexpr char kContactEnd = char(0x83);
constexpr char kContactPart = char(0xF4);

const char kFilesInUse[] =
    "Unable to add the new property as the files are in use by another user.\nPlease Wait 5 seconds and the Press "
    "the OK button.";
const char kWriteFailed[] =
    "Error when writing Cheque information.\nPlease re-enter cheque details.\n\nIf problem pesists, please contact "
    "Ferrowin";
const char kCommitFailed[] = "Error committing transactions.  Please report error to Ferrowin";
const char kDuplicateQuestion[] =
    "There is already an entry with the same Seller, Buyer and/or Address!\nDo you wish to continue Adding Property?";

CString Key(const CString& reference) {
    CString key;
    // The reference is padded to nine characters for the index seeks, so "1234567" gets two
    // blanks. A longer reference is not cut.
    key.Format("%-9s", reference.GetString());
    return key;
}

// An xBase literal is enclosed in one kind of quote mark. A text holding both kinds leaves none
// free for the query in DuplicateFileQuery, so the OK refuses it.
bool HasBothQuotes(const CString& text) { return text.Find('"') >= 0 && text.Find('\'') >= 0; }


// The connection's lock options for the length of the OK.
class LockOptions {
public:
    // Saves the engine's settings and starts with an empty lock queue. Two attempts make a group
    // lock give up soon, so the user gets a message and not a long wait. The automatic unlock is
    // saved here too, because the OK switches it off later.
    explicit LockOptions(CODE4* c4) : m_c4(c4) {
        if (!m_c4) return;
        m_attempts = m_c4->lockAttempts;
        m_autoUnlock = code4unlockAuto(m_c4);
        m_c4->lockAttempts = 2;
        code4lockClear(m_c4);
    }
    // Runs on every way out of the OK's block, early returns included, so the shared engine does
    // not keep the short lock attempts or the disabled automatic unlock.
    ~LockOptions() {
        if (!m_c4) return;
        m_c4->lockAttempts = m_attempts;
        code4lockClear(m_c4);
        code4unlockAutoSet(m_c4, m_autoUnlock);
    }
    // A copy would restore the saved settings a second time, possibly while the original is still
    // in use.
    LockOptions(const LockOptions&) = delete;
    LockOptions& operator=(const LockOptions&) = delete;

private:
    CODE4* m_c4;
    int m_attempts = 1;
    int m_autoUnlock = 1;
};

// The tables of step 10, closed together when the OK ends.
struct OkTables {
    TableHandle props, conds, rates, balance, ledgers, settmisc, search, passwords, agenda, setup, trustacc;

    bool Open(CSettlementDoc& doc) {
        // The chain stops at the first table or index that does not open. Tables opened before it
        // are closed by their handles when the struct goes out of scope, so the caller needs no
        // clean-up.
        return OpenIndexedTable(doc, props, kPropsTable, {kPropsRefIndex}) &&
               OpenTable(doc, conds.Slot(), kCondsTable, 0) == 1 && OpenTable(doc, rates.Slot(), kRatesTable, 0) == 1 &&
               OpenTable(doc, balance.Slot(), kBalanceTable, 0) == 1 &&
               OpenTable(doc, ledgers.Slot(), kLedgersTable, 0) == 1 &&
               OpenTable(doc, settmisc.Slot(), kSettmiscTable, 0) == 1 &&
               OpenTable(doc, search.Slot(), kSearchTable, 0) == 1 &&
               OpenTable(doc, passwords.Slot(), kPasswordsTable, 0) == 1 &&
               OpenTable(doc, agenda.Slot(), kAgendaTable, 0) == 1 &&
               OpenTable(doc, setup.Slot(), kSetupTable, 0) == 1 &&
               OpenTable(doc, trustacc.Slot(), kTrustaccTable, 0) == 1 && Index(doc, conds, kCondsRefIndex) &&
               Index(doc, rates, kRatesRefIndex) && Index(doc, balance, kBalanceRefIndex) &&
               Index(doc, ledgers, kLedgersRefIndex) && Index(doc, agenda, kAgendaConveyIndex) &&
               Index(doc, agenda, kAgendaRefIndex) && Index(doc, search, kSearchCodeIndex) &&
               Index(doc, search, kSearchNumberIndex);
    }
    static bool Index(CSettlementDoc& doc, TableHandle& table, int number) {
        INDEX4* opened = nullptr;
        return OpenIndex(doc, table.get(), &opened, number) == 1;
    }
    // These six take a new record when a file is created, so the creating side locks them whole.
    std::array<TableHandle*, 6> FileTables() { return {&props, &conds, &rates, &balance, &ledgers, &search}; }
    // After a rollback no record buffer may reach the files when the tables close.
    void Forget() {
        // d4changed with 0 marks the record buffer as unchanged, so closing the table has nothing
        // to flush. Agenda and setup are included although they are not among FileTables, since
        // the OK can change them as well.
        for (TableHandle* t : {&props, &conds, &rates, &balance, &ledgers, &search, &agenda, &setup})
            if (t->get()) d4changed(t->get(), 0);
    }
};

struct Conveyancer {
    CString name;  // stripped
    CString fullName;
    CString email;
};

Conveyancer FindConveyancer(const PropertyDetailsMembers& d) {
    // The lists are matched by position: the index of the chosen name also finds the full name and
    // email. A choice that is not in the list, such as a team entry, leaves those two empty but
    // still gets its stripped name.
    Conveyancer c;
    const CString chosen = TrimBoth(d.m_Conveyancer);
    for (size_t i = 0; i < d.m_ConveyancerNames.size(); ++i)
        if (d.m_ConveyancerNames[i] == chosen) {
            if (i < d.m_ConveyancerFullNames.size()) c.fullName = d.m_ConveyancerFullNames[i];
            if (i < d.m_ConveyancerEmails.size()) c.email = d.m_ConveyancerEmails[i];
            break;
        }
    c.name = StrippedConveyancer(d.m_Conveyancer);
    return c;
}

// Both the creating and the editing side take their values from here, so a new entry on the sheet
// is mapped once. The reference is a separate argument because a new file's number may be replaced
// by the allocated one.
NewFileEntries EntriesOf(const PropertySheetMembers& m, const CString& reference, const Conveyancer& conv) {
    const PropertyDetailsMembers& d = m.details;
    const PropertyRepsMembers& r = m.reps;
    const PropertyBusinessMembers& b = m.business;
    NewFileEntries e;
    e.reference = reference;
    e.altRef = d.m_AltRef;
    e.postcode = d.m_Postcode;
    e.conveyancer = conv.name;
    e.conveyancerFullName = conv.fullName;
    e.propertyAddress = d.m_PropertyAddress;
    e.sellers = d.m_SellerName;
    e.buyers = d.m_BuyerName;
    e.firstHomeBuyer = d.m_FirstHomeBuyer != 0;
    e.locationName = d.m_LocationName;
    e.locationNumber = d.m_LocationNumber;
    e.lotNumber = d.m_LotNumber;
    e.surveyMode = d.m_SurveyMode;
    e.surveyNumber = d.m_SurveyNumber;
    e.volumeFolio = d.m_VolumeFolio;
    e.titleHeldBy = d.m_TitleHeldBy;
    e.notArchivable = d.m_NotArchivable != 0;
    e.repName = r.m_RepName;
    e.repReference = r.m_RepReference;
    e.repCode = r.m_RepCode;
    e.repCompany = r.m_RepCompany;
    e.developmentName = d.m_DevelopmentName;
    e.referredBy1 = r.m_ReferredBy1;
    e.referredBy2 = r.m_ReferredBy2;
    e.comments = r.m_Comments;
    e.landlordName = b.m_LandlordName;
    e.landlordAddress[0] = b.m_LandlordAddress1;
    e.landlordAddress[1] = b.m_LandlordAddress2;
    e.landlordAddress[2] = b.m_LandlordAddress3;
    e.businessRegNo = b.m_BusinessRegNo;
    e.billsOfSale[0] = b.m_BillsOfSale1;
    e.billsOfSale[1] = b.m_BillsOfSale2;
    e.managingAgent = b.m_ManagerCode;
    e.managerAddress[0] = b.m_ManagerAddress1;
    e.managerAddress[1] = b.m_ManagerAddress2;
    e.managerAddress[2] = b.m_ManagerAddress3;
    e.managerAddress[3] = b.m_ManagerAddress4;
    e.additionalContacts = ContactBytes(b.m_Contacts);
    e.businessName = d.m_BusinessName;
    e.settlementType = d.m_SettlementType;
    e.nonIssueOfTitle = d.m_NonIssueOfTitle != 0;
    e.unitType = d.m_UnitType;
    e.unitNumber = d.m_UnitNumber;
    e.streetNumber = d.m_StreetNumber;
    e.streetName = d.m_StreetName;
    e.streetType = d.m_StreetType;
    e.suburb = d.m_Suburb;
    e.newPostcode = d.m_NewPostcode;
    // The inactive mark counts only when CanSetFileInactive allowed it at loading; a tick without
    // that permission is stored as false.
    e.setInactive = d.m_CanSetInactive && d.m_SetInactive;
    e.orderSearches = d.m_OrderSearches != 0;
    return e;
}

// The props fields both modes write, on the editing side (the creating side has them in
// AppendNewFileRecords).
void WriteEditedProps(DATA4* props, const PropertySheetMembers& m, const Conveyancer& conv, const CString& firmCode,
                      bool clientAccessFields) {
    const NewFileEntries e = EntriesOf(m, m.details.m_ReferenceNumber, conv);
    WritePropsTitleEntries(props, e);
    SetFieldText(props, "OPENDATE", TextDateToDbf(m.details.m_OpenedDate));
    // The office's own agents carry the conveyancer's name and address.
    const bool buyerSide = TrimBoth(FieldText(props, "P_SETTCOMP")) == firmCode;
    const bool sellerSide = TrimBoth(FieldText(props, "V_SETTCOMP")) == firmCode;
    if (buyerSide) {
        SetFieldText(props, "P_SETTNAME", conv.fullName);
        SetFieldText(props, "P_EMAIL", conv.email);
    }
    if (sellerSide) {
        SetFieldText(props, "V_SETTNAME", conv.fullName);
        SetFieldText(props, "V_EMAIL", conv.email);
    }
    WritePropsDetailEntries(props, e);
    SetFieldText(props, "PURCHPASS", m.details.m_BuyerPassword);
    SetFieldText(props, "VENDPASS", m.details.m_SellerPassword);
    // The two BPAY fields are touched only where the installation has the client access option;
    // LoadPropertyDetails reads them under the same condition. They are rebuilt from the reference
    // number and not taken from the sheet.
    if (clientAccessFields) {
        CString first, second;
        MakeBpayReferences(m.details.m_ReferenceNumber, first, second);
        SetFieldText(props, "BPAYBUYER", first);
        SetFieldText(props, "BPAYSELLER", second);
    }
    SetFieldText(props, "BUSSNAME", e.businessName);
    SetFileType(props, e.settlementType);
    SetFieldTrue(props, "NONISSUE", e.nonIssueOfTitle);
}

void WriteEditedAddress(DATA4* props, const NewFileEntries& e) {
    SetFieldText(props, "UCATEGORY", e.unitType);
    SetFieldText(props, "UNITNUM", e.unitNumber);
    SetFieldText(props, "STREETNUM", e.streetNumber);
    SetFieldText(props, "STREETNAME", e.streetName);
    SetFieldText(props, "STREETTYPE", e.streetType);
    SetFieldText(props, "SUBURB", e.suburb);
    SetFieldText(props, "NEWPOST", e.newPostcode);
    SetFieldTrue(props, "INACTIVE", e.setInactive);
    SetFieldText(props, "ADDCONTACT", e.additionalContacts);
}

// Writes a changed record now, so that its failure is known before the commit.
int Flushed(DATA4* table) {
    // CodeBase reports errors as negative codes, so those alone count as failure. The caller
    // stores the result and skips its further flushes once it is not 0.
    const int rc = d4flush(table);
    return rc < 0 ? ShowEngineError(rc, "flush") : 0;
}

bool IsStrataMode(const CString& mode) {
    // The letters match entries 0 and 4 of SurveyModeOfLetter. Trailing blanks are removed first
    // because the stored field comes padded.
    const CString m = TrimTrailing(mode);
    return m == "S" || m == "Y";
}

}  // namespace

CString ContactBytes(const std::vector<CString>& contacts) {
    CString bytes;
    // Takes the texts in threes; the i + 2 test leaves out an incomplete last group. Seven texts
    // give two contacts, and the seventh is not written.
    for (size_t i = 0; i + 2 < contacts.size(); i += 3) {
        for (size_t j = 0; j < 3; ++j) {
            bytes += contacts[i + j];
            bytes += kContactPart;
        }
        bytes += kContactEnd;
    }
    return bytes;
}

std::vector<CString> ParseContactBytes(const CString& bytes) {
    std::vector<CString> contacts;
    const std::string all(bytes.GetString(), size_t(bytes.GetLength()));
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find(kContactEnd, start);
        // A last contact without its end mark is still read, up to the end of the text.
        if (end == std::string::npos) end = all.size();
        const std::string piece = all.substr(start, end - start);
        start = end + 1;
        if (piece.empty()) continue;
        std::vector<std::string> parts;
        size_t from = 0;
        while (from < piece.size()) {
            size_t to = piece.find(kContactPart, from);
            if (to == std::string::npos) to = piece.size();
            // Empty stretches between marks add no part, and the mark that closes the third text
            // does not start a fourth.
            if (to > from) parts.push_back(piece.substr(from, to - from));
            from = to + 1;
        }
        // Only a piece with exactly three texts is accepted. The result therefore always holds a
        // multiple of three, the grouping ContactBytes works with.
        if (parts.size() != 3) continue;
        for (const std::string& p : parts) contacts.push_back(CString(p.c_str()));
    }
    return contacts;
}

int SurveyModeOfLetter(const CString& mode) {
    // The position in this table is the list index the sheet works with: "S" is 0 and "Y" is 4.
    // Any other text, an empty one included, gives 5.
    static const char* const letters[] = {"S", "P", "D", "E", "Y"};
    for (int i = 0; i < 5; ++i)
        if (mode == letters[i]) return i;
    return 5;
}

int LoadPropertyDetails(CSettlementDoc& doc, PropertySheetMembers m) {
    TableHandle props, rates;
    if (!OpenIndexedTable(doc, props, kPropsTable, {kPropsRefIndex}) ||
        !OpenIndexedTable(doc, rates, kRatesTable, {kRatesRefIndex}))
        return -1;
    const CString key = doc.GetCurrentRefNumKey();
    // Both records must exist or the load reports -1 before any member is changed. The rates
    // record serves here just as proof that the file is complete; no field is read from it.
    if (d4seek(props.get(), key) != r4success || d4seek(rates.get(), key) != r4success) return -1;
    DATA4* p = props.get();
    PropertyDetailsMembers& d = m.details;
    PropertyRepsMembers& r = m.reps;
    PropertyBusinessMembers& b = m.business;
    d.m_ReferenceNumber = FieldText(p, "REFNUM");
    d.m_AltRef = FieldText(p, "OLDREFNUM");
    d.m_Postcode = FieldInt(p, "POSTCODE");
    d.m_Conveyancer = FieldTextTrimmed(p, "CONVEY");
    d.m_PropertyAddress = FieldTextTrimmed(p, "PROPADD");
    d.m_SellerName = FieldTextTrimmed(p, "VENDOR");
    d.m_BuyerName = FieldTextTrimmed(p, "PURCHASER");
    // Only a leading "F" switches the mark off. A blank field, as in a record where it was never
    // filled, reads as on.
    d.m_FirstHomeBuyer = FieldText(p, "PURCHFHB").Left(1) != "F";
    d.m_LocationName = FieldTextTrimmed(p, "LOCATION");
    d.m_LocationNumber = FieldTextTrimmed(p, "LOCATIONNO");
    d.m_LotNumber = FieldTextTrimmed(p, "LOTNO");
    // The letter is kept as loaded so that the OK can compare it with the new one and see whether
    // the survey mode moved into or out of strata.
    d.m_LoadedMode = FieldText(p, "MODE");
    d.m_SurveyMode = SurveyModeOfLetter(TrimTrailing(d.m_LoadedMode));
    d.m_SurveyNumber = TrimBoth(FieldText(p, "NUMBER"));
    d.m_VolumeFolio = FieldTextTrimmed(p, "VOLFOLNUM");
    d.m_TitleHeldBy = FieldTextTrimmed(p, "HELD_BY");
    d.m_OpenedDate = DbfDateToText(FieldText(p, "OPENDATE"));
    r.m_RepName = FieldTextTrimmed(p, "FROMNAME");
    r.m_RepCompany = FieldTextTrimmed(p, "FROMCOMP");
    r.m_RepReference = FieldTextTrimmed(p, "FROMREFN");
    r.m_RepCode = FieldTextTrimmed(p, "FROMCODE");
    d.m_NotArchivable = FieldTrue(p, "ARCHFLAG");
    r.m_ReferredBy1 = FieldTextTrimmed(p, "REFEREDBY");
    r.m_ReferredBy2 = FieldTextTrimmed(p, "REFEREDBY2");
    d.m_DevelopmentName = FieldTextTrimmed(p, "DEVELOPNAM");
    d.m_FileLocation = FieldTextTrimmed(p, "FILELOC");
    d.m_BuyerPassword = FieldTextTrimmed(p, "PURCHPASS");
    d.m_SellerPassword = FieldTextTrimmed(p, "VENDPASS");
    if (InstallationOptionsFor(doc.GetFirmCode(false)).ClientAccessFields) {
        d.m_BuyerBpay = FieldTextTrimmed(p, "BPAYBUYER");
        d.m_SellerBpay = FieldTextTrimmed(p, "BPAYSELLER");
    }
    d.m_SettlementType = FieldInt(p, "FILETYPE");
    d.m_NonIssueOfTitle = FieldTrue(p, "NONISSUE");
    d.m_BusinessName = FieldTextTrimmed(p, "BUSSNAME");
    d.m_UnitType = FieldTextTrimmed(p, "UCATEGORY");
    d.m_UnitNumber = FieldTextTrimmed(p, "UNITNUM");
    d.m_StreetNumber = FieldTextTrimmed(p, "STREETNUM");
    d.m_StreetName = FieldTextTrimmed(p, "STREETNAME");
    d.m_StreetType = FieldTextTrimmed(p, "STREETTYPE");
    d.m_Suburb = FieldTextTrimmed(p, "SUBURB");
    d.m_NewPostcode = FieldTextTrimmed(p, "NEWPOST");
    d.m_SetInactive = FieldTrue(p, "INACTIVE");
    r.m_Comments = FieldTextTrimmed(p, "COMMENTS");
    b.m_LandlordName = FieldTextTrimmed(p, "LL_NAME");
    b.m_LandlordAddress1 = FieldTextTrimmed(p, "LL_ADDR1");
    b.m_LandlordAddress2 = FieldTextTrimmed(p, "LL_ADDR2");
    b.m_LandlordAddress3 = FieldTextTrimmed(p, "LL_ADDR3");
    b.m_BusinessRegNo = FieldTextTrimmed(p, "BUS_REGNO");
    b.m_BillsOfSale1 = FieldTextTrimmed(p, "BUS_BILLS1");
    b.m_BillsOfSale2 = FieldTextTrimmed(p, "BUS_BILLS2");
    b.m_ManagerCode = FieldTextTrimmed(p, "BUS_MAGENT");
    b.m_ManagerAddress1 = FieldTextTrimmed(p, "ADDRESS1");
    b.m_ManagerAddress2 = FieldTextTrimmed(p, "ADDRESS2");
    b.m_ManagerAddress3 = FieldTextTrimmed(p, "ADDRESS3");
    b.m_ManagerAddress4 = FieldTextTrimmed(p, "ADDRESS4");
    b.m_Contacts = ParseContactBytes(FieldText(p, "ADDCONTACT"));
    // Worked out after the reference is loaded, since the check finds its records by it. EntriesOf
    // later relies on this answer before it stores the inactive mark.
    d.m_CanSetInactive = CanSetFileInactive(doc, d.m_ReferenceNumber);
    d.m_bNewFile = r.m_bNewFile = false;
    return 0;
}

bool CanSetFileInactive(CSettlementDoc& doc, const CString& reference) {
    // Every condition has to hold: a ledger untouched for 45 days with a zero balance, no open
    // agenda entry, and a file cancelled or settled at least 45 days ago. A missing ledger or
    // conds record refuses. Each block closes its table before the next one is opened.
    const CString key = Key(reference);
    const int64_t now = win::nowSeconds();
    {
        TableHandle ledgers;
        if (!OpenIndexedTable(doc, ledgers, kLedgersTable, {kLedgersRefIndex})) return false;
        if (d4seek(ledgers.get(), key) != r4success) return false;
        const int64_t last = DbfDateToTime(FieldText(ledgers.get(), "LASTDATE"));
        // The division drops part days: 44 days and 23 hours still count as 44 and refuse, while
        // 45 full days pass.
        if ((now - last) / 86400 <= 44) return false;
        // The balance is a floating-point number, so a tiny remainder from adding cents is taken
        // as zero.
        if (std::fabs(FieldDouble(ledgers.get(), "CLOSINGBAL")) >= 0.0001) return false;
    }
    {
        TableHandle agenda;
        // Walks through all agenda entries with this reference. One live entry whose status is not
        // "C" is enough to refuse; deleted entries and a file without entries do not stand in the
        // way.
        if (OpenIndexedTable(doc, agenda, kAgendaTable, {kAgendaRefIndex}))
            for (int rc = d4seek(agenda.get(), key); rc == r4success; rc = d4seekNext(agenda.get(), key))
                if (!d4deleted(agenda.get()) && FieldTextTrimmed(agenda.get(), "STATUS") != "C") return false;
    }
    TableHandle conds;
    if (!OpenIndexedTable(doc, conds, kCondsTable, {kCondsRefIndex})) return false;
    if (d4seek(conds.get(), key) != r4success) return false;
    // A cancelled file needs no settlement age, so the date test below is skipped for it.
    if (!TrimBoth(FieldText(conds.get(), "DATECANC")).IsEmpty()) return true;
    const int64_t settled = DbfDateToTime(FieldText(conds.get(), "DATEASET"));
    // 3888000 seconds are 45 days of 86400 seconds.
    return now - settled >= 3888000;
}

CString DuplicateFileQuery(const CString& buyers, const CString& sellers, const CString& address) {
    auto literal = [](const CString& text) {
        CString upper = text;
        upper.MakeUpper();
        CString padded;
        // Both sides of the comparison are in capitals, so "Smith" finds "SMITH". The text is
        // filled up with blanks to 69 characters, and a longer one is not cut.
        padded.Format("%-69s", upper.GetString());
        return CString(xbase::quoteLiteral(padded.GetString()).c_str());
    };
    // The same address alone makes a match, whoever the parties are. Names match only when buyer
    // and seller both agree, so a seller with several properties does not raise the question by
    // name alone.
    return "((UPPER(PURCHASER) = " + literal(buyers) + " .AND. UPPER(VENDOR) = " + literal(sellers) +
           ") .OR. (UPPER(PROPADD) = " + literal(address) + ")) .AND. .NOT. DELETED()";
}

CString StrippedConveyancer(const CString& conveyancer) {
    CString c = conveyancer;
    if (c.Left(7) == "Team - ") {
        // In "Team - Blue" the dash stands at position 5, so the text from position 7 on remains:
        // "Blue".
        const int dash = c.Find("- ");
        c = c.Mid(dash + 2);
    }
    const int mark = c.Find(" (");
    // The name is cut at its first " (" but only if it carries the inactive mark. "Jane
    // (InActive)" becomes "Jane", while "Jane (Perth)" stays whole.
    if (mark >= 0 && c.Find(" (InActive)") >= 0) c = c.Left(mark);
    return c;
}

// The result stays not closed on every refusal or failure, which keeps the sheet open with its
// entries; a refused entry also names the box to return to. The work runs in a fixed order: check
// the entries, open the tables, queue and take the locks, start the transaction, write, commit,
// then recalculate.
PropertyOkResult RunPropertyDetailsOk(CSettlementDoc& doc, PropertySheetMembers m, bool updateDenied) {
    PropertyDetailsMembers& d = m.details;
    PropertyRepsMembers& r = m.reps;
    const bool creating = d.m_bNewFile;
    PropertyOkResult result;
    // A user without the right to update may still leave the sheet by OK: it closes and nothing is
    // written.
    if (!creating && updateDenied) {
        result.closed = true;
        return result;
    }
    const CString firmCode = doc.GetFirmCode(false);
    const InstallationOptions options = InstallationOptionsFor(firmCode);
    d.m_PropertyAddress.TrimRight();
    d.m_BuyerName.TrimRight();
    d.m_SellerName.TrimLeft();

    auto refuse = [&](const CString& text, PropertyBox box) {
        ShowMessageBox(text);
        result.focus = box;
        return result;
    };
    if (creating) {
        const CString refusal = ReferenceSettingsFor(doc).Refusal(d.m_ReferenceNumber);
        if (!refusal.IsEmpty()) return refuse(refusal, PropertyBox::Reference);
    }
    if (d.m_ReferenceNumber.Find('_') >= 0) return refuse("Invalid reference number format", PropertyBox::Reference);
    if (TrimTrailing(d.m_PropertyAddress).IsEmpty()) return refuse("Property address cannot be blank", PropertyBox::Address);
    if (TrimTrailing(d.m_SellerName).IsEmpty()) return refuse("Sellers name cannot be blank", PropertyBox::Seller);
    if (TrimTrailing(d.m_BuyerName).IsEmpty()) return refuse("Buyers name cannot be blank", PropertyBox::Buyer);
    if (r.m_RepCompany.IsEmpty()) r.m_RepCompany = firmCode;
    // The two quote checks after this one and this one itself protect the literals of the
    // duplicate query, which is built from these three texts.
    if (HasBothQuotes(d.m_PropertyAddress))
        return refuse("The Property Address cannot contain both \" and ' characters.", PropertyBox::Address);
    if (HasBothQuotes(d.m_SellerName))
        return refuse("The Sellers Name cannot contain both \" and ' characters.", PropertyBox::Seller);
    if (HasBothQuotes(d.m_BuyerName))
        return refuse("The Buyers Name cannot contain both \" and ' characters.", PropertyBox::Buyer);

    ConnectDatabaseServer(doc);
    CODE4* c4 = doc.m_engine;
    bool committed = false;
    CString note;
    {
        // Declared before the tables, so it is destroyed after them: the tables close first, and
        // the engine gets its old lock settings back afterwards.
        LockOptions lockOptions(c4);
        OkTables t;
        if (!t.Open(doc)) return result;

        NewFileContext context;
        d4lockAddAll(t.setup.get());
        if (creating) {
            ReadNewFileSettings(t.trustacc.get(), t.settmisc.get(), context);
            // The numbers of the records to come are not known yet, so the tables are queued whole
            // and not by record.
            for (TableHandle* table : t.FileTables()) d4lockAddAll(table->get());
            DrawFilePasswords(t.passwords.get(), context.buyerPassword, context.sellerPassword);
        } else {
            const CString key = Key(d.m_ReferenceNumber);
            // An edited file needs just its own record in each of these five tables, so other
            // files stay free for other users. The seek comes first because the lock is queued by
            // record number; a missing record ends the OK with the queue emptied.
            for (TableHandle* table : {&t.props, &t.conds, &t.rates, &t.balance, &t.ledgers}) {
                if (!SeekLive(table->get(), key)) {
                    code4lockClear(c4);
                    ShowMessageBox(kFilesInUse);
                    return result;
                }
                d4lockAdd(table->get(), d4recNo(table->get()));
            }
            // A change of conveyancer rewrites all the file's agenda entries, so the agenda is
            // queued as a whole.
            d4lockAddAll(t.agenda.get());
        }
        // With automatic unlocking on, moving within a table could release locks that the later
        // writes still depend on. LockOptions puts the old setting back.
        code4unlockAutoSet(c4, 0);
        // Takes everything queued above as a group; when one lock is refused none is kept. Two
        // users saving at once therefore cannot each hold half of what the other needs.
        if (code4lock(c4) != 0) {
            code4lockClear(c4);
            error4set(c4, 0);
            ShowMessageBox(kFilesInUse);
            return result;
        }
        if (code4tranStart(c4) != 0) {
            error4set(c4, 0);
            ShowMessageBox(kWriteFailed);
            return result;
        }

        if (creating) {
            // The search runs with props already locked, so no other station can add the same file
            // between this count and the append.
            RELATE4* relation = relate4init(t.props.get());
            long matches = 0;
            if (relation) {
                if (relate4querySet(relation, DuplicateFileQuery(d.m_BuyerName, d.m_SellerName, d.m_PropertyAddress)) ==
                    0)
                    matches = relate4count(relation);
                relate4free(relation, 0);
            }
            error4set(c4, 0);
            if (matches > 0 && ShowMessageBox(kDuplicateQuestion, MB_YESNO) != IDYES) {
                // Nothing has been written yet, so the commit merely closes the transaction. The
                // sheet stays open with the user's entries.
                code4tranCommit(c4);
                error4set(c4, 0);
                return result;
            }
        }

        int failed = 0;
        // Keeps the number as typed. The allocation below may replace it, and after a rollback the
        // sheet must show the user's own entry again.
        CString entered = d.m_ReferenceNumber;
        if (creating) {
            const ReferenceAllocation allocation = AllocateReferenceNumber(
                ReferenceSettingsFor(doc), t.props.get(), t.ledgers.get(), t.setup.get(), d.m_ReferenceNumber);
            failed = allocation.error;
            if (!failed) {
                d.m_ReferenceNumber = allocation.reference;
                note = allocation.note;
            }
        }
        // The choice is resolved once, and the stripped name replaces it on the sheet. The
        // comparison with the loaded conveyancer below and the stored fields thus use the same
        // form of the name.
        const Conveyancer conv = FindConveyancer(d);
        d.m_Conveyancer = conv.name;
        if (!failed && creating) {
            context.firmCode = firmCode;
            context.userName = doc.GetUserName(false);
            context.namesGivenFirst = (doc.UserRights.UserConfiguration & 0x10) != 0;
            context.clientAccessFields = options.ClientAccessFields;
            context.buyerOccupiesDefault = options.BuyerOccupiesDefault;
            NewFileTables tables{t.props.get(), t.conds.get(), t.rates.get(), t.balance.get(), t.ledgers.get(),
                                 t.search.get()};
            // The entries are built after the allocation so that all the new records carry the
            // allocated reference and not the typed one.
            failed = AppendNewFileRecords(tables, EntriesOf(m, d.m_ReferenceNumber, conv), context);
        } else if (!failed) {
            DATA4* props = t.props.get();
            WriteEditedProps(props, m, conv, firmCode, options.ClientAccessFields);
            const CString user = doc.GetUserName(false);
            if (conv.name != d.m_LoadedConveyancer) {
                CString text;
                text.Format("Conveyancer changed to from %s to %s\r\n", d.m_LoadedConveyancer.GetString(),
                            conv.name.GetString());
                AppendNote(text, props, d.m_ReferenceNumber, "C", "", false, user, "", 0, "");
                const CString key = Key(d.m_ReferenceNumber);
                DATA4* agenda = t.agenda.get();
                // The new name is carried into each agenda entry of the file, flushed one at a
                // time. The loop ends at the first failure, which then leads to the rollback.
                for (int rc = d4seek(agenda, key); rc == r4success && !failed; rc = d4seekNext(agenda, key)) {
                    SetFieldText(agenda, "CONVEY", conv.name);
                    failed = Flushed(agenda);
                }
            }
            if (d.m_FileLocation != d.m_LoadedFileLocation) {
                CString text;
                text.Format("File Location changed from %s to %s\r\n", d.m_LoadedFileLocation.GetString(),
                            d.m_FileLocation.GetString());
                AppendNote(text, props, d.m_ReferenceNumber, "F", "", false, user, "", 0, "");
                SetFieldText(props, "FILELOC", d.m_FileLocation);
            }
            const NewFileEntries e = EntriesOf(m, d.m_ReferenceNumber, conv);
            // The ledger record keeps its own copy of the address and the parties' names. It is
            // written in the same transaction as props so that the two cannot drift apart.
            SetFieldText(t.ledgers.get(), "PROPADD", e.propertyAddress);
            SetFieldText(t.ledgers.get(), "VENDOR", e.sellers);
            SetFieldText(t.ledgers.get(), "PURCHASER", e.buyers);
            WriteEditedAddress(props, e);
            // Flushing here brings a write error to light while a rollback is still possible. An
            // earlier failure skips both flushes.
            if (!failed) failed = Flushed(props);
            if (!failed) failed = Flushed(t.ledgers.get());
        }

        if (failed) {
            // The buffers are marked unchanged before the rollback; otherwise the closing tables
            // could write the abandoned changes after all.
            t.Forget();
            code4tranRollback(c4);
            error4set(c4, 0);
            if (creating) d.m_ReferenceNumber = entered;
            ShowMessageBox(kWriteFailed);
            return result;
        }
        if (code4tranCommit(c4) != 0) {
            // The cause is read from the engine before the next line clears it; the other way
            // round the message would have no cause to name.
            const CString text = WithEngineCause(kCommitFailed, c4);
            error4set(c4, 0);
            ShowMessageBox(text);
            return result;
        }
        committed = true;
    }
    if (!committed) return result;

    // Shown after the block has ended, so no table stays locked while the user reads the message.
    if (!note.IsEmpty()) ShowMessageBox(note);
    if (creating) {
        doc.SetCurrentFile(d.m_ReferenceNumber);
        UpdateMainTitle(doc);
        RecalculateSettlement(doc, 0, nullptr, nullptr, nullptr, 0);
    } else {
        const CString newMode = PlanModeLetter(d.m_SurveyMode);
        // The mode must have changed and the old or the new one must be strata. "P" to "S"
        // recalculates with 2, "P" to "D" with 0, and an unchanged "S" with 0 as well.
        const bool strataChange =
            TrimTrailing(newMode) != TrimTrailing(d.m_LoadedMode) && (IsStrataMode(newMode) || IsStrataMode(d.m_LoadedMode));
        RecalculateSettlement(doc, strataChange ? 2 : 0, nullptr, nullptr, nullptr, 0);
    }
    result.closed = true;
    return result;
}

ConveyancerChoices ReadConveyancers(CSettlementDoc& doc, bool restrictToTeam, const CString& team) {
    ConveyancerChoices c;
    TableHandle users;
    if (OpenTable(doc, users.Slot(), kUsersTable, 0) != 1) return c;
    DATA4* u = users.get();
    for (int rc = d4top(u); rc == r4success && !d4eof(u); rc = d4skip(u, 1)) {
        const CString name = TrimBoth(FieldText(u, "USERNAME"));
        const CString email = TrimBoth(FieldText(u, "USEREMAIL"));
        const CString full = TrimBoth(FieldText(u, "USERFULL"));
        const CString userTeam = FieldTextTrimmed(u, "USERTEAM");
        if (FieldTrue(u, "INACTIVE") || name.IsEmpty()) continue;
        const char last = name[name.GetLength() - 1];
        // Names ending in "*" or in a digit from 1 to 9 are not offered as conveyancers.
        if (last == '*' || (last >= '1' && last <= '9')) continue;
        if (restrictToTeam && userTeam != team) continue;
        // The entries list also takes team lines, so its positions differ from the others. Names,
        // full names and emails grow together and stay aligned, the arrangement FindConveyancer
        // expects when it looks them up by index.
        c.entries.push_back(name);
        c.names.push_back(name);
        c.fullNames.push_back(full);
        c.emails.push_back(email.IsEmpty() ? doc.GetFirmEmail() : email);
        if (!userTeam.IsEmpty()) {
            const CString teamEntry = "Team - " + userTeam;
            bool present = false;
            // Each team is listed once, directly after its first accepted member. A team whose
            // members were all passed over above does not appear.
            for (const CString& entry : c.entries) present = present || entry == teamEntry;
            if (!present) c.entries.push_back(teamEntry);
        }
    }
    return c;
}

std::vector<bool> VolumeFolioItems(const CString& text) {
    std::vector<bool> items;
    CString rest = TrimTrailing(text);
    if (rest.IsEmpty()) return items;
    // The added comma lets the last item end like the others, so the loop needs no special case.
    // "1234/56, 789" gives true for the first item and false for the second, which has no "/".
    rest += ",";
    int start = 0;
    while (start < rest.GetLength()) {
        const int comma = rest.Find(',', start);
        const CString item = TrimBoth(rest.Mid(start, comma - start));
        start = comma + 1;
        // An empty item ends the scan, so "1/2,,3/4" gives a single result.
        if (item.IsEmpty()) break;
        bool ok = item.Find('/') >= 0;
        for (int i = 0; ok && i + 1 < item.GetLength(); ++i) ok = !(item[i] > 'A' && item[i] < 'Z');
        items.push_back(ok);
    }
    return items;
}

CString BuildAddressLine(const AddressParts& parts, bool& unitMissing, CString* properStreet) {
    unitMissing = false;
    CString line;
    if (!parts.unitType.IsEmpty()) {
        // A unit type needs its number. Without one the caller gets an empty line and the flag,
        // which tells this case from an address with nothing entered.
        if (parts.unitNumber.IsEmpty()) {
            unitMissing = true;
            return CString();
        }
        line = parts.unitType + " " + ProperCaseName(parts.unitNumber, false) + ", ";
    } else if (!parts.unitNumber.IsEmpty()) {
        line = ProperCaseName(parts.unitNumber, false) + ", ";
    }
    if (!parts.streetNumber.IsEmpty()) line += parts.streetNumber + " ";
    if (!parts.street.IsEmpty()) {
        const CString street = ProperCaseName(parts.street, false);
        // Hands back the street in the same form as the line uses, for callers that pass a target.
        // It is left untouched when no street was entered.
        if (properStreet) *properStreet = street;
        line += street + " ";
    }
    if (!parts.streetType.IsEmpty()) line += parts.streetType + " ";
    if (!parts.suburb.IsEmpty()) {
        // The line ends in a blank at this point, so the comma goes in front of it: "12 Smith
        // Street " becomes "12 Smith Street, " and then takes the suburb.
        line.Insert(line.IsEmpty() ? 0 : line.GetLength() - 1, ",");
        line += parts.suburb;
    }
    return line;
}

YearRepReference CheckYearRepReference(CSettlementDoc& doc, bool teamForm, const CString& entry,
                                       const CString& team, PropertyRepsMembers& reps) {
    YearRepReference result;
    // The rep's code is taken from the typed entry: the third and fourth characters in the team
    // form, the fifth otherwise. An entry too short to hold one is not accepted.
    const CString repCode = TrimTrailing(teamForm ? entry.Mid(2, 2) : entry.Mid(4, 1));
    if (repCode.IsEmpty()) return result;
    {
        TableHandle repList;
        if (!OpenIndexedTable(doc, repList, kRepListTable, {kRepCodeIndex})) return result;
        CString key;
        key.Format("%-8s", repCode.GetString());
        if (d4seek(repList.get(), key) != r4success) return result;
        // The rep's details are filled in as soon as the code is found, before the number is
        // worked out. An unknown code returns earlier and leaves them alone.
        reps.m_RepCode = key;
        reps.m_RepCompany = FieldTextTrimmed(repList.get(), "COMPCODE");
        reps.m_RepName = ProperCaseName(SwapLastFirst(TrimBoth(FieldText(repList.get(), "NAME"))), false);
    }
    int number = 1;
    CString head;
    if (teamForm && team == "M") {
        head = entry.Left(4);
        TableHandle ledgers;
        if (OpenIndexedTable(doc, ledgers, kLedgersTable, {kLedgersRefIndex})) {
            DATA4* l = ledgers.get();
            // Seeks a key behind the last possible number of this series and then steps back one
            // record, or to the bottom when the seek ran off the end. That record holds the
            // highest reference at or below the series.
            d4seek(l, head + "9999Z");
            const int rc = d4eof(l) ? d4bottom(l) : d4skip(l, -1);
            const CString last = FieldText(l, "REFNUM");
            // The record found may belong to another series, so its first four characters must
            // agree. For head "24AB" a last reference "24AB0017" gives 18; without a match the
            // series starts at 1.
            if (rc == r4success && !d4bof(l) && !d4eof(l) && last.Left(4) == head)
                number = std::atoi(last.Mid(4, 4).GetString()) + 1;
        }
    } else {
        head = entry.Left(teamForm ? 4 : 5);
        TableHandle setup;
        if (OpenTable(doc, setup.Slot(), kSetupTable, 0) == 1 && d4top(setup.get()) == r4success) {
            const CString next = FieldTextTrimmed(setup.get(), "NEXTREFNUM");
            SYSTEMTIME now{};
            GetLocalTime(&now);
            CString yy;
            yy.Format("%02d", now.wYear % 100);
            // The counter is carried on only within its own year. In 2024 a stored "240000041"
            // gives 42, while a value beginning with "23" lets the numbering start again at 1.
            if (next.Left(2) == yy) number = std::atoi(next.Right(7).GetString()) + 1;
        }
    }
    // The number is filled with zeros to four digits, so head "24AB" and 42 give "24AB0042". The
    // reference is only proposed here; nothing is stored or reserved.
    result.reference.Format("%s%04d", head.GetString(), number);
    result.accepted = true;
    return result;
}

CString SuburbPostcode(CSettlementDoc& doc, const CString& suburb) {
    TableHandle postcodes;
    if (!OpenIndexedTable(doc, postcodes, kPostcodeTable, {kPostcodeSuburbIndex})) return CString();
    CString key;
    key.Format("%-50s", suburb.GetString());
    DATA4* p = postcodes.get();
    // A suburb name can occur in several states, so the walk goes on through equal names until one
    // in WA is found. Without such a record the result is empty.
    for (int rc = d4seek(p, key); rc == r4success; rc = d4seekNext(p, key))
        if (FieldTextTrimmed(p, "STATE") == "WA") return FieldTextTrimmed(p, "POSTCODE");
    return CString();
}
