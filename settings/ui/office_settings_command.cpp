// The "Miscellaneous" settings command: see office_settings_command.h.
#include "settings/ui/office_settings_command.h"

#include "core/date_text.h"
#include "core/money.h"
#include "core/office_settings.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/text_helpers.h"
#include "core/user_message.h"
#include "platform/xbase/xbase.h"
#include "settings/ui/misc_rates.h"
#include "settings/parties_as_clients.h"
#include "shell/command_context.h"

#include <strings.h>
#include <vector>

namespace settings {

namespace {

// Runs the "Miscellaneous" sheet as one round of load, edit and save on the office's settings
// record. The page tables drive both directions: LoadControl and SaveControl are called for each
// row, and rows whose field begins with "#" are left to the command itself. No lock is held while
// the dialog is open; the record is locked only after OK. The Australia Post ID goes its own way,
// to the session and the setup table, and tables that could not be locked are gathered for one
// message at the end.
constexpr int kSettmiscTable = 10;
constexpr int kSetupTable = 15;
constexpr int kSettPse5Table = 113;
constexpr int kSettVse5Table = 114;

bool Is(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

// Whether the field loses its trailing blanks on the way to its box.
bool Trimmed(const char* field) {
    // A field that the lookup does not know counts as untrimmed, so its text reaches the box with
    // its blanks.
    const OfficeSettingField* f = FindOfficeSettingField(field);
    return f && (f->kind == SettingKind::kTrimmedText || f->kind == SettingKind::kCode);
}

void LoadControl(DATA4* t, CMiscRatesPage& page, const MiscControl& c) {
    const char* f = c.field;
    switch (c.kind) {
        case MiscKind::kCheck: page.Value(f) = FieldTrue(t, f) ? 1 : 0; break;
        case MiscKind::kList:
            if (Is(f, "RateFIDVP")) {
                // The indexes follow the list's entries, "Vendor|Purchaser|Both". Anything but V
                // or P, a blank included, shows as "Both", and an OK then stores it as "B".
                const CString letter = FieldText(t, f);
                page.Value(f) = letter.Left(1) == "V" ? 0 : letter.Left(1) == "P" ? 1 : 2;
            } else {
                // A number past the list's last entry falls back to 0, "Leave blank". The postal
                // name has three entries, so a stored 3 becomes 0; the greeting has four and keeps
                // 3 as "Sir/Madam".
                const int value = FieldInt(t, f);
                page.Value(f) = value > (Is(f, "RateRankAL") ? 2 : 3) ? 0 : value;
            }
            break;
        // As stored, right-justified; the reminder loses only its trailing blanks.
        case MiscKind::kDays: page.Text(f) = Is(f, "AGENDAREM") ? FieldTextTrimmed(t, f) : FieldText(t, f); break;
        default: page.Text(f) = Trimmed(f) ? FieldTextTrimmed(t, f) : FieldText(t, f); break;
    }
}

// A text for a numeric field keeps no more characters than the field is wide.
CString FitNumberText(DATA4* t, const char* field, const CString& text) {
    // A field that is missing or not numeric gets the text unchanged. In a numeric field two wide,
    // " 120" is trimmed and cut to "12".
    FIELD4* f = FindField(t, field);
    return f && f4type(f) == 'N' ? TrimBoth(text).Left(int(f4len(f))) : text;
}

// The reverse of LoadControl, for a record the caller has already locked. The letters and indexes
// written here must stay in step with those read there.
void SaveControl(DATA4* t, CMiscRatesPage& page, const MiscControl& c) {
    const char* f = c.field;
    switch (c.kind) {
        case MiscKind::kCheck: SetFieldTrue(t, f, page.Value(f) != 0); break;
        case MiscKind::kList:
            if (Is(f, "RateFIDVP")) SetFieldText(t, f, page.Value(f) == 0 ? "V" : page.Value(f) == 1 ? "P" : "B");
            else SetFieldInt(t, f, page.Value(f));
            break;
        // Every amount as its number: the box shows thousands separators.
        case MiscKind::kAmount: SetFieldDouble(t, f, ParseAmount(page.Text(f))); break;
        default: SetFieldText(t, f, FitNumberText(t, f, page.Text(f))); break;
    }
}

// When the table cannot be opened the code is simply empty, so the sheet still opens with that box
// blank.
CString ScaleCode(CSettlementDoc& doc, int table) {
    TableHandle scale;
    if (OpenTable(doc, scale.Slot(), table, 0) != 1) return CString();
    return FieldTextTrimmed(scale.get(), "RATECODE");
}

}  // namespace

void EditOfficeSettings(shell::CommandContext& ctx) {
    CSettlementDoc& doc = ctx.Session();
    {
        // The inner block ends the life of the sheet and the table handles before the connection
        // is released below.
        CMiscRatesSheet sheet;
        // Without an Apply button the settings can be saved only by OK, which is the one result
        // handled below.
        sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
        TableHandle misc;
        if (OpenTable(doc, misc.Slot(), kSettmiscTable, 0) == 1) {
            DATA4* t = misc.get();
            d4top(t);
            for (int n = 1; n <= 4; ++n) {
                CMiscRatesPage& page = sheet.Page(n);
                for (const MiscControl& c : page.Controls())
                    if (c.field[0] != '#') LoadControl(t, page, c);
            }
            // Remembered before the dialog runs, because the save overwrites the field and the
            // later step needs to know whether linking was switched on just now.
            const bool linkedAtOpen = FieldTrue(t, "RateCMSArc");
            // Only the codes come from the fee scales; their strata fees are the record's.
            sheet.m_page2.Text(kSellerStrataCode) = ScaleCode(doc, kSettVse5Table);
            sheet.m_page2.Text(kBuyerStrataCode) = ScaleCode(doc, kSettPse5Table);
            sheet.m_page4.Text(kAustPostField) = doc.GetAustPostSetting();

            if (sheet.DoModal() == IDOK) {
                std::vector<CString> refused;
                bool written = false;
                if (d4lock(t, d4recNo(t)) == 0) {
                    for (int n = 1; n <= 4; ++n) {
                        CMiscRatesPage& page = sheet.Page(n);
                        for (const MiscControl& c : page.Controls())
                            if (c.field[0] != '#') SaveControl(t, page, c);
                    }
                    // RateRankAT has no control of its own; it receives the same number as the
                    // agenda reminder, cut to its own width.
                    SetFieldText(t, "RateRankAT", FitNumberText(t, "RateRankAT", sheet.m_page4.Text("AGENDAREM")));
                    SetFieldText(t, "RATEGSTD", TextDateToDbf("01/07/2000"));
                    d4unlock(t);
                    written = true;
                } else {
                    // Clears the engine's error code left by the failed lock, so that the work on
                    // the setup table below does not start with it.
                    error4set(doc.m_engine, 0);
                    refused.push_back("settmisc");
                }
                // Runs only when linking goes from off to on and the record was written; saving
                // again with it already on does not add the parties again.
                if (written && !linkedAtOpen && FieldTrue(t, "RateCMSArc")) AddPartiesAsClients(doc);

                // Saved even when settmisc was refused, as the two tables do not depend on each
                // other. The session gets the ID trimmed, the record as typed.
                const CString austPost = sheet.m_page4.Text(kAustPostField);
                doc.SetAustPostSetting(TrimBoth(austPost));
                TableHandle setup;
                if (OpenTable(doc, setup.Slot(), kSetupTable, 0) == 1) {
                    d4top(setup.get());
                    if (d4lockAll(setup.get()) == 0) {
                        SetFieldText(setup.get(), "AUSTPOST", austPost);
                        d4unlock(setup.get());
                    } else {
                        error4set(doc.m_engine, 0);
                        refused.push_back("setup");
                    }
                }
                ShowInUseMessage(refused);
            }
        }
    }
    // Reached on every path, after Cancel and when settmisc could not be opened as well.
    ctx.ReleaseConnection();
}

}  // namespace settings
