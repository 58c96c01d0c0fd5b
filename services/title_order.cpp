// The title-insurance order without its windows: see title_order.h.
#include "services/title_order.h"

#include "core/date_text.h"
#include "core/file_helpers.h"
#include "core/money.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "platform/win/registry.h"
#include "platform/win/win_error.h"
#include "platform/xbase/xbase.h"

#include <array>
#include <string>

#ifndef NORVA_TITLE_INSURANCE_ENDPOINT
// Used by OrderingServiceEndpoint only when the registry gives no value. A build can define its
// own beforehand, and this line then does not apply.
#define NORVA_TITLE_INSURANCE_ENDPOINT ""
#endif
#ifndef NORVA_TITLE_INSURANCE_REGISTRATION_PAGE
// The same arrangement for the registration page: a registry value comes first, then the build's
// definition, then this one.
#define NORVA_TITLE_INSURANCE_REGISTRATION_PAGE "https://localhost/main/UAP/UserRegister.aspx"
#endif

namespace services {

namespace {

// The first number names the client table, the others name the index each table is opened with.
// The index must match the key sought later: the file's reference key for four of them, the client
// code for kClientsIndex. With another index the seeks would look for the wrong thing.
constexpr int kClientsTable = 104;
constexpr int kCondsIndex = 10;
constexpr int kPropsIndex = 11;
constexpr int kPurchIndex = 13;
constexpr int kRatesIndex = 15;
constexpr int kClientsIndex = 52;

// "line1, line2, line3" of the non-empty lines after the first.
CString JoinLines(const CString& first, const CString& second, const CString& third) {
    // For example "3 Oak Street", "" and "Perth WA 6000" give "3 Oak Street, Perth WA 6000": the
    // empty line leaves no second comma.
    CString out = first;
    for (const CString* line : {&second, &third})
        if (!line->IsEmpty()) out += ", " + *line;
    return out;
}

// Reads a text value from the machine's registry key. A key that does not open, a value that is
// absent, empty or not of type REG_SZ, and a failed read all lead to the fallback, so a caller
// cannot tell these cases apart.
CString MachineSetting(const char* name, const char* fallback) {
    HKEY key = nullptr;
    std::string value;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Norva Plus\\Installation", 0, KEY_READ, &key) == ERROR_SUCCESS) {
        DWORD type = 0, size = 0;
        // The first query passes no buffer and asks only for type and size, so that the buffer
        // below can be made to fit.
        if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ && size) {
            // Registry text need not end in a zero. The string keeps its own terminator behind the
            // data, so c_str() below is bounded either way, and assigning through it drops the
            // stored zero from the result.
            std::string data(size, '\0');
            if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) ==
                ERROR_SUCCESS)
                value.assign(data.c_str());
        }
        RegCloseKey(key);
    }
    return CString(value.empty() ? fallback : value.c_str());
}

// A key padded to the width of the field it seeks, so that a shorter code never finds a
// longer one that begins with it.
CString PaddedKey(DATA4* t, const char* field, const CString& key) {
    // If the field is not found the key keeps its own length and is sought unpadded. With a field
    // six wide, "AB" becomes "AB" followed by four spaces and so differs from "ABC".
    FIELD4* f = FindField(t, field);
    const int width = f ? int(f4len(f)) : key.GetLength();
    CString out = key;
    while (out.GetLength() < width) out += ' ';
    return out;
}

}  // namespace

// The position is the number sent to the insurer, so the order is part of the interface: "Mr" is 0
// and "Other" is 7. kCompanyTitle is an index into this list as well.
const char* const kOrderTitles[8] = {"Mr", "Mrs", "Miss", "Ms", "Dr", "Prof", "Rev", "Other"};

// Here too the position is the number that goes out: "Alley" is 0, "Road" 63, "Street" 76 and
// "Wynd" 85. The list is not strictly alphabetical ("Bypass" stands before "Brace"), and sorting
// it or inserting a name would shift the numbers after that point.
const char* const kOrderStreetTypes[kStreetTypeCount] = {
    "Alley",     "Arcade",   "Avenue",     "Boulevard", "Bowl",      "Bend",       "Bypass",    "Brace",
    "Circuit",   "Chase",    "Circle",     "Close",     "Concourse", "Corner",     "Circus",    "Crescent",
    "Crossing",  "Corso",    "Court",      "Centre",    "Cove",      "Causeway",   "Drive",     "Driveway",
    "Entrance",  "Esplanade", "Expressway", "Fairway",  "Frontage",  "Freeway",    "Garden",    "Gardens",
    "Glade",     "Glen",     "Grange",     "Ground",    "Green",     "Gate",       "Grove",     "Heights",
    "Highway",   "Junction", "Key",        "Lane",      "Link",      "Loop",       "Meander",   "Mews",
    "Motorway",  "Nook",     "Outlook",    "Parade",    "Place",     "Plaza",      "Point",     "Promenade",
    "Pass",      "Port",     "Path",       "Parkway",   "Quadrant",  "Quadrangle", "Quay",      "Road",
    "Ridge",     "Roadway",  "Reserve",    "Rise",      "Round",     "Row",        "Rest",      "Retreat",
    "Route",     "RightOfWay", "Siding",   "Square",    "Street",    "Terrace",    "Track",     "Trail",
    "Tollway",   "View",     "Way",        "Walk",      "Walkway",   "Wynd",
};

const char* const kAddressIncompleteMessage =
    "Cannot create Vellamy Insurance request as Property Address missing information";
const char* const kRiskNotEnteredMessage =
    "You have selected that there are some Known Risks\nbut have not entered the risk!!\n\nIf there are no Known "
    "Risks, clear the Known Risks box.\nOtherwise, enter the risk and submit.";
const char* const kRiskConfirmMessage =
    "You have selected that there are Known Risks!!\n\nIf there are no Known Risks,\n     click the NO button and "
    "clear the Known Risks box.\nOtherwise, check the details and click the YES button to confirm.";
const char* const kNoRiskConfirmMessage =
    "You have selected that there are NO Known Risks.\n\nIf this is correct, please check the details and click the "
    "YES button to confirm.";
const char* const kInvalidDateMessage = "Invalid Date Entry. Please check the date.";
const char* const kCommercialRiskMessage =
    "Cannot order Vellamy Insurance for this property type with known risk via the webservice";
const char* const kNoEndpointMessage =
    "Cannot order Vellamy Insurance: the address of the insurer's ordering service is not set up for this "
    "installation.\n\nPlease ask your administrator to set it up.";
const char* const kTooManyUntitledMessage =
    "Cannot create Vellamy Insurance request as more than 5 clients have no salutation (title).\n\nPlease enter the "
    "clients' titles in their client details and submit again.";
const char* const kUnableToLoadMessage = "Unable To Load titlecover.dll";
const char* const kNoAnswerMessage = "Vellamy Insurance gave no answer to the request. No policy was created.";

// Returns a place in kOrderTitles, or -1 for an empty or unlisted title. BorrowersWithoutTitle
// depends on the -1 to find the persons whose title is still to be chosen.
int OrderTitleNumber(const CString& title) {
    CString wanted = TrimBoth(title);
    // Only one full stop is removed, so "Dr." matches "Dr". A title of just "." becomes empty
    // here, and the next test returns -1 for it.
    if (!wanted.IsEmpty() && wanted[wanted.GetLength() - 1] == '.') wanted = wanted.Left(wanted.GetLength() - 1);
    if (wanted.IsEmpty()) return -1;
    // The 8 is the length of kOrderTitles and has to change together with it.
    for (int i = 0; i < 8; ++i)
        if (wanted.CompareNoCase(kOrderTitles[i]) == 0) return i;
    return -1;
}

// Compares exactly, case included, and never reports a failure: an unknown or abbreviated type
// such as "St" is sent as "Street".
int OrderStreetTypeNumber(const CString& type) {
    for (int i = 0; i < kStreetTypeCount; ++i)
        if (type == kOrderStreetTypes[i]) return i;
    return kStreetTypeStreet;
}

CString PlanTypeText(const CString& mode) {
    if (mode == "S") return "Strata Plan";
    if (mode == "P") return "Plan";
    if (mode == "D") return "Diagram";
    if (mode == "E") return "Deposited Plan";
    if (mode == "Y") return "Survey-Strata Plan";
    // The stars stand where the plan type would be, so an unknown mode shows up in the legal
    // description, as in "LOT 12 ON *** 3456".
    return "***";
}

void SplitVolumeFolio(const CString& volFol, CString& volume, CString& folio) {
    // The first slash divides the text, and further ones stay in the folio: "1234/567/8" gives
    // "1234" and "567/8". Without a slash the whole text is the volume and the folio is emptied,
    // so no old value survives in it.
    const int slash = volFol.Find('/');
    if (slash < 0) {
        volume = volFol;
        folio.Empty();
        return;
    }
    volume = volFol.Left(slash);
    folio = volFol.Mid(slash + 1);
}

CString LegalDescription(const CString& lot, const CString& planType, const CString& planNumber,
                         const CString& volume, const CString& folio) {
    CString text;
    // The volume alone decides whether the second line appears. A volume without a folio still
    // prints its slash, and a folio without a volume is not shown.
    if (!volume.IsEmpty())
        text.Format("LOT %s ON %s %s\r\nVolume/Folio Number: %s/%s", (LPCTSTR)lot, (LPCTSTR)planType,
                    (LPCTSTR)planNumber, (LPCTSTR)volume, (LPCTSTR)folio);
    else
        text.Format("LOT %s ON %s %s", (LPCTSTR)lot, (LPCTSTR)planType, (LPCTSTR)planNumber);
    return text;
}

CString OrderReference(const CString& firmCode, const CString& refKey) {
    CString text;
    text.Format("%s_%s", (LPCTSTR)firmCode, (LPCTSTR)refKey);
    // The reference key can hold characters that a file name may not, such as its slash: "DEMO"
    // and "2025/01  " become "DEMO_2025_01  ", with the trailing spaces kept.
    return SafeFileName(text);
}

// Removes spaces and hyphens and nothing else, so a plus sign or brackets in a phone number stay:
// "0412 345-678" becomes "0412345678".
CString ContactDigits(const CString& text) {
    CString out;
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] != ' ' && text[i] != '-') out += text[i];
    return out;
}

// Picks product and property type from the property's usage, its plan mode and the risk. The
// letters are compared in upper case, so the caller must pass them that way; LoadOrderDetails
// converts the usage.
ProductChoice ChooseProduct(const CString& usage, const CString& mode, bool knownRisk) {
    ProductChoice choice;
    // Whatever is not S, V or C counts as commercial, an empty usage included. That product has no
    // known-risk variant, so with a risk the choice is marked refused and its name stays empty; a
    // caller has to test refused before it uses the name.
    if (usage != "S" && usage != "V" && usage != "C") {
        if (knownRisk) choice.refused = true;
        else choice.name = "Commercial Keystone";
        return choice;
    }
    // S is a strata plan and Y a survey-strata plan; the other modes, even unknown ones, lead to
    // the Residence product.
    const bool strata = mode == "S" || mode == "Y";
    choice.name = strata ? "Strata Keystone" : "Residence Keystone";
    if (knownRisk) choice.name += " (Known Risk)";
    // Only usage V sends the vacant-land type, and it does so for Strata products as well.
    choice.propertyType = usage == "V" ? kVacantLand : 0;
    return choice;
}

CString PurchaserNameLine(const CVellamyObject& p) {
    CString line;
    if (p.IsCompany())
        line.Format("%s (ACN:%s) %s", (LPCTSTR)p.m_name, (LPCTSTR)p.m_companyNumber, (LPCTSTR)p.m_capacity);
    else
        line.Format("%s %s", (LPCTSTR)p.m_name, (LPCTSTR)p.m_capacity);
    // An empty capacity leaves a space at the end of the format, which is removed here.
    return TrimTrailing(line);
}

// Fills the details from the session and from three tables. Expects a fresh object: names and
// purchasers are appended, so loading twice into the same one would list everybody twice. A table
// that does not open, or has no live record for the file, leaves its values as they were.
void LoadOrderDetails(CSettlementDoc& doc, OrderDetails& out) {
    // The key keeps its padding, because the seeks and the REFNUM comparison below work with the
    // full width of the field.
    const CString key = doc.GetCurrentRefNumKey();
    out.firmName = doc.GetFirmName();
    out.firmAddress = doc.GetFirmAddress1();
    if (!doc.GetFirmAddress2().IsEmpty()) out.firmAddress += ", " + doc.GetFirmAddress2();
    out.userEmail = doc.GetUserEmail();
    out.firmPhone = doc.GetFirmPhone();

    {
        TableHandle conds;
        if (OpenIndexedTable(doc, conds, kCondsTable, kCondsIndex) && SeekLive(conds.get(), key)) {
            out.price.Format("%.2f", FieldDouble(conds.get(), "SALEPRICE"));
            out.settlementDate = DbfDateToText(FieldTextTrimmed(conds.get(), "DATESETT"));
            out.usage = FieldTextTrimmed(conds.get(), "PROPUSAGE");
            // ChooseProduct compares with capital letters, so a lower-case "v" would otherwise be
            // taken for a commercial property.
            out.usage.MakeUpper();
        }
    }
    {
        TableHandle props;
        if (OpenIndexedTable(doc, props, kPropsTable, kPropsIndex) && SeekLive(props.get(), key)) {
            DATA4* t = props.get();
            out.propertyFound = true;
            out.propertyAddress = FieldTextTrimmed(t, "PROPADD");
            out.unit = FieldTextTrimmed(t, "UNITNUM");
            out.streetNumber = FieldTextTrimmed(t, "STREETNUM");
            out.streetName = FieldTextTrimmed(t, "STREETNAME");
            out.streetType = FieldTextTrimmed(t, "STREETTYPE");
            out.suburb = FieldTextTrimmed(t, "SUBURB");
            out.postcode = FieldTextTrimmed(t, "NEWPOST");
            // Street number and unit are not required here; postcode, suburb, street type and
            // street name are. The result stays false when no property record is found, so
            // propertyFound has to be looked at as well.
            out.addressIncomplete =
                out.postcode.IsEmpty() || out.suburb.IsEmpty() || out.streetType.IsEmpty() || out.streetName.IsEmpty();
            SplitVolumeFolio(FieldTextTrimmed(t, "VOLFOLNUM"), out.volume, out.folio);
            out.lot = FieldTextTrimmed(t, "LOTNO");
            out.mode = FieldTextTrimmed(t, "MODE");
            out.planNumber = FieldTextTrimmed(t, "NUMBER");
            out.planType = PlanTypeText(out.mode);
            // Needs the lot, the plan type derived from the mode, and the split volume and folio,
            // so it comes after all of them.
            out.legalDescription = LegalDescription(out.lot, out.planType, out.planNumber, out.volume, out.folio);
        }
    }
    {
        TableHandle purch;
        if (OpenIndexedTable(doc, purch, kPurchTable, kPurchIndex) && SeekLive(purch.get(), key)) {
            DATA4* t = purch.get();
            // The seek stops at the file's first entry, and the index keeps the rest of its
            // entries next to it. The walk ends at the first other REFNUM, at the end of the
            // table, or when a skip does not succeed. REFNUM is read untrimmed so that it can
            // equal the padded key.
            for (int rc = r4success; rc == r4success && !d4eof(t) && FieldText(t, "REFNUM") == key;
                 rc = d4skip(t, 1)) {
                // `continue` still runs the skip in the loop header, so a deleted entry is passed
                // over without ending the walk.
                if (d4deleted(t)) continue;
                auto p = std::make_unique<CVellamyObject>();
                p->m_main = FieldTrue(t, "FLAG");
                p->m_name = FieldTextTrimmed(t, "NAME");
                p->m_address1 = FieldTextTrimmed(t, "B_ADD1");
                p->m_address2 = FieldTextTrimmed(t, "B_ADD2");
                p->m_address3 = FieldTextTrimmed(t, "B_ADD3");
                p->m_postAddress1 = FieldTextTrimmed(t, "A_ADD1");
                p->m_postAddress2 = FieldTextTrimmed(t, "A_ADD2");
                p->m_postAddress3 = FieldTextTrimmed(t, "A_ADD3");
                p->m_email = FieldTextTrimmed(t, "EMAIL");
                p->m_homePhone = FieldTextTrimmed(t, "B_TELHOME");
                p->m_mobile = FieldTextTrimmed(t, "TELMOBI");
                p->m_companyNumber = FieldTextTrimmed(t, "COMPACN");
                p->m_capacity = FieldTextTrimmed(t, "CAPACITY");
                p->m_clientCode = FieldTextTrimmed(t, "CLIENTCODE");
                if (p->m_main) out.hasMain = true;
                // The details own the purchasers from here on; BorrowingPurchasers later hands out
                // plain pointers to them.
                out.purchasers.push_back(std::move(p));
            }
        }
    }

    // This second pass is needed because hasMain is certain only after every entry has been read:
    // a main entry may come after the buyers.
    const bool only = out.purchasers.size() == 1;
    bool firstLine = true;
    for (size_t i = 0; i < out.purchasers.size(); ++i) {
        const CVellamyObject& p = *out.purchasers[i];
        // A main entry stands for the purchasers together, so it is listed only when there is no
        // other entry.
        if (!p.m_main || only) {
            if (!firstLine) out.purchaserNames += "\r\n";
            out.purchaserNames += PurchaserNameLine(p);
            firstLine = false;
        }
        // Address, email and contact come from the main entry, from a sole purchaser, or, when no
        // entry is flagged, from the first one. If several are flagged, the last one read
        // overwrites the others.
        if (p.m_main || only || (!out.hasMain && i == 0)) {
            out.address = JoinLines(p.m_address1, p.m_address2, p.m_address3);
            out.postAddress = JoinLines(p.m_postAddress1, p.m_postAddress2, p.m_postAddress3);
            out.email = p.m_email;
            // The mobile number is preferred and the home phone used only when there is none.
            out.contact = p.m_mobile.IsEmpty() ? p.m_homePhone : p.m_mobile;
        }
    }
}

// Applies the rule used for the names on the form, so the persons listed are the ones ordered for;
// the two places must change together. The pointers stay valid only while the details keep their
// purchasers.
std::vector<const CVellamyObject*> BorrowingPurchasers(const OrderDetails& details) {
    std::vector<const CVellamyObject*> out;
    const bool only = details.purchasers.size() == 1;
    for (const auto& p : details.purchasers)
        if (!p->m_main || only) out.push_back(p.get());
    return out;
}

// Returns an empty text on success and otherwise the message that explains the refusal. `out` is
// emptied first and filled only at the end, so a refusal never leaves a partial list behind.
CString CollectBorrowers(CSettlementDoc& doc, const OrderDetails& details, const CString& formEmail,
                         const CString& formContact, std::vector<Borrower>& out) {
    out.clear();
    const std::vector<const CVellamyObject*> purchasers = BorrowingPurchasers(details);
    // The limit comes from the fixed arrays in CallRequestInsurance. Refusing here keeps that
    // function from cutting the list short.
    if (int(purchasers.size()) > kMaxBorrowers) {
        CString text;
        text.Format("Cannot create Vellamy Insurance request as the file has %d purchasers.\n\nAn order can carry "
                    "at most %d.",
                    int(purchasers.size()), kMaxBorrowers);
        return text;
    }
    bool needClients = false;
    for (const CVellamyObject* p : purchasers) needClients = needClients || !p->IsCompany();
    TableHandle clients;
    // The client table is opened only if at least one purchaser is a person, so a file of
    // companies alone can be ordered without it. A failure is not reported here but at the first
    // person, where the message can give the name.
    const bool clientsOpen = needClients && OpenIndexedTable(doc, clients, kClientsTable, kClientsIndex);

    std::vector<Borrower> list;
    for (const CVellamyObject* p : purchasers) {
        Borrower b;
        if (p->IsCompany()) {
            // A company takes the title "Other", so it is never counted among the untitled. Its
            // name and number travel in the two name fields, and its email is its own and not the
            // one on the form.
            b.title = kOrderTitles[kCompanyTitle];
            b.givenNames = TrimTrailing(p->m_name + " " + p->m_capacity);
            b.surname = TrimTrailing(p->m_companyNumber + " " + p->m_capacity);
            b.identifierType = "ACN";
            b.email = p->m_email;
            list.push_back(b);
            continue;
        }
        CString text;
        if (!clientsOpen) {
            text.Format("Cannot create Vellamy Insurance request as the client details of %s cannot be read.",
                        (LPCTSTR)p->m_name);
            return text;
        }
        DATA4* t = clients.get();
        // The empty code is tested first: padded, it would be a key of spaces and could match a
        // client whose code is blank.
        if (p->m_clientCode.IsEmpty() || !SeekLive(t, PaddedKey(t, "CODE", p->m_clientCode))) {
            text.Format("Cannot create Vellamy Insurance request as %s has no client record.\n\nPlease add the "
                        "purchaser as a client and submit again.",
                        (LPCTSTR)p->m_name);
            return text;
        }
        b.person = true;
        b.title = FieldTextTrimmed(t, "TITLE");
        // The two client names are kept as recorded, while surname, the one that is sent, also
        // takes the capacity.
        b.clientSurname = FieldTextTrimmed(t, "LINE1");
        b.clientGivenNames = FieldTextTrimmed(t, "LINE2");
        b.givenNames = b.clientGivenNames;
        b.surname = TrimTrailing(b.clientSurname + " " + p->m_capacity);
        const CString category = FieldTextTrimmed(t, "UCATEGORY");
        // Without a category the unit stays empty, even if the record holds a unit number.
        if (!category.IsEmpty()) b.unit = category + " " + FieldTextTrimmed(t, "UNITNUM");
        b.streetNumber = FieldTextTrimmed(t, "STREETNUM");
        b.streetName = FieldTextTrimmed(t, "STREETNAME");
        b.streetType = FieldTextTrimmed(t, "STREETTYPE");
        b.suburb = FieldTextTrimmed(t, "SUBURB");
        b.state = FieldTextTrimmed(t, "STATE");
        b.country = FieldTextTrimmed(t, "COUNTRY");
        b.postcode = FieldTextTrimmed(t, "PCODE");
        // The form has one contact and one email field, so every person on the order gets the same
        // two values.
        b.contact = ContactDigits(formContact);
        b.email = formEmail;
        list.push_back(b);
    }
    out = std::move(list);
    return CString();
}

bool EmailNeedsChoice(const CString& email) {
    return email.GetLength() > 1 && (email.Find(' ', 1) > 0 || email.Find(';', 1) > 0);
}

std::vector<CString> EmailChoices(const CString& email) {
    CString text = email;
    // Spaces become semicolons so that one separator is left for the tokenizer. Neighbouring ones,
    // as in "a;;b", may give empty pieces, which the loop leaves out.
    text.Replace(" ", ";");
    std::vector<CString> out;
    CToken token(text, ";");
    while (token.HasMoreTokens()) {
        CString piece = token.GetNextToken();
        if (!piece.IsEmpty()) out.push_back(piece);
    }
    return out;
}

// Gives positions in the list and not copies, so a chosen title can be put back on the right
// borrower. Companies are left out.
std::vector<int> BorrowersWithoutTitle(const std::vector<Borrower>& borrowers) {
    std::vector<int> out;
    for (size_t i = 0; i < borrowers.size(); ++i)
        if (borrowers[i].person && borrowers[i].TitleNumber() < 0) out.push_back(int(i));
    return out;
}

// Turns the request into the flat arguments of the insurer's library: one array of ten entries per
// borrower detail and a count of those in use. The strings, the pointer arrays and the output
// buffers are all local, so they live exactly as long as this call needs them.
OrderResult CallRequestInsurance(RequestInsuranceDLLFn call, const OrderRequest& r) {
    using Texts = std::array<std::string, kMaxBorrowers>;
    Texts given, surnames, idTypes, units, streetNos, streetNames, suburbs, countries, postcodes, states, emails,
        contacts;
    std::array<int, kMaxBorrowers> titles{}, streetTypes{};
    // Slots without a borrower must hold a valid number too, so they are set to "Street" (76)
    // beforehand; unused titles stay 0.
    streetTypes.fill(kStreetTypeStreet);
    // Keeps the loop within the fixed arrays if a longer list is ever passed in.
    const int count = std::min<int>(int(r.borrowers.size()), kMaxBorrowers);
    for (int n = 0; n < count; ++n) {
        const Borrower& b = r.borrowers[size_t(n)];
        const int title = b.TitleNumber();
        // An unknown title has no number in the interface and goes out as 0, which is "Mr". Titles
        // therefore have to be settled before the call; BorrowersWithoutTitle finds the ones still
        // open.
        titles[size_t(n)] = title < 0 ? 0 : title;
        given[size_t(n)] = b.givenNames.GetString();
        surnames[size_t(n)] = b.surname.GetString();
        idTypes[size_t(n)] = b.identifierType.GetString();
        units[size_t(n)] = b.unit.GetString();
        streetNos[size_t(n)] = b.streetNumber.GetString();
        streetNames[size_t(n)] = b.streetName.GetString();
        suburbs[size_t(n)] = b.suburb.GetString();
        countries[size_t(n)] = b.country.GetString();
        postcodes[size_t(n)] = b.postcode.GetString();
        states[size_t(n)] = b.state.GetString();
        emails[size_t(n)] = b.email.GetString();
        contacts[size_t(n)] = b.contact.GetString();
        streetTypes[size_t(n)] = b.person ? OrderStreetTypeNumber(b.streetType) : kStreetTypeStreet;
    }
    // Takes the texts by reference, since pointers into a copy would be invalid once the lambda
    // returns. For the same reason it is applied only after the loop has finished changing the
    // strings. Unused slots point to empty texts and are not null.
    auto pointers = [](const Texts& texts) {
        std::array<const char*, kMaxBorrowers> p{};
        for (size_t i = 0; i < texts.size(); ++i) p[i] = texts[i].c_str();
        return p;
    };
    const auto pGiven = pointers(given), pSurnames = pointers(surnames), pIdTypes = pointers(idTypes),
               pUnits = pointers(units), pStreetNos = pointers(streetNos), pStreetNames = pointers(streetNames),
               pSuburbs = pointers(suburbs), pCountries = pointers(countries), pPostcodes = pointers(postcodes),
               pStates = pointers(states), pEmails = pointers(emails), pContacts = pointers(contacts);

    char policy[256] = {};
    char premium[64] = {};
    // Starts outside the valid range, so a library that returns without setting it is not taken to
    // have created a policy.
    int priceType = -1;
    // The arguments are matched by position and many share a type, so the compiler would not
    // notice two of them swapped. Any change has to follow the declaration of
    // RequestInsuranceDLLFn argument by argument.
    call(r.endpoint, r.logonName, r.password, "", 0, r.product, false, kPropertyState, "", "", kDocumentFolder,
         r.unit, r.streetNumber, r.streetName, r.streetType, r.suburb, r.postcode, r.settlementDate,
         r.legalDescription, r.knownRisk, r.volume, r.folio, r.lot, r.planType, r.price, r.reference, count,
         titles.data(), pGiven.data(), pSurnames.data(), r.representativeEmail, "", pIdTypes.data(), policy, premium,
         &priceType, pUnits.data(), pStreetNos.data(), pStreetNames.data(), pSuburbs.data(), pCountries.data(),
         pPostcodes.data(), pStates.data(), pEmails.data(), pContacts.data(), streetTypes.data(), r.propertyType);
    // Ends both buffers in their last byte, so that reading them stops inside the array even if
    // the library filled them completely.
    policy[sizeof policy - 1] = '\0';
    premium[sizeof premium - 1] = '\0';
    OrderResult result;
    result.policy = policy;
    result.premium = premium;
    result.priceType = priceType;
    return result;
}

// The policy field carries either a policy number or the text of a failure. Only the exact length
// together with a price type from 0 to 3 marks a number; a failure text that happens to have 14
// characters is told apart by its type.
bool IsPolicyNumber(const OrderResult& result) {
    return result.policy.GetLength() == kPolicyLength && result.priceType >= 0 && result.priceType <= 3;
}

// Writes the policy to the file's rates record and returns true only if every field was set. The
// policy exists at the insurer by then, so a false result has to reach the user, which
// PolicyMessage does.
bool RecordPolicy(CSettlementDoc& doc, const OrderResult& result) {
    TableHandle rates;
    if (!OpenIndexedTable(doc, rates, kRatesTable, kRatesIndex)) return false;
    DATA4* t = rates.get();
    if (!SeekLive(t, doc.GetCurrentRefNumKey())) return false;
    // The record number is noted before locking, because it is needed both to take the lock and to
    // read the record again under it.
    const long record = d4recNo(t);
    if (d4lock(t, record) != 0) {
        // Clears the error code of the database library, so that a refused lock does not disturb
        // the calls that follow.
        error4set(d4code(t), 0);
        return false;
    }
    // Reads the record again now that it is locked, so the fields are written over its current
    // contents and not over what the seek found earlier. From here on each way out releases the
    // lock.
    if (GoRecordChecked(t, record) != 0) {
        d4unlock(t);
        return false;
    }
    // The first field that cannot be set stops the chain and makes the result false. The premium
    // arrives as text such as "1250.00" and is parsed, because its field is numeric.
    const bool written = SetFieldInt(t, "TITLEFLAG", 1) && SetFieldText(t, "POLICY", result.policy) &&
                         SetFieldDouble(t, "PREMIUM", ParseAmount(result.premium)) &&
                         SetFieldInt(t, "PRICETYPE", result.priceType);
    d4unlock(t);
    return written;
}

// Both texts carry the policy number. If it was not recorded, this message is the user's only
// source for it, hence the request to note it.
CString PolicyMessage(const CString& policy, bool recorded) {
    CString text;
    if (recorded)
        text.Format("Vellamy Insurance Policy %s created", (LPCTSTR)policy);
    else
        text.Format("Vellamy Insurance Policy %s was created but could not be recorded on this file. Please note the "
                    "policy number.",
                    (LPCTSTR)policy);
    return text;
}

// A value in the registry overrides the one built in, so an installation can be pointed elsewhere
// without a new build.
CString OrderingServiceEndpoint() { return MachineSetting("InsurerEndpoint", NORVA_TITLE_INSURANCE_ENDPOINT); }

CString RegistrationPage() {
    return MachineSetting("InsurerRegistrationPage", NORVA_TITLE_INSURANCE_REGISTRATION_PAGE);
}

// The query is appended as it stands, so the configured page must not already carry one of its
// own.
CString RegistrationAddress() { return RegistrationPage() + "?CC=KRV"; }

}  // namespace services
