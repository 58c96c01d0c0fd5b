// The automatic journal options (AutoJOpt, no index, records by number) without windows:
// records 1 to 20 always, 21 to 40 in the mortgage variant, ten to a page; the rows in use
// and the fixed labels each page takes from the office settings when it is shown; loading
// and saving the rows. The editor never appends: a record that is not there is neither read
// nor written.
#pragma once

#include "core/settlement_doc.h"

#include <array>

struct DATA4;

namespace trust {

extern const char kAutoJournalLockMessage[];  // "Unable to lock!"

constexpr int kAutoJournalRows = 10;
constexpr int kAutoJournalPages = 4;

struct AutoJournalRow {
    bool enabled = false;  // DISPLAY: the row is in use
    CString name, oddMonth, evenMonth, journalTo;
};
using AutoJournalPage = std::array<AutoJournalRow, kAutoJournalRows>;

// The office settings (first settmisc record) the pages follow; all false when settmisc
// cannot be read.
struct AutoJournalSettings {
    bool rateBalaG = false, rateBalaF = false, splitDisb = false, sepGstOnFe = false, sepPetties = false;
};
AutoJournalSettings ReadAutoJournalSettings(CSettlementDoc& doc);

enum class JournalPageVariant { None, Mortgage, General };
JournalPageVariant JournalPageVariantOf(const CString& firmCode);
// "Settlement 1-10", "Settlement 11-20", "Mortgage 1-10" / "General 1-10", ...
CString AutoJournalPageCaption(int page, JournalPageVariant variant);
// The pages the variant stores: 2, or 4 with the mortgage pages.
int StoredAutoJournalPages(JournalPageVariant variant);

// The rules of a page being shown (page 1 to 4): its rows in use and fixed labels.
void ApplyAutoJournalPageRules(int page, const AutoJournalSettings& settings, AutoJournalPage& rows);

using AutoJournalOptions = std::array<AutoJournalPage, kAutoJournalPages>;
// Reads the stored pages from an open AutoJOpt; false when a record could not be reached
// (its row stays empty, the engine's message shown).
bool ReadAutoJournalOptions(DATA4* autoJOpt, JournalPageVariant variant, AutoJournalOptions& options);
// Opens AutoJOpt, locks it whole (kAutoJournalLockMessage when refused) and writes the
// stored pages' records in one transaction; DISPLAY "T" or "F". True when written.
bool WriteAutoJournalOptions(CSettlementDoc& doc, JournalPageVariant variant, const AutoJournalOptions& options);

}  // namespace trust
