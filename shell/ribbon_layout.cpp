// The ribbon layout table and the menus of the main window.
#include "shell/ribbon_layout.h"

#include "shell/command_ids.h"

namespace shell {
namespace {

using K = ControlKind;

// ---- Tab "&Home" ----
constexpr RibbonControl kManageFiles[] = {{ID_CHANGE_FILE, K::Large}, {ID_CREATE_NEW_FILE, K::Large}};
// BuildRibbon adds the buttons in this order and matches the pictures of the group's bitmap by the
// same order, so moving, adding or removing an entry calls for the same change in the bitmap.
constexpr RibbonControl kCurrentFile[] = {{ID_PROPERTY_DETAILS, K::Large}, {ID_AGENT_DETAILS, K::Large},
                                          {ID_SELLER_BUYER_DETAILS, K::Large}, {ID_CONTRACT_DETAILS, K::Large},
                                          {ID_FEES_AND_DUTIES, K::Large}};
constexpr RibbonControl kDatabases[] = {{ID_CLIENT_LIST, K::Large}, {ID_THIRD_PARTIES, K::Large},
                                        {ID_SALES_REPS, K::Large}, {ID_REFERRED_BY, K::Large},
                                        {ID_LOCAL_AUTHORITY, K::Large}, {ID_SETTLEMENT_REPORTS, K::Large}};
// The daily agenda, the diary and the settlement book can also be opened by the frame's private
// messages, which use the same command ids but do not check the enabling rule.
constexpr RibbonControl kDiaries[] = {{ID_FILE_AGENDA, K::Large}, {ID_DAILY_AGENDA, K::Large},
                                      {ID_DIARY, K::Large}, {ID_SETTLEMENT_BOOK, K::Large}};
// ID_EDIT_NOTEPAD gets a picture from this group's bitmap and another from the toolbar strip,
// because it is a quick-access button as well.
constexpr RibbonControl kHomeCorrespondence[] = {{ID_ADD_VOI, K::Large}, {ID_EDIT_NOTEPAD, K::Large},
                                                 {ID_LETTERS, K::Large}};
// The number in a row serves as group id, as the key of the caption in kStrings and as the
// bitmap's resource id. 32866, for example, is captioned "Manage Files" and its bitmap supplies
// two pictures of 32 pixels.
constexpr RibbonGroup kHome[] = {
    {32866, kManageFiles, 32}, {32801, kCurrentFile, 32}, {32802, kDatabases, 32},
    {32803, kDiaries, 32},     {32800, kHomeCorrespondence, 32},
};

// ---- Tab "&Statements" ----
constexpr RibbonControl kCalculators[] = {{ID_CALCULATORS, K::Large}};
// ID_FEES_AND_DUTIES is also the fifth button of the Home tab's current-file group. Both buttons
// run one command under one rule, and its picture is registered from both bitmaps, so keep the two
// alike.
constexpr RibbonControl kCharges[] = {{ID_FEES_AND_DUTIES, K::Large}, {ID_EXTRA_CHARGES, K::Large}};
constexpr RibbonControl kRatesTaxes[] = {{ID_SHIRE_RATES, K::Large}, {ID_WATER_RATES, K::Large},
                                         {ID_WATER_RATES_REGIONAL, K::Large}, {ID_WATER_CONSUMPTION, K::Large},
                                         {ID_LAND_TAX, K::Large}, {ID_STRATA_LEVIES, K::Large},
                                         {ID_EXTRA_RATES, K::Large}, {ID_HELD_IN_TRUST, K::Large}};
// Small buttons show the caption beside the icon, and this group's bitmap is cut into 16-pixel
// pictures to suit.
constexpr RibbonControl kStatements[] = {{ID_SELLER_STATEMENT, K::Small}, {ID_BUYER_STATEMENT, K::Small},
                                         {ID_BUYERS_AGENT_STATEMENT, K::Small}};
constexpr RibbonControl kChequeSplits[] = {{ID_BUYERS_LENDER, K::Small}, {ID_BUYERS_SETTLEMENT_AGENT, K::Small}};
constexpr RibbonControl kFinalising[] = {{ID_VIEW_BALANCES, K::Large}, {ID_BALANCE_SHEET, K::Large},
                                         {ID_SETTLEMENT_INSTRUCTIONS, K::Large}};
constexpr RibbonControl kTrustLedgerGroup[] = {{ID_TRUST_LEDGER, K::Large}};
// The last number is the size of one picture in the group's bitmap and must agree with the bitmap
// itself; the button's look comes from its kind instead.
constexpr RibbonGroup kStatementsTab[] = {
    {32828, kCalculators, 32}, {32958, kCharges, 32},     {32880, kRatesTaxes, 32},       {32963, kStatements, 16},
    {32960, kChequeSplits, 16}, {32961, kFinalising, 32}, {32962, kTrustLedgerGroup, 32},
};

// ---- Tab "&Trust" ----
constexpr RibbonControl kViewTrust[] = {{ID_VIEW_LEDGER, K::Large}, {ID_VIEW_OTHER_TRUST, K::Large},
                                        {ID_PRINT_LEDGER_LIST, K::Small}, {ID_TRUST_STATUS, K::Small},
                                        {ID_LOCK_TRUST, K::CheckBox}};
constexpr RibbonControl kBanking[] = {{ID_PRINT_CHEQUES_RECEIPTS, K::Large}, {ID_ISSUE_CHEQUE, K::Large},
                                      {ID_RECEIVE_RECEIPTS, K::Large}, {ID_EFT_PAYMENT, K::Large},
                                      {ID_JOURNAL_ENTRY, K::Large}, {ID_TRUST_REPORTS, K::Large}};
// Small buttons, although kTrust gives this group's bitmap 32-pixel pictures: kind and picture
// size are set independently.
constexpr RibbonControl kPresent[] = {{ID_PRESENT, K::Small}, {ID_CSV_PRESENT, K::Small},
                                      {ID_PRESENT_VIA_LIST, K::Small}};
constexpr RibbonControl kAdjust[] = {{ID_CANCEL_CHEQUES, K::Small}, {ID_ADJUST_CHEQUES, K::Small},
                                     {ID_UNPRESENT, K::Small}, {ID_REPRINT, K::Small}};
constexpr RibbonControl kEndOf[] = {{ID_END_OF_DAY, K::Large}, {ID_END_OF_MONTH, K::Large},
                                    {ID_END_OF_YEAR, K::Large}};
constexpr RibbonControl kAuto[] = {{ID_AUTO_JOURNAL, K::Small}, {ID_AUTO_PAYMENTS, K::Small},
                                   {ID_JOURNAL_FEES, K::Small}};
constexpr RibbonControl kInterestBearing[] = {{ID_IBA_CREATE, K::Small}, {ID_IBA_RECEIVE_INCOME, K::Small},
                                              {ID_IBA_CHEQUES_EXPENSES, K::Small}, {ID_IBA_CANCEL, K::Small},
                                              {ID_IBA_TRIAL_BALANCE, K::Small}};
// The View Trust bitmap needs one picture fewer than the group has controls, since its check box
// takes none.
constexpr RibbonGroup kTrust[] = {
    {32993, kViewTrust, 32}, {32971, kBanking, 32}, {32985, kPresent, 32},          {32982, kAdjust, 32},
    {32987, kEndOf, 32},     {32983, kAuto, 16},    {32804, kInterestBearing, 16},
};

// ---- Tab "Comm&unications" ----
constexpr RibbonControl kImportExport[] = {{ID_EXPORT_FILE_DATA, K::Large}, {ID_UPLOAD_TO_WEB, K::Large},
                                           {ID_IMPORT_EXTRACTS, K::Large}};
constexpr RibbonControl kSearch[] = {{ID_VIEW_SEARCHES, K::Large}, {ID_SEARCH_LAND_OFFICE, K::Large},
                                     {ID_BILL_SEARCHES, K::Large}};
constexpr RibbonControl kOnlineStamping[] = {{ID_ONLINE_STAMPING, K::Large}};
constexpr RibbonControl kTitleInsurance[] = {{ID_TITLE_INSURANCE, K::Large}};
// ID_SEND_SMS is a quick-access button too, so a change to its command table entry affects both
// places.
constexpr RibbonControl kCommCorrespondence[] = {{ID_CONNECT_EMAIL, K::Large}, {ID_SEND_SMS, K::Large},
                                                 {ID_SCAN_DOCUMENT, K::Large}, {ID_VIEW_PDFS, K::Large}};
constexpr RibbonGroup kCommunications[] = {
    {32783, kImportExport, 32},   {32923, kSearch, 32},              {32925, kOnlineStamping, 32},
    {32965, kTitleInsurance, 32}, {32832, kCommCorrespondence, 32},
};

// ---- Tab "&Details" ----
constexpr RibbonControl kDetailsGroup[] = {{ID_VIEW_QUOTES, K::Large}, {ID_TITLE_REGISTER_SCREEN, K::Large},
                                           {ID_ARCHIVE_SEARCH, K::Large}, {ID_ARCHIVE_REPORT, K::Large},
                                           {ID_FEE_CHART, K::Large}, {ID_EDIT_USER, K::Large}};
// BuildRibbon loads the popup's menu under the button's own id, so each Popup entry needs a row
// with that id in kMenus. The button also takes a picture from the group's bitmap like an ordinary
// one.
constexpr RibbonControl kWordProcessing[] = {{ID_WORD_PROCESSING, K::Popup}};
constexpr RibbonGroup kDetails[] = {{32842, kDetailsGroup, 32}, {32995, kWordProcessing, 32}};

// ---- Tab "&Administration" ----
constexpr RibbonControl kBackup[] = {{ID_BACKUP_DATABASE, K::Large}, {ID_RESTORE_DATABASE, K::Small},
                                     {ID_EMAIL_DATABASE, K::Small}};
constexpr RibbonControl kDatabase[] = {{ID_REINDEX_DATABASE, K::Small}, {ID_PURGE_DATABASES, K::Small}};
// Three popups in one group, each with its own menu: kLookupsMenu, kRatesMenu and kSetupMenu, tied
// to the buttons by id in kMenus and not by position.
constexpr RibbonControl kLookupLists[] = {{ID_LOOKUP_LISTS, K::Popup}, {ID_RATES_LIBRARY, K::Popup},
                                          {ID_SETUP, K::Popup}};
constexpr RibbonControl kTrustSetup[] = {{ID_ACCOUNT_DETAILS, K::Small}, {ID_TRANSACTION_NUMBERS, K::Small},
                                         {ID_PRINTER_POSITIONS, K::Small}, {ID_ENTER_UNPRESENTED, K::Small},
                                         {ID_INTEREST_BEARING_STARTUP, K::Small}, {ID_AUTO_JOURNAL_OPTIONS, K::Small},
                                         {ID_SUBDIVISION, K::Small}};
constexpr RibbonControl kTrustLedgers[] = {{ID_TRUST_LEDGERS, K::Popup}};
// The backup group mixes one Large button with Small ones, yet all three pictures are 16 pixels,
// because a group has a single bitmap and so a single size.
constexpr RibbonGroup kAdministration[] = {
    {32773, kBackup, 16},     {32886, kDatabase, 16},      {32812, kLookupLists, 32},
    {32953, kTrustSetup, 16}, {32943, kTrustLedgers, 32},
};

// Tabs appear from left to right in this order. The arrays are declared from the inside out,
// controls, then groups, then tabs, because each table names the ones before it. A new button also
// needs a command table entry with a handler; without one, OnCmdMsg passes the command on to MFC's
// routing.
constexpr RibbonTab kTabs[] = {
    {32868, kHome}, {32882, kStatementsTab}, {32990, kTrust}, {32836, kCommunications},
    {32849, kDetails}, {32775, kAdministration},
};

// These buttons repeat commands by id only; enabling and running go through the same command table
// entry as the ribbon button, where there is one.
constexpr unsigned kQuickAccess[] = {ID_ABOUT_PROGRAM, ID_HELP_DESK, ID_SEND_SMS,
                                     ID_DIARY, ID_CALCULATORS, ID_EDIT_NOTEPAD};
// Must follow the order of the pictures in IDR_TOOLBAR_ICONS. ID_CALCULATORS is a quick-access
// button but is absent here, so its only picture is the 32-pixel one of group 32828. The about and
// help-desk commands are in no ribbon group and depend on this strip for theirs.
constexpr unsigned kToolbarIcons[] = {ID_ABOUT_PROGRAM, ID_HELP_DESK, ID_SEND_SMS, ID_DIARY, ID_EDIT_NOTEPAD};

// Where the text has a line break, the caption is the part after it and the longer description
// comes first: "Trust\n&Trust" describes the tab as Trust and labels it with T as access key.
// Without a break the whole text is the caption.
struct StringRow {
    unsigned id;
    const char* text;
};
// Each tab and group id used above has its row here, and a new one needs the same or RibbonString
// returns nullptr for it. A doubled ampersand shows as one, so "Rates && Taxes" reads "Rates &
// Taxes", while a single one marks the access key.
constexpr StringRow kStrings[] = {
    {32868, "Settlement Properties Details\n&Home"},
    {32866, "Manage Files"},
    {32801, "Current File"},
    {32802, "Databases"},
    {32803, "Diaries"},
    {32800, "Correspondence"},
    {32882, "&Statements"},
    {32828, "Calculators"},
    {32958, "Property Charges\n&Charges"},
    {32880, "Rates && Taxes"},
    {32963, "Statements"},
    {32960, "Cheque Splits"},
    {32961, "Finalising Details\n&Finalising"},
    {32962, "Trust Ledger Details\n&Trust Ledger"},
    {32990, "Trust\n&Trust"},
    {32993, "View Trust"},
    {32971, "Banking"},
    {32985, "Present"},
    {32982, "Adjust"},
    {32987, "End of.."},
    {32983, "Auto"},
    {32804, "Interest Bearing"},
    {32836, "Comm&unications"},
    {32783, "Import, Export and Upload Extracts\n&Import/Export"},
    {32923, "Search"},
    {32925, "Office of State Revenue\nOnline Stamping"},
    {32965, "Title Insurance Providers\nTitle Insurance"},
    {32832, "Correspondence"},
    {32849, "Details and Databases\n&Details"},
    {32842, "Details"},
    {32995, "Word Processing"},
    {32775, "Administration && Setup\n&Administration"},
    {32773, "Backup"},
    {32886, "Database"},
    {32812, "Lookup Lists"},
    {32953, "Trust Setup"},
    {32943, "Setup and Edit Trust Ledgers\nTrust Ledgers"},
};

// ---- Menus ----
constexpr MenuEntry kFileMenu[] = {{ID_EXIT_PROGRAM, "E&xit!"}};
// These captions carry no access-key mark, unlike those of the Word menu.
constexpr MenuEntry kLookupsMenu[] = {
    {ID_LOOKUP_POSTCODES, "Postcode List"},
    {ID_LOOKUP_CHEQUE_NAMES, "Cheque Names List"},
    {ID_LOOKUP_RECEIPT_NAMES, "Receipt Names List"},
    {ID_LOOKUP_DETAILS, "Details List"},
    {ID_LOOKUP_BANK_CODES, "Bank Codes List"},
    {ID_LOOKUP_SUBURBS, "Suburb List"},
    {ID_LOOKUP_COMPANY_ASSOCIATION, "Company Association List"},
    {ID_LOOKUP_SPECIAL_CONDITIONS, "Special Conditions"},
    {ID_LOOKUP_MISCELLANEOUS, "Miscellaneous"},
    {ID_LOOKUP_TITLE_ENCUMBRANCES, "Title Encumbrances"},
    {ID_LOOKUP_SMS_TEXTS, "SMS Text Strings"},
    {ID_LOOKUP_DEVELOPMENT_NAMES, "Development Name"},
    {ID_LOOKUP_LOCATION_NAMES, "Location Name"},
    {ID_LOOKUP_SCAN_DOCUMENTS, "Scan Document List"},
};
constexpr MenuEntry kRatesMenu[] = {
    {ID_RATES_AND_FEES, "Rates && Fees"},
    {ID_WATER_CONSUMPTION_RATES, "Water Consumption"},
    {ID_MISCELLANEOUS_RATES, "Miscellaneous"},
};
constexpr MenuEntry kSetupMenu[] = {
    {ID_TAX_CODES, "Tax Codes"},
    {ID_PRINTER_DEFAULTS, "Printer"},
    {ID_CHANGE_REF_NUMBER, "Change Ref Number"},
    {ID_IMPORT_PROPERTIES, "Import Properties"},
    {ID_CHANGE_WALLPAPER, "Change Wallpaper"},
    {ID_FTP_DETAILS, "FTP Details"},
    {ID_LETTER_MAINTENANCE, "Letter Maintainence"},
    {ID_STATEMENT_CHEQUE_SPLITS, "Statement/Chq Splits"},
};
// ID_CHANGE_REF_NUMBER is in the setup menu too, under a slightly longer caption; both entries run
// the same command.
constexpr MenuEntry kLedgersMenu[] = {
    {ID_ADD_NEW_LEDGER, "Add New Ledger"},
    {ID_CHANGE_CURRENT_LEDGER, "Change Current"},
    {ID_EDIT_CURRENT_LEDGER, "Edit Current"},
    {ID_DELETE_CURRENT_LEDGER, "Delete Current"},
    {ID_CLEAR_LEDGER, "Clear Ledger"},
    {ID_CHANGE_REF_NUMBER, "Change Ref Num"},
    {ID_ARCHIVE_SYSTEM_LEDGER, "Archive System Ledger"},
    {ID_CHEQUE_RECEIPT_DETAILS, "Cheque/Receipt Details"},
};
// The access letters S, P, U, R, D, C and W are all different; a new entry should take a letter
// not yet used, or the key no longer picks one entry directly.
constexpr MenuEntry kWordMenu[] = {
    {ID_START_WORD, "&Start Word"},
    {ID_PROTECT_DOCUMENTS, "&Protect Documents"},
    {ID_UNPROTECT_DOCUMENTS, "&Unprotect Documents"},
    {ID_RESTORE_LETTER, "&Restore Letter"},
    {ID_PRINT_DOCUMENT_LIST, "Print &Document List"},
    {0, ""},
    {ID_CHECK_FOR_UPDATES, "&Check for Updates"},
    {0, ""},
    {ID_RESET_WORD_TEMPLATE, "Reset &Word Template"},
};
// Apart from IDR_MAINFRAME, whose menu fills the application button, each id is that of a Popup
// control above. BuildRibbon takes only the first submenu of a loaded menu, so the captions in
// this table do not become button labels.
constexpr MenuLayout kMenus[] = {
    {IDR_MAINFRAME, "&File", kFileMenu},
    {ID_LOOKUP_LISTS, "&Lookups", kLookupsMenu},
    {ID_RATES_LIBRARY, "&Rates Library", kRatesMenu},
    {ID_SETUP, "&Setup", kSetupMenu},
    {ID_TRUST_LEDGERS, "&Setup Ledgers", kLedgersMenu},
    {ID_WORD_PROCESSING, "&Word Options", kWordMenu},
};

}  // namespace

// The views refer to constant arrays that last for the whole run, so a caller may keep them, and
// repeated calls refer to the same elements.
std::span<const RibbonTab> RibbonTabs() { return kTabs; }
std::span<const unsigned> QuickAccessCommands() { return kQuickAccess; }
std::span<const unsigned> ToolbarIconCommands() { return kToolbarIcons; }

// Returns nullptr for an id without a row, so the result must be tested before it is used as text.
// A found text is a literal and need not be copied or freed.
const char* RibbonString(unsigned id) {
    for (const StringRow& row : kStrings)
        if (row.id == id) return row.text;
    return nullptr;
}

std::span<const MenuLayout> RibbonMenus() { return kMenus; }

}  // namespace shell
