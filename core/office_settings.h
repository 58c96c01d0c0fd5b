// The office's one shared record of settings, table settmisc: the firm's business details,
// the rate, fee and disbursement defaults with their tax codes, agenda day offsets and the
// balance-sheet, letter and party options. OfficeSettingsFields lists every field with its
// kind, its page and caption on the "Miscellaneous" sheet and its definition in a new
// office; OfficeSettingsRecord reads the first record. Only the settings command writes it.
#pragma once

#include "platform/mfc/cstring.h"

#include <map>
#include <string>

class CSettlementDoc;
struct DATA4;

enum class SettingKind {
    kText,         // read as stored
    kTrimmedText,  // read without trailing blanks
    kAmount,       // a number with the field's decimals
    kPercent,      // as an amount, a rate in per cent
    kCode,         // a one-letter tax code of TaxCodeTable
    kDays,         // a whole number of days
    kFlag,         // true when the first character is T, t, Y or y
    kChoice,       // a list index; -1 when nothing was chosen
    kLetter,       // one letter of a fixed set
    kDate,         // a date field
};

enum class SettingsPage { kNone, kBusinessInfo, kDefaults, kTaxAndFees, kSettings };

struct OfficeSettingField {
    const char* name;     // as the settings command spells it; looked up without regard to case
    SettingKind kind;
    SettingsPage page;
    const char* caption;  // "" for a field on no page; "&&" shows as "&"
    char type;            // definition of the field in a new office
    unsigned width;
    unsigned decimals;
};

extern const OfficeSettingField OfficeSettingsFields[];
extern const int kOfficeSettingsFieldCount;

// The entry of a field name in any case, or null.
const OfficeSettingField* FindOfficeSettingField(const char* name);

// The settings as read from the first record. A field the table does not have reads as
// blank: "", 0, false.
class OfficeSettingsRecord {
public:
    // Opens table 10 (OpenTable, not quiet), reads its first record without a lock and
    // closes it. False when the table did not open (OpenTable has reported it) or holds no
    // record; the values are then all blank.
    bool Read(CSettlementDoc& doc);
    // Reads the record the open table is positioned on.
    void ReadFrom(DATA4* table);

    bool Has(const char* name) const;
    // The stored text; without trailing blanks for the kinds kTrimmedText and kCode.
    CString Text(const char* name) const;
    double Number(const char* name) const;
    int Integer(const char* name) const;
    bool Flag(const char* name) const;
    // The first character of a code field, ' ' when it is empty.
    char Code(const char* name) const;

    // "Auto Fill Postal Name" (RateRankAL): 0 to 2, a stored value above 2 reads 0.
    int PostalNameStyle() const;
    // "Auto Fill Greeting" (RateRankBL): 0 to 3, a stored value above 3 reads 0.
    int GreetingStyle() const;
    // "Acting for both charge" (RateFIDVP): 'V', 'P', or 'B' for anything else.
    char ActingForBothCharge() const;

private:
    struct Value {
        CString text;
        double number = 0;
    };
    const Value* Find(const char* name) const;
    std::map<std::string, Value> m_values;  // by the name in capitals
};
