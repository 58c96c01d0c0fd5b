// The command table of the main window, in the order of the ribbon's tabs and menus, and
// the routing helpers over it. Handlers of the frame's own commands are filled in here;
// every other handler is registered by the folder that owns its dialog.
#include "shell/command_table.h"

#include "shell/command_context.h"
#include "shell/command_ids.h"
#include "shell/frame_commands.h"

#include <algorithm>

namespace shell {
namespace {

// Holds the main window's commands in one fixed table and answers three questions from it: what a
// command is called, whether it is enabled, and what runs when it is chosen. Each row joins an id,
// a text, an enabling rule and a handler, and a null handler is a slot to be filled through
// RegisterCommandHandler. Until that happens the command is greyed and cannot run, whatever its
// rule says. The state query and the run both find the row by id and evaluate the same rule, so
// what the user sees and what is accepted agree for the same inputs.
constexpr RightsWord REP = RightsWord::REP;
// A TRUST bit alone ignores the trust lock; a row must add Unlocked() to respect it. Account
// Details and Auto Journal Options both need 0x0800, but only the second is greyed while the trust
// is locked for a user without 0x1000.
constexpr RightsWord TRUST = RightsWord::TRUST;
// A bit has meaning only together with its word: 0x0040 in NORVA governs document commands such as
// Protect Documents, while 0x0040 in TRUST governs Print Cheques and Receipts. One bit may also
// govern several rows, as NORVA 0x0008 does for clients, third parties and local authorities, so
// changing a user's bit can affect more than one command.
constexpr RightsWord NORVA = RightsWord::NORVA;
// SETUP 0x0004 covers the lookup lists only in part: the SMS, development, location and scan
// document lists are enabled without it.
constexpr RightsWord SETUP = RightsWord::SETUP;
// TREP rows mostly go through AnyTrustAnd, which also wants TRUST_FLAG to be non-zero: TREP 0x0001
// with TRUST_FLAG 0 leaves View Other Trust greyed. Print Daily Logs tests its TREP bit with plain
// Bit, so it does not depend on TRUST_FLAG at all.
constexpr RightsWord TREP = RightsWord::TREP;

// Constant-initialised, so registrars of other libraries may write to it at static-init
// time in any order.
CommandEntry g_commands[] = {
    // ---- Tab "&Home" ----
    {ID_CHANGE_FILE, "Open Existing File\n&Change File", Always(), nullptr, -1},
    {ID_CREATE_NEW_FILE, "Create a new Property File\nCreate &New File", Always(), nullptr, -1},
    {ID_PROPERTY_DETAILS, "Edit Property Details\n&Property Details", Always(), nullptr, -1},
    {ID_AGENT_DETAILS, "Edit Agent Details\n&Agent Details", Always(), nullptr, -1},
    {ID_SELLER_BUYER_DETAILS, "Edit Seller and Buyer Details\n&Seller Buyer Details", Always(), nullptr, -1},
    {ID_CONTRACT_DETAILS, "Edit Contract Details\n&Contract Details", Always(), nullptr, -1},
    {ID_FEES_AND_DUTIES, "Fees && Duties\n&Fees && Duties", Always(), nullptr, -1},
    {ID_CLIENT_LIST, "Client List\nC&lients", Bit(NORVA, 0x0008), nullptr, -1},
    {ID_THIRD_PARTIES, "Third Parties List\n&Third Parties", Bit(NORVA, 0x0008), nullptr, -1},
    {ID_SALES_REPS, "Sales Reps List\nSales &Reps", Bit(NORVA, 0x0010), nullptr, -1},
    {ID_REFERRED_BY, "Referred By List\nRe&ferred By", Bit(NORVA, 0x0020), nullptr, -1},
    {ID_LOCAL_AUTHORITY, "Local Authority List\nLocal Authorit&y", Bit(NORVA, 0x0008), nullptr, -1},
    {ID_SETTLEMENT_REPORTS, "Settlement Reports\n&Reports", Always(), nullptr, -1},
    {ID_FILE_AGENDA, "Current File Agenda\n&File Agenda", Always(), nullptr, -1},
    {ID_DAILY_AGENDA, "Open Daily Agenda\nDail&y Agenda", Always(), nullptr, -1},
    {ID_DIARY, "View Users Diary\nDiary", Always(), nullptr, -1},
    {ID_SETTLEMENT_BOOK, "Settlement Book\nSettlement Boo&k", Bit(NORVA, 0x0080), nullptr, -1},
    {ID_ADD_VOI, "Add VOI Details for Client\nAdd &VOI", Always(), nullptr, -1},
    {ID_EDIT_NOTEPAD, "Edit Notepad\nEdit &NotePad", Always(), nullptr, -1},
    {ID_LETTERS, "Generate Letter to Client\nLe&tters", Always(), nullptr, -1},

    // ---- Tab "&Statements" ----
    {ID_CALCULATORS, "Calculators", Always(), nullptr, -1},
    {ID_EXTRA_CHARGES, "Extra Charges\nE&xtra Charges", Always(), nullptr, -1},
    {ID_SHIRE_RATES, "Shire Rates\n&Shire Rates", Always(), nullptr, -1},
    {ID_WATER_RATES, "Water Rates\nW&ater Rates", Always(), nullptr, -1},
    {ID_WATER_RATES_REGIONAL, "Water Rates (Regional)\nWater Rates (Regi&onal)", Always(), nullptr, -1},
    {ID_WATER_CONSUMPTION, "Water Consumption\n&Water Consumption", Always(), nullptr, -1},
    {ID_LAND_TAX, "Land Tax\n&Land Tax", Always(), nullptr, -1},
    {ID_STRATA_LEVIES, "Starta Levies\nS&trata Levies", StrataMode(), nullptr, -1},
    {ID_EXTRA_RATES, "Extra Rates Screen\n&Extra Rates", Always(), nullptr, -1},
    {ID_HELD_IN_TRUST, "Held In Trust Payments\n&Held In Trust Payments", Always(), nullptr, -1},
    {ID_SELLER_STATEMENT, "Seller Statement\n&Seller", Always(), nullptr, -1},
    {ID_BUYER_STATEMENT, "Buyer Statement\n&Buyer", Always(), nullptr, -1},
    {ID_BUYERS_AGENT_STATEMENT, "Buyers Agent Statement\nBuyers &Agent", Always(), nullptr, -1},
    {ID_BUYERS_LENDER, "Buyers Lender\nBuyers Lender", Always(), nullptr, -1},
    {ID_BUYERS_SETTLEMENT_AGENT, "Buyers Settlement Agent\nBuyers Sett Agent", Always(), nullptr, -1},
    {ID_VIEW_BALANCES, "View Balances\n&View Balances", Always(), nullptr, -1},
    {ID_BALANCE_SHEET, "View Balance Sheet\nBa&lance Sheet", Always(), nullptr, -1},
    {ID_SETTLEMENT_INSTRUCTIONS, "Settlement Instructions\nSettlement Instr&uctions", Always(), nullptr, -1},
    {ID_TRUST_LEDGER, "Trust Ledger details for current ledger\nTrust &Ledger", AnyTrust(), nullptr, -1},

    // ---- Tab "&Trust" ----
    {ID_VIEW_LEDGER, "View Current Ledger\nView Ledger", AnyTrust(), nullptr, -1},
    {ID_VIEW_OTHER_TRUST, "View Other Trust", AnyTrustAnd(TREP, 0x0001), nullptr, -1},
    {ID_PRINT_LEDGER_LIST, "Print Ledger List\nPrint Ledger List", AnyTrust(), nullptr, -1},
    {ID_TRUST_STATUS, "Show Trust Status\nShow Status", AnyTrustAnd(TREP, 0x0001), nullptr, -1},
    {ID_LOCK_TRUST, "Lock the Trust\nLock Trust", TrustLockBox(), OnLockTrust, -1},
    {ID_PRINT_CHEQUES_RECEIPTS, "Print Cheques and Receipts\nPrint Cheques Receipts", Bit(TRUST, 0x0040).Unlocked(), nullptr, -1},
    {ID_ISSUE_CHEQUE, "Issue a Cheque\nIssue Cheque", Bit(TRUST, 0x0200).Unlocked(), nullptr, -1},
    {ID_RECEIVE_RECEIPTS, "Receive Receipts\nReceive Receipts", Bit(TRUST, 0x0080).Unlocked(), nullptr, -1},
    {ID_EFT_PAYMENT, "Send EFT Payment\nEFT Payment", Bit(TRUST, 0x0008).Unlocked(), nullptr, -1},
    {ID_JOURNAL_ENTRY, "Add a Journal Entry\nJournal Entry", Bit(TRUST, 0x0010).Unlocked(), nullptr, -1},
    {ID_TRUST_REPORTS, "Settlement Reports\n&Reports", AnyTrustAnd(TREP, 0x0001), nullptr, -1},
    {ID_PRESENT, "Present Cheques and Receipts\nPresent", Bit(TRUST, 0x0020).Unlocked(), nullptr, -1},
    {ID_CSV_PRESENT, "Present Cheques/Receipts from a CSV file\nCSV Present", Bit(TRUST, 0x0020).Unlocked(), nullptr, -1},
    {ID_PRESENT_VIA_LIST, "Present Cheques and Receipts via ordered list\nPresent Via List", Bit(TRUST, 0x0020).Unlocked(), nullptr, -1},
    {ID_CANCEL_CHEQUES, "Cancel Cheques and Receipts\nCancel", Bit(TRUST, 0x0004).Unlocked(), nullptr, -1},
    {ID_ADJUST_CHEQUES, "Adjust Cheques and Receipts\nAdjust", Bit(TRUST, 0x0001).Unlocked(), nullptr, -1},
    {ID_UNPRESENT, "UnPresent Cheques\nUnPresent", Bit(TRUST, 0x0020).Unlocked(), nullptr, -1},
    {ID_REPRINT, "Reprint\nReprint", Bit(TRUST, 0x0100).Unlocked(), nullptr, -1},
    {ID_END_OF_DAY, "End of Day Report\nEnd Day", AnyTrustAnd(TREP, 0x0002), nullptr, -1},
    {ID_END_OF_MONTH, "End of Month Report\nEnd Month", AnyTrustAnd(TREP, 0x0004), nullptr, -1},
    {ID_END_OF_YEAR, "End of Year Report\nEnd Year", AnyTrustAnd(TREP, 0x0008), nullptr, -1},
    {ID_AUTO_JOURNAL, "Auto Journal Balance Sheet\nAuto Journal", Bit(TRUST, 0x0002).Unlocked(), nullptr, -1},
    {ID_AUTO_PAYMENTS, "Auto Payments from Balance Sheet\nAuto Payments", Bit(TRUST, 0x0002).Unlocked(), nullptr, -1},
    {ID_JOURNAL_FEES, "Journal Fees and Disbursments to Holding Ledger\nJournal Fees", AnyTrustAnd(TRUST, 0x2000), nullptr, -1},
    {ID_IBA_CREATE, "Create or Edit IBA Account\nCreate-Edit IBA", AnyTrustAnd(TRUST, 0x4000), nullptr, -1},
    {ID_IBA_RECEIVE_INCOME, "Recieve Receipt or Income\nReceive Income", AnyTrustAnd(TRUST, 0x4000), nullptr, -1},
    {ID_IBA_CHEQUES_EXPENSES, "Cheques and Expenses\nCheques Expenses", AnyTrustAnd(TRUST, 0x4000), nullptr, -1},
    {ID_IBA_CANCEL, "Cancel IBA\nCancel IBA", AnyTrustAnd(TRUST, 0x4000), nullptr, -1},
    {ID_IBA_TRIAL_BALANCE, "IBA Trial Balance\nIBA Trial Balance", AnyTrustAnd(TRUST, 0x4000), nullptr, -1},

    // ---- Tab "Comm&unications" ----
    {ID_EXPORT_FILE_DATA, "Export File Data\nE&xport File Data", Always(), nullptr, -1},
    {ID_UPLOAD_TO_WEB, "Upload Information To Web Site\nUpload To web", Bit(SETUP, 0x0020), OnUploadToWeb, -1},
    {ID_IMPORT_EXTRACTS, "Import Search Extracts\nImport Extracts", Bit(NORVA, 0x2000), nullptr, -1},
    {ID_VIEW_SEARCHES, "View Searches", Always(), nullptr, -1},
    {ID_SEARCH_LAND_OFFICE, "Connect to Landgate\nSearch Landgate", Always(), OnSearchLandOffice, -1},
    {ID_BILL_SEARCHES, "Bill for Searches", Always(), nullptr, -1},
    {ID_ONLINE_STAMPING, "Office of State Revenue\nOnline Stamping", Always(), OnOnlineStamping, -1},
    {ID_TITLE_INSURANCE, "Vellamy Insurance\nVellamy", Always(), nullptr, -1},
    {ID_CONNECT_EMAIL, "Connect To Email\nEmail", Always(), OnConnectEmail, -1},
    {ID_SEND_SMS, "Send SMS Message\nSend SMS", Always(), nullptr, -1},
    {ID_SCAN_DOCUMENT, "Scan Document\nScan Document", Bit(NORVA, 0x0800), nullptr, -1},
    {ID_VIEW_PDFS, "View Settlement PDF's\nView PDF's", Always(), nullptr, -1},

    // ---- Tab "&Details" ----
    {ID_VIEW_QUOTES, "View Quotes\n&Quotes", Bit(NORVA, 0x0100), nullptr, -1},
    {ID_TITLE_REGISTER_SCREEN, "Title Register Screen\n&Title Register", Bit(NORVA, 0x4000), nullptr, -1},
    {ID_ARCHIVE_SEARCH, "Archive File Search\nArc&hive Search", Always(), nullptr, -1},
    {ID_ARCHIVE_REPORT, "Archive Report", Bit(REP, 0x0001), nullptr, -1},
    {ID_FEE_CHART, "Fee Chart\n&Fee Chart", Always(), nullptr, -1},
    {ID_EDIT_USER, "Edit User Data\nEdit User", Always(), nullptr, -1},
    {ID_WORD_PROCESSING, "Word Processing", Always(), DoNothing, -1},

    // ---- Tab "&Administration" ----
    {ID_BACKUP_DATABASE, "Backup Database or email it\nBackup Database", Bit(NORVA, 0x0001), nullptr, -1},
    {ID_RESTORE_DATABASE, "Restore Database from File\nRestore Database", Bit(NORVA, 0x0002), nullptr, -1},
    {ID_EMAIL_DATABASE, "Email a database to Ferrowin\nEmail", Bit(NORVA, 0x0004), nullptr, -1},
    {ID_REINDEX_DATABASE, "Reindex Database\nReindex", Bit(SETUP, 0x0001), nullptr, -1},
    {ID_PURGE_DATABASES, "Purge Databases\nPurge", Bit(SETUP, 0x0002), nullptr, -1},
    {ID_LOOKUP_LISTS, "Lookup Lists", Always(), DoNothing, -1},
    {ID_RATES_LIBRARY, "Rates Library", Always(), DoNothing, -1},
    {ID_SETUP, "Setup", Always(), DoNothing, -1},
    {ID_ACCOUNT_DETAILS, "Set Account Details\nAccount Details", Bit(TRUST, 0x0800), nullptr, -1},
    {ID_TRANSACTION_NUMBERS, "Set Transaction Numbers\nTransaction Numbers", Bit(TRUST, 0x0800), nullptr, -1},
    {ID_PRINTER_POSITIONS, "Set Printer Positions\nPrinter Positions", Bit(TRUST, 0x0800), nullptr, -1},
    {ID_ENTER_UNPRESENTED, "Enter the unpresented cheques and receipts\nEnter Unpresented", BitAndBankSetupClear(TRUST, 0x0800), nullptr, -1},
    {ID_INTEREST_BEARING_STARTUP, "Enter the interest bearing startup\nInterest Bearing", BitAndBankSetupClear(TRUST, 0x0800), nullptr, -1},
    {ID_AUTO_JOURNAL_OPTIONS, "Auto Journal Options\nAuto Journal Options", Bit(TRUST, 0x0800).Unlocked(), nullptr, -1},
    {ID_SUBDIVISION, "Copy a Selected Property for Subdivisions\nSubdivision", Always(), nullptr, -1},
    {ID_TRUST_LEDGERS, "Setup and Edit Trust Ledgers\nTrust Ledgers", Always(), DoNothing, -1},

    // ---- Menu 32812 "&Lookups" ----
    {ID_LOOKUP_POSTCODES, "Postcode List", Bit(SETUP, 0x0004), nullptr, 0},
    {ID_LOOKUP_CHEQUE_NAMES, "Cheque Names List", Bit(SETUP, 0x0004), nullptr, 1},
    {ID_LOOKUP_RECEIPT_NAMES, "Receipt Names List", Bit(SETUP, 0x0004), nullptr, 3},
    {ID_LOOKUP_DETAILS, "Details List", Bit(SETUP, 0x0004), nullptr, 2},
    {ID_LOOKUP_BANK_CODES, "Bank Codes List", Bit(SETUP, 0x0004), nullptr, 5},
    {ID_LOOKUP_SUBURBS, "Suburb List", Bit(SETUP, 0x0004), nullptr, 4},
    {ID_LOOKUP_COMPANY_ASSOCIATION, "Company Association List", Bit(SETUP, 0x0004), DoNothing, -1},
    {ID_LOOKUP_SPECIAL_CONDITIONS, "Special Conditions", Bit(SETUP, 0x0004), nullptr, 6},
    {ID_LOOKUP_MISCELLANEOUS, "Miscellaneous", Bit(SETUP, 0x0004), nullptr, 7},
    {ID_LOOKUP_TITLE_ENCUMBRANCES, "Title Encumbrances", Bit(SETUP, 0x0004), nullptr, 8},
    {ID_LOOKUP_SMS_TEXTS, "SMS Text Strings", Always(), nullptr, 9},
    {ID_LOOKUP_DEVELOPMENT_NAMES, "Development Name", Always(), nullptr, 10},
    {ID_LOOKUP_LOCATION_NAMES, "Location Name", Always(), nullptr, 11},
    {ID_LOOKUP_SCAN_DOCUMENTS, "Scan Document List", Always(), nullptr, 12},

    // ---- Menu 32946 "&Rates Library" ----
    {ID_RATES_AND_FEES, "Rates && Fees", Bit(SETUP, 0x0008), nullptr, -1},
    {ID_WATER_CONSUMPTION_RATES, "Water Consumption", Bit(SETUP, 0x0008), nullptr, -1},
    {ID_MISCELLANEOUS_RATES, "Miscellaneous", Bit(SETUP, 0x0008), nullptr, -1},

    // ---- Menu 32941 "&Setup" ----
    {ID_TAX_CODES, "Tax Codes", Never(), nullptr, -1},
    {ID_PRINTER_DEFAULTS, "Printer", Always(), nullptr, -1},
    {ID_CHANGE_REF_NUMBER, "Change Ref Number", Bit(SETUP, 0x0020), nullptr, -1},
    {ID_IMPORT_PROPERTIES, "Import Properties", ImportSetting(), DoNothing, -1},
    {ID_CHANGE_WALLPAPER, "Change Wallpaper", Always(), OnChangeWallpaper, -1},
    {ID_FTP_DETAILS, "FTP Details", Bit(SETUP, 0x0080), nullptr, -1},
    {ID_LETTER_MAINTENANCE, "Maintain the Letters\nLetter Maintainence", Bit(SETUP, 0x0004), nullptr, -1},
    {ID_STATEMENT_CHEQUE_SPLITS, "Statement/Chq Splits", Bit(SETUP, 0x0004), nullptr, -1},

    // ---- Menu 32943 "&Setup Ledgers" (32932 as in menu 32941) ----
    {ID_ADD_NEW_LEDGER, "Add New Ledger", Bit(TRUST, 0x0800), nullptr, -1},
    {ID_CHANGE_CURRENT_LEDGER, "Change Current", Bit(TRUST, 0x0800), nullptr, -1},
    {ID_EDIT_CURRENT_LEDGER, "Edit Current", Bit(TRUST, 0x0800), nullptr, -1},
    {ID_DELETE_CURRENT_LEDGER, "Delete Current", Bit(TRUST, 0x0800), nullptr, -1},
    {ID_CLEAR_LEDGER, "Clear Ledger", Bit(TRUST, 0x0800), nullptr, -1},
    {ID_ARCHIVE_SYSTEM_LEDGER, "Archive System Ledger", Bit(TRUST, 0x0800), nullptr, -1},
    {ID_CHEQUE_RECEIPT_DETAILS, "Display details of specified Cheque or Receipt\nCheque/Receipt Details", Bit(SETUP, 0x0004),
     nullptr, -1},

    // ---- Menu 32995 "&Word Options" ----
    {ID_START_WORD, "&Start Word", Always(), OnStartWord, -1},
    {ID_PROTECT_DOCUMENTS, "&Protect Documents", Bit(NORVA, 0x0040), nullptr, -1},
    {ID_UNPROTECT_DOCUMENTS, "&Unprotect Documents", Bit(NORVA, 0x0040), nullptr, -1},
    {ID_RESTORE_LETTER, "Restore Saved Letter\n&Restore Letter", Bit(NORVA, 0x0040), nullptr, -1},
    {ID_PRINT_DOCUMENT_LIST, "Print the document List\nPrint &Document List", Bit(NORVA, 0x0040), nullptr, -1},
    {ID_CHECK_FOR_UPDATES, "Check website for updated Word Templates\n&Check for Updates", Bit(NORVA, 0x0040), nullptr, -1},
    {ID_RESET_WORD_TEMPLATE, "Reset the Word Templates\nReset &Word Template", Bit(NORVA, 0x0040), nullptr, -1},

    // ---- Application button, quick access, toolkit ----
    {ID_EXIT_PROGRAM, "Exit Program\nExit", Always(), OnExitProgram, -1},
    {ID_ABOUT_PROGRAM, "About Norva Plus\nAbout", Always(), nullptr, -1},
    {ID_HELP_DESK, "Connect to Help Desk\nHelp Desk", Always(), OnHelpDesk, -1},
    {ID_CUSTOMIZE, "Customize application appearance, toolbars, and menus\n&Customize...", Always(), OnCustomize, -1},

    // ---- Commands no control carries ----
    {ID_HELP_FILE, "Open the Help Manual\nHelp File", Always(), OnHelpFile, -1},
    {ID_PRINT_DIARY, "Print Users Diary\nPrint Diary", Always(), nullptr, -1},
    {ID_TITLE_REGISTER, "Title Register\nT&itle Register", Always(), nullptr, -1},
    {ID_PRINT_DAILY_LOGS, "Print Daily Logs\nDaily Logs", Bit(TREP, 0x0010), nullptr, -1},
    {ID_PRINT_TEMPLATE_LIST, "Print Document List", Bit(NORVA, 0x0040), nullptr, -1},
};

// The one lookup behind both the read-only search and registration. It scans from the top and
// stops at the first match, so if an id were entered twice the later row would never be reached.
// The array neither grows nor moves, which keeps a returned pointer valid for the life of the
// program.
CommandEntry* FindMutable(unsigned id) {
    // By reference, because the address returned must be that of the row in the table; a copy
    // would be gone on return and a handler written to it lost.
    for (CommandEntry& e : g_commands)
        if (e.id == id) return &e;
    // An unknown id is an ordinary result and not an error, so a caller must test the pointer
    // before using it.
    return nullptr;
}

}  // namespace

// A view of the table itself, not a copy: handlers registered later show up through a span
// obtained earlier. The order is that of the rows above.
std::span<const CommandEntry> AllCommands() { return g_commands; }

// Adds const to the shared search, so outside this file's unnamed namespace a row's handler is
// changed through RegisterCommandHandler.
const CommandEntry* FindCommand(unsigned id) { return FindMutable(id); }

// Fills or replaces the handler of an existing row. The last registration wins, also over a
// handler written in the table, and a null handler puts the command back to greyed. An id must
// have its row first, since nothing is added here.
bool RegisterCommandHandler(unsigned id, CommandHandler handler) {
    CommandEntry* e = FindMutable(id);
    // False tells the registrar that the id has no row and that its handler was not stored.
    if (!e) return false;
    // Rule and text stay as they are in the table, so registering a handler does not by itself
    // enable the command: Tax Codes has the Never rule and remains greyed.
    e->handler = handler;
    return true;
}

// Gives the state to show for a command. A row with an Always rule, such as Change File, is still
// disabled while its handler is null and becomes enabled once one is registered. Rows that carry
// DoNothing have a handler, so there the rule alone decides.
CommandUiState QueryCommandState(unsigned id, const RuleInputs& in) {
    const CommandEntry* e = FindCommand(id);
    // The pointer test must come first, as the handler is read through it. The empty result means
    // disabled with CheckState::Leave, so an existing check mark is not altered.
    if (!e || !e->handler) return {};
    CommandUiState state = EvaluateRule(e->rule, in);
    return state;
}

// Runs the command the context names. The result says whether a handler was called, not whether
// its work succeeded, because handlers report nothing back here. With checkRule false the rule is
// skipped and the inputs are not looked at, but a missing row or handler still stops the command.
bool RunCommand(CommandContext& ctx, const RuleInputs& in, bool checkRule) {
    // The id comes from the context and not from a parameter, so a handler shared by several
    // commands sees through CommandId() the same id that selected it.
    const CommandEntry* e = FindCommand(ctx.CommandId());
    if (!e || !e->handler) return false;
    // Repeats the decision made for display, now on the inputs passed in, which may have changed
    // since the control was drawn. For example, Issue a Cheque is refused here if the trust has
    // been locked in those inputs and the user lacks 0x1000.
    if (checkRule && !EvaluateRule(e->rule, in).enabled) return false;
    // The handler runs to its end before this returns, so a dialog it opens modally holds up the
    // caller too.
    e->handler(ctx);
    return true;
}

// Takes the short label from a row's text, which is written as description, newline, caption. The
// ampersands marking access keys are kept, so "Open Existing File\n&Change File" gives "&Change
// File".
CString CommandCaption(const char* text) {
    // Null is turned into an empty string, so the result is then empty too.
    CString s(text ? text : "");
    int nl = s.Find('\n');
    // A text without a newline, such as "View Searches", serves as both caption and description.
    // Otherwise the newline itself is skipped: in "View Users Diary\nDiary" it is at index 16, and
    // Mid(17) gives "Diary".
    return nl < 0 ? s : s.Mid(nl + 1);
}

// The counterpart of CommandCaption: it splits at the same first newline and takes the part before
// it, the longer help text.
CString CommandDescription(const char* text) {
    CString s(text ? text : "");
    int nl = s.Find('\n');
    // Left(nl) leaves the newline out: with "View Users Diary\nDiary" the 16 characters before it
    // are returned. A text starting with a newline would give an empty description.
    return nl < 0 ? s : s.Left(nl);
}

}  // namespace shell
