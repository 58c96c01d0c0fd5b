// The general records of the catalogue: system and file values (0 to 47), 29 role groups of 20
// records (48 to 627) and the company-question selectors (628 to 635). The role groups are
// built by rule from their prefixes and suffix lists, then the listed exceptions are laid
// over them. Every spelling here is one that templates in use rely on: none may be mended.
#include "letterdesk/merge_field.h"

#include <iterator>

namespace letterdesk {

namespace {

// A row of the file-value table, copied field by field into a MergeField. An empty name or code
// means the record has none.
struct GeneralRow {
    const char* key;
    const char* wordName;
    const char* textCode;
    int kind;
};

// Addressed by index by the set-up step and the value gatherer: the order is fixed.
constexpr GeneralRow kFileValues[] = {
    {"SYSTEM_DATE", "TodaysDate", "DATE", 1},
    {"SETTLEMENT_AGENT", "SettlementAgentName", "", 1},
    {"SETTLEMENT_AGENT_ADDRESS1", "", "", 1},
    {"SETTLEMENT_AGENT_ADDRESS2", "", "", 1},
    {"SETTLEMENT_AGENT_ADDRESS3", "", "", 1},
    {"CONVEYOR_NAME", "ConveyancerName", "", 1},
    {"REFNUM", "ReferenceNumber", "", 1},
    {"PROPS_MODETEXT", "Mode", "", 1},
    {"PROPS_VOLNO", "VolumeNumber", "PVOL", 1},
    {"PROPS_FOLNO", "FolioNumber", "PFOLIO", 1},
    {"PROPS_UNCOND", "Unconditional", "", 3},
    {"PROPS_SPECIAL_COND", "SpecialConditions", "", 1},
    {"PROPS_ACTING", "ActingFor", "", 1},
    {"PROPS_ACTING_FOR_THE", "ActingForThe", "", 1},
    {"SYSTEM_TIME", "TheTime", "TIME", 1},
    {"VEND_B_ADDRESS", "VendorAddress", "", 1},
    {"VEND_A_ADDRESS", "VendorAfterAddress", "", 1},
    {"PURCH_B_ADDRESS", "PurchaserAddress", "", 1},
    {"PURCH_A_ADDRESS", "PurchaserAfterAddress", "", 1},
    {"COMPANYFLAGS", "", "", 1},
    {"CONVEYOR_TITLE", "ConveyancerTitle", "", 1},
    {"CONVEYOR_INITIAL", "ConveyancerInitial", "", 1},
    {"CONVEYOR_EMAIL", "ConveyancerEmail", "", 1},
    {"PROPS_NUMBER", "PlanDiagramNumber", "", 1},
    {"FILE_OWNER_NAME", "FileOwnerName", "CONVEY", 1},
    {"FILE_OWNER_INITIAL", "FileOwnerInitial", "OURREF", 1},
    {"FILE_OWNER_EMAIL", "FileOwnerEmail", "CONVEYEMAIL", 1},
    {"FILE_OWNER_TITLE", "FileOwnerTitle", "CONVEYPOS", 1},
    {"CONVEYOR_PHONE", "ConveyancerPhone", "", 1},
    {"FILE_OWNER_PHONE", "FileOwnerPhone", "CONVEYPHONE", 1},
    {"ADDENCUMCOUNT", "AddEncumCount", "", 1},
    {"VACANTLAND", "VacantLand", "VACANT", 1},
    {"PACT", "", "PACT", 1},
    {"STRATAMODE", "", "PPLAN", 1},
    {"BUYER_FEE_TOTAL", "BuyerSettlementFeeTotal", "PFEES", 1},
    {"SELLER_FEE_TOTAL", "SellerSettlementFeeTotal", "VFEES", 1},
    {"AGENTS_COMMISSION", "AgentsCommission", "COMMISSION", 1},
    {"NOOFBUYERS", "NumberOfBuyers", "NUMBUYERS", 1},
    {"NOOFSELLERS", "NumberOfSellers", "NUMSELLERS", 1},
    {"PROPERTY_ADDRESS1", "PropertyAddress1", "PADD1", 1},
    {"PROPERTY_ADDRESS2", "PropertyAddress2", "PADD2", 1},
    {"PROPERTY_ADDRESS3", "PropertyAddress3", "PADD3", 1},
    {"PROPERTY_ADDRESS4", "PropertyAddress4", "PADD4", 1},
    {"BUSINESS_ADDRESS1", "BusinessAddress1", "BADD1", 1},
    {"BUSINESS_ADDRESS2", "BusinessAddress2", "BADD2", 1},
    {"BUSINESS_ADDRESS3", "BusinessAddress3", "BADD3", 1},
    {"BUSINESS_ADDRESS4", "BusinessAddress4", "BADD4", 1},
    {"PROPERTY_TYPE", "PropertyDescription", "PDESCRIPTION", 1},
};
// Stops the build when a row is added or lost. The role groups begin right after this table, so
// one extra row would shift every later index.
static_assert(std::size(kFileValues) == 48);

// All position lists have this length, and a record's index is 48 + 20 * group + position. A list
// with too few rows would still compile, with null suffixes at its end, so the rows must be
// counted when one is edited.
constexpr int kGroupSize = 20;
// GREETING stands at this place in the standard and the referrer list alike, so one index serves
// every group when STYLE_DEAR is set.
constexpr int kGreetingPosition = 3;  // from 0

// Selects the position list of a group: Standard is kStandard as it stands, Contact is kStandard
// with one position replaced, and Referrer is a list of its own.
enum class Suffixes { Standard, Contact, Referrer };
// The contact name takes the place of CLASS_DESCRIPTION, so contact groups have no such key.
// DerivePropsValues reaches this position with its own literal 13, so both must change together.
constexpr int kContactPosition = 13;  // the contact list differs from the standard list here

// Per position: the key suffix and the Word-name word (null: none).
struct Position {
    // Joined directly to the group's key prefix, which brings the underscore.
    const char* suffix;
    // Joined to the group's Word prefix; null leaves the record's Word name empty.
    const char* word;
};

// The order is part of the addressing: NUMBER at position 19 of group 4 makes LA_NUMBER record 48
// + 80 + 19 = 147. Moving a row moves that record in all the groups using this list.
constexpr Position kStandard[kGroupSize] = {
    {"CODE", "Code"},
    {"NAME", "Name"},
    {"SENDNAME", "SendName"},
    {"GREETING", "Greeting"},
    {"ADD1", "Address1"},
    {"ADD2", "Address2"},
    {"ADD3", "Address3"},
    {"O_ADD1", "OfficeAddress1"},
    {"O_ADD2", "OfficeAddress2"},
    {"O_ADD3", "OfficeAddress3"},
    {"TEL", "Telephone"},
    {"FAX", "Fax"},
    {"CLASS", "Class"},
    {"CLASS_DESCRIPTION", "Description"},
    {"CLIENTFLAG", "ClientFlag"},
    {"EMAIL", "Email"},
    {"INDIVIFLAG", "IndividualFlag"},
    {"ACN", "ACN"},
    {"MOBILE", "Mobile"},
    {"NUMBER", "Reference"},
};

// The first twelve positions match kStandard; after them the lists part. EMAIL is at 17 here and
// at 15 there, and MOBILE at 12 instead of 18, so a position past 11 means nothing without knowing
// the group's list.
constexpr Position kReferrer[kGroupSize] = {
    {"CODE", "Code"},
    {"NAME", "Name"},
    {"SENDNAME", "SendName"},
    {"GREETING", "Greeting"},
    {"ADD1", "Address1"},
    {"ADD2", "Address2"},
    {"ADD3", "Address3"},
    {"O_ADD1", "OfficeAddress1"},
    {"O_ADD2", "OfficeAddress2"},
    {"O_ADD3", "OfficeAddress3"},
    {"TEL", "Telephone"},
    {"FAX", "Fax"},
    {"MOBILE", "Mobile"},
    {"CONTACT_NAME", nullptr},
    {"COMPANYNAME", "CompanyName"},
    {"INDIVIFLAG", nullptr},
    {"ACN", nullptr},
    {"EMAIL", "Email"},
    {"COMMENT", "Comment"},
    {"NUMBER", "Reference"},
};

// Describes one block of twenty records. A group's place in kRoleGroups is its number, which the
// exception tables and the value derivation use too, so entries must not be reordered.
struct RoleGroup {
    const char* keyPrefix;
    Suffixes suffixes;
    const char* wordPrefix;  // null: the group's records have no Word names
};

// Group g starts at 48 + 20 g; groups 0 to 25 come from the tables, 26 to 28 are copies.
constexpr RoleGroup kRoleGroups[] = {
    {"DOLA_", Suffixes::Standard, "Dola"},
    {"COST_", Suffixes::Standard, "Cost"},
    {"SEC_", Suffixes::Standard, "SEC"},
    {"WAWA_", Suffixes::Standard, "WAWA"},
    {"LA_", Suffixes::Standard, "LocalAuthority"},
    {"VALG_", Suffixes::Standard, "ValuerGeneral"},
    {"FROMCOMP_", Suffixes::Standard, nullptr},
    {"FROMCODE_", Suffixes::Standard, nullptr},
    {"V_REALCOMP_", Suffixes::Standard, "VendorRealEstateAgent"},
    {"V_REALCODE_", Suffixes::Standard, nullptr},
    {"V_SETTCOMP_", Suffixes::Standard, "VendorSettlementAgent"},
    {"P_REALCOMP_", Suffixes::Standard, "PurchaserRealEstateAgent"},
    {"P_REALCODE_", Suffixes::Standard, nullptr},
    {"P_SETTCOMP_", Suffixes::Standard, "PurchaserSettlementAgent"},
    {"ASKCOMPANY_", Suffixes::Standard, "AskCompany"},
    {"STRATA_", Suffixes::Contact, "StrataCompany"},
    {"SUBAGENT_", Suffixes::Contact, "SubAgent"},
    {"REFERBY1_", Suffixes::Referrer, "ReferBy1"},
    {"REFERBY2_", Suffixes::Referrer, "ReferBy2"},
    {"COMP_", Suffixes::Standard, "Company"},
    {"LENDER_", Suffixes::Contact, "Lender"},
    {"BROKER_", Suffixes::Contact, "Broker"},
    {"MORTGAGEE_", Suffixes::Contact, "Mortgagee"},
    {"MORTGAGEE2_", Suffixes::Contact, "Mortgagee2"},
    {"MORTGAGEE3_", Suffixes::Contact, "Mortgagee3"},
    {"MORTGAGEE4_", Suffixes::Contact, "Mortgagee4"},
    {"OTHER_REAL_ESTATE_AGENT_", Suffixes::Contact, "OtherRealEstateAgent"},
    {"OTHER_SETTLEMENT_AGENT_", Suffixes::Contact, "OtherSettlementAgent"},
    {"REAL_ESTATE_AGENT_", Suffixes::Contact, "RealEstateAgent"},
};
// 29 groups of 20 make 580 records, so the company selectors start at 48 + 580 = 628. An added
// group would move them.
static_assert(std::size(kRoleGroups) == 29);

// The two places where a group's keys leave its list.
struct KeyException {
    // Index into kRoleGroups. Exceptions are matched by group and position because they apply
    // while the key is still being built.
    int group;
    int position;  // from 0
    const char* suffix;
};
// Only the key changes; the Word name still comes from the position. Group 17's record at 18 thus
// has the key REFERBY1_MOBILE and the Word name "ReferBy1Comment". Later tables must use the
// changed key, as the Word-name entry for VALG_CLIENTFALG does.
constexpr KeyException kKeyExceptions[] = {
    {5, 14, "CLIENTFALG"}, {17, 18, "MOBILE"},  // the first referrer's comment: its key repeats position 12's
};

// A lookup pair. `key` is a full record key in most of these tables, but a bare suffix in
// kCompanyAltSuffixes.
struct NamedText {
    const char* key;
    const char* text;
};

// Word names that depart from the rule ("" = none).
constexpr NamedText kWordNameExceptions[] = {
    {"COST_O_ADD1", "CostOficeAddress1"},
    {"COST_O_ADD2", "CostOficeAddress2"},
    {"COST_O_ADD3", "CostOficeAddress3"},
    {"SEC_GREETING", "SECCGreeting"},
    {"SEC_EMAIL", ""},
    {"WAWA_INDIVIFLAG", "WAWAIndiviFlag"},
    {"WAWA_MOBILE", "WAWAMOBILE"},
    {"LA_INDIVIFLAG", "LocalAuthorityIndiviFlag"},
    {"LA_NUMBER", "LocalAuthorityEnquiryFee"},
    {"VALG_O_ADD1", "ValuerGeneralOffieAddress1"},
    {"VALG_CLIENTFALG", "ValuerGeneralFlag"},
    {"V_REALCOMP_INDIVIFLAG", "VendorRealEstateAgent"},
    {"V_SETTCOMP_CLASS_DESCRIPTION", "VendorSettlementAgent"},
    {"V_SETTCOMP_CLIENTFLAG", "VendorSettlementAgent"},
    {"V_SETTCOMP_INDIVIFLAG", "VendorSettlementAgent"},
    {"P_REALCOMP_CODE", "PurchaserRealEstateAgent"},
    {"P_REALCOMP_CLASS_DESCRIPTION", "PurchaserRealEstateAgent"},
    {"P_REALCOMP_CLIENTFLAG", "PurchaserRealEstateAgent"},
    {"P_REALCOMP_INDIVIFLAG", "PurchaserRealEstateAgent"},
    {"P_SETTCOMP_INDIVIFLAG", "PurchaserSettlementAgentIndiviflag"},
    {"ASKCOMPANY_INDIVIFLAG", "AskCompanyIndiviflag"},
    {"COMP_INDIVIFLAG", "CompanyIndiviflag"},
    {"STRATA_O_ADD1", "StrataCompanyAddressOfficeAddress1"},
    {"STRATA_O_ADD2", "StrataCompanyAddressOfficeAddress2"},
    {"STRATA_O_ADD3", "StrataCompanyAddressOfficeAddress3"},
    {"STRATA_CONTACT_NAME", "StrataCompanyContact"},
    {"STRATA_EMAIL", "STREMAIL"},
    {"STRATA_CLIENTFLAG", ""},
    {"STRATA_INDIVIFLAG", ""},
    {"SUBAGENT_CONTACT_NAME", "SubAgentContact"},
    {"SUBAGENT_CLIENTFLAG", ""},
    {"SUBAGENT_INDIVIFLAG", ""},
    {"MORTGAGEE_NUMBER", "MortgageeNumber"},
    {"MORTGAGEE2_NUMBER", "Mortgagee2Number"},
    {"MORTGAGEE3_NUMBER", "Mortgagee3Number"},
    {"MORTGAGEE4_NUMBER", "Mortgagee4Number"},
};

// Text codes of the role groups, by suffix ("" = none).
constexpr const char* kTextCodeSuffixes[] = {"NAME", "SENDNAME", "GREETING", "ADD1",   "ADD2",  "ADD3",
                                             "TEL",  "FAX",      "EMAIL",    "MOBILE", "NUMBER"};
// `codes` runs parallel to kTextCodeSuffixes: the entry at an index belongs to the suffix at that
// index. A new suffix therefore needs a new entry at the same place in every row.
struct GroupTextCodes {
    const char* keyPrefix;
    const char* codes[std::size(kTextCodeSuffixes)];
};
// In the DOLA_ row, for example, "LRDSUB" is at index 4 and so becomes the code of DOLA_ADD2.
// Groups without a row get no text code from here.
constexpr GroupTextCodes kGroupTextCodes[] = {
    {"DOLA_", {"LRDNAME", "LRDPER", "LRDSAL", "LRDAD1", "LRDSUB", "LRDPC", "LDAPH", "LDFAX", "LDEMAIL", "LDMOB", ""}},
    {"SEC_", {"SECNAME", "SECPER", "SECSAL", "SECAD1", "SECSUB", "SECPC", "SECPH", "SECFAX", "SECEmail", "SECMOB", ""}},
    {"WAWA_", {"WANAME", "WAPER", "WASAL", "WAAD1", "WASUB", "WAPC", "WATPH", "WAFAX", "WAEMAIL", "WAMOB", ""}},
    {"LA_",
     {"PLANAME", "PLAPER", "PLASAL", "PLAAD1", "PLASUB", "PLAPC", "PLAPH", "PLAFAX", "PLAEMAIL", "PLAMOB", "PLAENQ"}},
    {"V_REALCOMP_",
     {"VRENAME", "VREPER", "VRESAL", "VREAD1", "VRESUB", "VREPC", "VREPH", "VREFAX", "VREEMAIL", "VREMOB", "VREREF"}},
    {"P_REALCOMP_",
     {"PRENAME", "PREPER", "PRESAL", "PREAD1", "PRESUB", "PREPC", "PREPH", "PREFAX", "PREEMAIL", "PREMOB", "PREREF"}},
    {"STRATA_", {"STRNAME", "STRSEND", "STRSAL", "STRAD1", "STRSUB", "STRPC", "STRPH", "STRFAX", "", "", ""}},
    {"LENDER_", {"", "FHPER", "FHSAL", "FHAD1", "FHSUB", "FHPC", "FHPH", "FHFAX", "FHEMAIL", "FHMOB", "FHREF"}},
    {"MORTGAGEE_", {"", "FHVPER", "FHVSAL", "FHVAD1", "FHVSUB", "FHVPC", "FHVPH", "FHVFAX", "FHVEMAIL", "FHVMOB", ""}},
    {"MORTGAGEE2_",
     {"", "FH2VPER", "FH2VSAL", "FH2VAD1", "FH2VSUB", "FH2VPC", "FH2VPH", "FH2VFAX", "FH2VEMAIL", "FH2VMOB", ""}},
    {"MORTGAGEE3_",
     {"", "FH3VPER", "FH3VSAL", "FH3VAD1", "FH3VSUB", "FH3VPC", "FH3VPH", "FH3VFAX", "FH3VEMAIL", "FH3VMOB", ""}},
    {"MORTGAGEE4_",
     {"", "FH4VPER", "FH4VSAL", "FH4VAD1", "FH4VSUB", "FH4VPC", "FH4VPH", "FH4VFAX", "FH4VEMAIL", "FH4VMOB", ""}},
    {"OTHER_SETTLEMENT_AGENT_",
     {"SANAME", "SAPER", "SASAL", "SAAD1", "SASUB", "SAPC", "SAPH", "SAFAX", "SAEMAIL", "SAMOB", ""}},
};

// For suffixes that kTextCodeSuffixes lacks, such as CODE and CONTACT_NAME. These are applied
// after the group rows, so an entry with the same key as one of them would win.
constexpr NamedText kFurtherTextCodes[] = {
    {"STRATA_CODE", "STRCODE"},  {"STRATA_O_ADD1", "STROD1"},       {"STRATA_O_ADD2", "STROSUB"},
    {"STRATA_O_ADD3", "STROPC"}, {"STRATA_CONTACT_NAME", "STRPER"}, {"COMP_CODE", "COMPCODE"},
};

// Applied by full key once all the groups are built, replacing any alternate name set during
// building.
constexpr NamedText kAltNames[] = {
    {"LA_NAME", "LocalAuthority"},
};

// The company group's alternate names are "COMPANY__" and its suffix, with ADD as ADDR.
constexpr int kCompanyGroup = 19;
// Compared with the whole suffix, not a part of it, which is why the O_ADD forms need rows of
// their own. ADD1 gives "COMPANY__ADDR1", while TEL, not listed, gives "COMPANY__TEL".
constexpr NamedText kCompanyAltSuffixes[] = {
    {"ADD1", "ADDR1"},     {"ADD2", "ADDR2"},     {"ADD3", "ADDR3"},
    {"O_ADD1", "O_ADDR1"}, {"O_ADD2", "O_ADDR2"}, {"O_ADD3", "O_ADDR3"},
};

// Must be the index of OTHER_SETTLEMENT_AGENT_ in kRoleGroups; nothing checks this at build time.
constexpr int kOtherSettlementAgentGroup = 27;
// Indexed by position, with no key to tie a name to its record, so the order must follow the
// group's positions.
constexpr const char* kOtherSettlementAgentAltNames[kGroupSize] = {
    "OtherSetAgentCode",          "OtherSetAgentName",           "OtherSetAgentSendName",
    "OtherSetAgentGreeting",      "OtherSetAgentAddress1",       "OtherSetAgentAddress2",
    "OtherSetAgentAddress3",      "OtherSetAgentOtherAddress1",  "OtherSetAgentOtherAddress2",
    "OtherSetAgentOtherAddress3", "OtherSetAgentTelephone",      "OtherSetAgentFax",
    "OtherSetAgentClass",         "OtherSetAgentContactName",    "OtherSetAgentClientFlag",
    "OtherSetAgentClientEmail",   "OtherSetAgentIndividualFlag", "OtherSetAgentACN",
    "OtherSetAgentABN",           "OtherSetAgentNumber",
};

// These records are amounts from the start. AGENTS_COMMISSION is not among them: DeriveRatesValues
// raises its flag when it stores the value.
constexpr const char* kAmountKeys[] = {"BUYER_FEE_TOTAL", "SELLER_FEE_TOTAL", "LA_NUMBER"};

// Appended as the last eight records, with only a key set. They share the ASKCOMPANY_ prefix with
// role group 14, but none of that group's suffixes produces one of these keys.
constexpr const char* kCompanySelectors[] = {
    "ASKCOMPANY_P_SETTCOMP", "ASKCOMPANY_P_REALCODE", "ASKCOMPANY_P_REALCOMP", "ASKCOMPANY_V_SETTCOMP",
    "ASKCOMPANY_V_REALCOMP", "ASKCOMPANY_V_REALCODE", "ASKCOMPANY_FROMCODE",   "ASKCOMPANY_FROMCOMP",
};

// `p` must be from 0 to 19; it is not checked. The result is returned by value because the contact
// entry is made on the spot and stands in no table.
Position PositionOf(Suffixes suffixes, int p) {
    if (suffixes == Suffixes::Referrer) return kReferrer[p];
    if (suffixes == Suffixes::Contact && p == kContactPosition) return {"CONTACT_NAME", "ContactName"};
    return kStandard[p];
}

// The first record of the key: REFERBY1_MOBILE names two, and the first is meant.
MergeField* FirstOf(std::vector<MergeField>& records, const char* key) {
    // The pointer leads into the vector and is valid only until a record is added. The builder
    // therefore makes all its lookups after the groups are complete and before the selectors are
    // appended. A missing key gives null, which the callers skip.
    for (MergeField& f : records)
        if (f.Key == key) return &f;
    return nullptr;
}

}  // namespace

// Appending order decides every index, so the file values come first, then the groups, then the
// selectors. The exception tables are laid on between groups and selectors because they are
// matched by finished keys and change records in place.
std::vector<MergeField> GeneralMergeFieldRecords() {
    std::vector<MergeField> records;
    for (const GeneralRow& row : kFileValues) {
        MergeField f;
        f.Kind = row.kind;
        f.Key = row.key;
        f.WordName = row.wordName;
        f.TextCode = row.textCode;
        records.push_back(f);
    }
    for (int g = 0; g < int(std::size(kRoleGroups)); ++g) {
        const RoleGroup& group = kRoleGroups[g];
        for (int p = 0; p < kGroupSize; ++p) {
            const Position position = PositionOf(group.suffixes, p);
            // The exception alters this copy alone; `position` keeps the listed suffix, which the
            // company group's alternate name is built from.
            CString suffix = position.suffix;
            for (const KeyException& e : kKeyExceptions)
                if (e.group == g && e.position == p) suffix = e.suffix;
            MergeField f;
            f.Key = CString(group.keyPrefix) + suffix;
            // Both parts are needed. FROMCOMP_ has no Word prefix, so its whole group stays
            // unnamed; "ReferBy1" has one, but its ACN has no word and stays unnamed too.
            if (group.wordPrefix && position.word) f.WordName = CString(group.wordPrefix) + position.word;
            if (p == kGreetingPosition) f.FormatFlags = STYLE_DEAR;
            if (g == kCompanyGroup) {
                // Starts from the listed suffix and swaps it if it is in the table; no replacement
                // is itself a listed suffix, so going on through the loop changes nothing more.
                CString alt = position.suffix;
                for (const NamedText& s : kCompanyAltSuffixes)
                    if (alt == s.key) alt = s.text;
                f.AltName = "COMPANY__" + alt;
            }
            if (g == kOtherSettlementAgentGroup) f.AltName = kOtherSettlementAgentAltNames[p];
            records.push_back(f);
        }
    }
    // Replaces the name made by rule: SEC_GREETING goes from "SECGreeting" to "SECCGreeting", and
    // an empty text removes the name, as for SEC_EMAIL. A key that matches no record is passed
    // over silently, so a misspelt one has no effect.
    for (const NamedText& e : kWordNameExceptions)
        if (MergeField* f = FirstOf(records, e.key)) f->WordName = e.text;
    // Tries each suffix for each listed group. Empty codes are written as well, which changes
    // nothing, as the role-group records have no text code before this loop.
    for (const GroupTextCodes& group : kGroupTextCodes)
        for (size_t s = 0; s < std::size(kTextCodeSuffixes); ++s)
            if (MergeField* f = FirstOf(records, CString(group.keyPrefix) + kTextCodeSuffixes[s]))
                f->TextCode = group.codes[s];
    for (const NamedText& e : kFurtherTextCodes)
        if (MergeField* f = FirstOf(records, e.key)) f->TextCode = e.text;
    for (const NamedText& e : kAltNames)
        if (MergeField* f = FirstOf(records, e.key)) f->AltName = e.text;
    for (const char* key : kAmountKeys)
        if (MergeField* f = FirstOf(records, key)) f->IsAmount = 1;
    // Comes after the last FirstOf call, since adding records may move the vector's storage.
    for (const char* key : kCompanySelectors) {
        MergeField f;
        f.Key = key;
        records.push_back(f);
    }
    return records;
}

}  // namespace letterdesk
