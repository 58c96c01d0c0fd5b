// CSettlementDoc: the program's one session object. It holds everything application-wide
// (folders, servers, the database connection, the printer table, the logged-on user and
// rights, the firm, the settings read at start, the current file and its summary texts)
// and the accessors through which the rest of the program reads and writes them.
// Getters return copies, setters replace the field; nothing here checks or locks.
#pragma once

#include "core/rate_scale.h"
#include "platform/mfc/cstring.h"
#include "platform/win/win_types.h"

#include <mutex>
#include <vector>

struct CODE4;
struct SessionStartup;

// Ten printer roles of three texts each (device name, paper-bin name, paper-bin number),
// a role addressed by its first index, 3 x slot.
struct PrinterTable {
    static constexpr int kSlots = 10;
    static constexpr int kTexts = 3 * kSlots;
    enum Slot {
        kReport = 0, kCheque = 3, kReceipt = 6, kDola = 9, kDraft = 12,
        kLetter = 15, kLetter2 = 18, kFax = 21, kStatement = 24, kCheque2 = 27
    };
    // Out-of-range indexes read as "" and are not written.
    CString Get(int index) const;
    void Set(int index, const CString& text);

    CString texts[kTexts];
};

// The six rights words of the users row and the configuration word; all 0 until log-on.
struct UserRightsWords {
    WORD REP_FLAG = 0;
    WORD TRUST_FLAG = 0;
    WORD NORVA_FLAG = 0;
    WORD SETUP_FLAG = 0;
    WORD MISC_FLAG = 0;
    WORD TREP_FLAG = 0;
    WORD UserConfiguration = 0;
};

class CSettlementDoc {
public:
    static constexpr int kRecentFiles = 10;
    static constexpr int kRateSummaries = 6;

    // Registers itself as the session (GetSettlementDoc) for its lifetime.
    CSettlementDoc();
    // The program's session: the full construction, and the shut-down when it goes
    // (core/session_lifecycle.h).
    explicit CSettlementDoc(const SessionStartup& startup);
    virtual ~CSettlementDoc();
    CSettlementDoc(const CSettlementDoc&) = delete;
    CSettlementDoc& operator=(const CSettlementDoc&) = delete;

    virtual BOOL IsModified() { return m_modified; }
    virtual void SetModifiedFlag(BOOL modified = TRUE) { m_modified = modified; }

    // ---- folders, machine and servers ----
    CString GetProgramFolder() const { return m_programFolder; }
    CString GetLocalProgramFolder() const { return m_localProgramFolder; }
    CString GetDataBaseDir() const { return m_dataBaseDir; }
    CString GetDatabaseFolder() const { return m_databaseFolder; }
    CString GetNetworkDrive() const { return m_networkDrive; }
    CString GetNetworkDatabaseDrive() const { return m_networkDatabaseDrive; }
    CString GetScratchFolder() const { return m_scratchFolder; }
    void SetDocumentsFolder(CString v) { m_documentsFolder = std::move(v); }
    CString GetWordPath() const { return m_wordPath; }
    void SetWordPath(CString v) { m_wordPath = std::move(v); }
    CString GetTemplateFolder() const { return m_templateFolder; }
    void SetTemplateFolder(CString v) { m_templateFolder = std::move(v); }
    CString GetEmailProgram() const { return m_emailProgram; }
    CString GetLetterHeaderPdf() const { return m_letterHeaderPdf; }
    void SetLetterHeaderPdf(CString v) { m_letterHeaderPdf = std::move(v); }
    CString GetStatementHeaderPdf() const { return m_statementHeaderPdf; }
    void SetStatementHeaderPdf(CString v) { m_statementHeaderPdf = std::move(v); }
    CString GetFaxHeaderPdf() const { return m_faxHeaderPdf; }
    void SetFaxHeaderPdf(CString v) { m_faxHeaderPdf = std::move(v); }
    CString GetMachineName() const { return m_machineName; }
    CString GetSessionName() const { return m_sessionName; }
    void SetSessionName(CString v) { m_sessionName = std::move(v); }
    CString GetAdapterAddress() const { return m_adapterAddress; }
    void SetAdapterAddress(CString v) { m_adapterAddress = std::move(v); }
    CString GetIpAddress() const { return m_ipAddress; }
    void SetIpAddress(CString v) { m_ipAddress = std::move(v); }
    CString GetServerAddress() const { return m_serverAddress; }
    CString GetPrintServer() const { return m_printServer; }
    void SetPrintServer(CString v) { m_printServer = std::move(v); }
    void SetSettlementServer(CString v) { m_settlementServer = std::move(v); }

    // ---- user ----
    void SetUserName(CString v) { m_userName = std::move(v); }
    // Without keepSuffix, a trailing digit 1 to 9 is dropped: MARY3 works as MARY.
    CString GetUserName(bool keepSuffix) const;
    void SetUserFullName(CString v) { m_userFullName = std::move(v); }
    CString GetUserFullName() const { return m_userFullName; }
    void SetUserTitle(CString v) { m_userTitle = std::move(v); }
    CString GetUserTitle() const { return m_userTitle; }
    void SetUserEmail(CString v) { m_userEmail = std::move(v); }
    CString GetUserEmail() const { return m_userEmail; }
    void SetUserTeam(CString v) { m_userTeam = std::move(v); }
    CString GetUserTeam() const { return m_userTeam; }
    void SetUserInitials(CString v) { m_userInitials = std::move(v); }
    CString GetUserInitials() const { return m_userInitials; }
    void SetUserPhone(CString v) { m_userPhone = std::move(v); }
    CString GetUserPhone() const { return m_userPhone; }
    void SetUserStatus(CString v) { m_userStatus = std::move(v); }
    void SetLogonDate(CString v) { m_logonDate = std::move(v); }

    // ---- firm ----
    void SetFirmCode(CString v) { m_firmCode = std::move(v); }
    // With `padded`, left-justified to 6 characters: the key of the firm's company record.
    CString GetFirmCode(bool padded) const;
    void SetFirmName(CString v) { m_firmName = std::move(v); }
    CString GetFirmName() const { return m_firmName; }
    void SetFirmAddress1(CString v) { m_firmAddress1 = std::move(v); }
    CString GetFirmAddress1() const { return m_firmAddress1; }
    void SetFirmAddress2(CString v) { m_firmAddress2 = std::move(v); }
    CString GetFirmAddress2() const { return m_firmAddress2; }
    void SetFirmAddress3(CString v) { m_firmAddress3 = std::move(v); }
    CString GetFirmAddress3() const { return m_firmAddress3; }
    void SetFirmEmail(CString v) { m_firmEmail = std::move(v); }
    CString GetFirmEmail() const { return m_firmEmail; }
    void SetFirmFax(CString v) { m_firmFax = std::move(v); }
    CString GetFirmFax() const { return m_firmFax; }
    void SetFirmPhone(CString v) { m_firmPhone = std::move(v); }
    CString GetFirmPhone() const { return m_firmPhone; }

    // ---- settings ----
    void SetDraftPrinter(CString v) { m_draftPrinter = std::move(v); }
    void SetFtpAddress(CString v) { m_ftpAddress = std::move(v); }
    void SetLandOfficeUrl(CString v) { m_landOfficeUrl = std::move(v); }
    CString GetLandOfficeUrl() const { return m_landOfficeUrl; }
    void SetAustPostSetting(CString v) { m_austPost = std::move(v); }
    CString GetAustPostSetting() const { return m_austPost; }
    void SetEncryptKey(CString v) { m_encryptKey = std::move(v); }
    CString GetEncryptKey() const { return m_encryptKey; }
    CString GetProxyUser() const { return m_proxyUser; }
    CString GetProxyPassword() const { return m_proxyPassword; }
    CString GetProxyServer() const { return m_proxyServer; }

    // ---- printers: callers pass a slot's first index ----
    CString GetPrinterName(int index) const { return m_printers.Get(index); }
    void SetPrinterName(int index, CString v) { m_printers.Set(index, v); }
    CString GetPrinterBin(int index) const { return m_printers.Get(index + 1); }
    void SetPrinterBin(int index, CString v) { m_printers.Set(index + 1, v); }
    CString GetPrinterBinNumber(int index) const { return m_printers.Get(index + 2); }
    void SetPrinterBinNumber(int index, CString v) { m_printers.Set(index + 2, v); }

    // ---- current file and its summary ----
    // Makes `refNum` the current file: records it in the user's users row, moves it to the
    // front of the recent list and stores that list in the registry. An empty number
    // changes nothing. (core/current_file.cpp)
    void SetCurrentFile(const CString& refNum);
    // The document title the main window shows in its caption.
    CString GetTitle() const { return m_title; }
    void SetTitle(CString v) { m_title = std::move(v); }
    // The 9-character key of every REFNUM seek: the number left-justified to 9 ("%-9s");
    // a longer number comes back whole, no current file gives 9 blanks.
    CString GetCurrentRefNumKey() const;
    CString GetFileLockHolder() const { return m_fileLockHolder; }
    void SetFileLockHolder(CString v) { m_fileLockHolder = std::move(v); }

    void SetFileMode(CString v) { m_fileMode = std::move(v); }
    CString GetFileMode() const { return m_fileMode; }
    void SetLocalAuthority(CString v) { m_localAuthority = std::move(v); }
    void SetWaterAuthority(CString v) { m_waterAuthority = std::move(v); }
    CString GetWaterAuthority() const { return m_waterAuthority; }
    void SetActingCode(CString v) { m_actingCode = std::move(v); }
    CString GetActingCode() const { return m_actingCode; }
    void SetBuyerSummary(CString v) { m_buyerSummary = std::move(v); }
    CString GetBuyerSummary() const { return m_buyerSummary; }
    void SetSellerSummary(CString v) { m_sellerSummary = std::move(v); }
    CString GetSellerSummary() const { return m_sellerSummary; }
    void SetConveyancerSummary(CString v) { m_conveyancerSummary = std::move(v); }
    CString GetConveyancerSummary() const { return m_conveyancerSummary; }
    void SetPropertySummary(CString v) { m_propertyAddress = std::move(v); }
    CString GetPropertyAddress() const { return m_propertyAddress; }
    void SetPropertyPostcode(CString v) { m_propertyPostcode = std::move(v); }
    CString GetPropertyPostcode() const { return m_propertyPostcode; }
    void SetActingForSummary(CString v) { m_actingForSummary = std::move(v); }
    CString GetActingForSummary() const { return m_actingForSummary; }
    void SetOtherAgentsSummary(CString v) { m_otherAgentsSummary = std::move(v); }
    CString GetOtherAgentsSummary() const { return m_otherAgentsSummary; }
    void SetConditionsSummary(CString v) { m_conditionsSummary = std::move(v); }
    CString GetConditionsSummary() const { return m_conditionsSummary; }
    void SetSettlementSummary(CString v) { m_settlementSummary = std::move(v); }
    CString GetSettlementSummary() const { return m_settlementSummary; }
    // Index 0 to 5; others read as "" and are not written.
    void SetRateSummary(int index, CString v);
    CString GetRateSummary(int index) const;
    void SetBalanceSheetSummary(CString v) { m_balanceSheetSummary = std::move(v); }
    CString GetBalanceSheetSummary() const { return m_balanceSheetSummary; }
    void SetInstructionsSummary(CString v) { m_instructionsSummary = std::move(v); }
    CString GetInstructionsSummary() const { return m_instructionsSummary; }
    void SetTrustLedgerSummary(CString v) { m_trustLedgerSummary = std::move(v); }
    CString GetTrustLedgerSummary() const { return m_trustLedgerSummary; }
    void SetFileLocationSummary(CString v) { m_fileLocationSummary = std::move(v); }
    CString GetFileLocationSummary() const { return m_fileLocationSummary; }
    void SetCommentsSummary(CString v) { m_commentsSummary = std::move(v); }
    CString GetCommentsSummary() const { return m_commentsSummary; }
    void SetFileOpenYear(CString v) { m_fileOpenYear = std::move(v); }
    CString GetFileYear() const { return m_fileOpenYear; }

    // ---- rate scales (core/rate_scale.h) ----
    // Applies the scale `tableName` (a scale table's name in any case, or "WATERRATES" and
    // a region letter) to `amount`. `amountOut` gets the charge rounded to cents, `gstOut`
    // its GST part by the scale's tax code, `taxCodeOut` that code; the result is the charge
    // less its GST for an inclusive code, else the charge. The last scale loaded is kept
    // under the name exactly as given and reused while calls name it again; a scale that
    // cannot be loaded is reported once and charges 0 under that name.
    double CalculateScaleAmount(CString tableName, double* gstOut, char* taxCodeOut, double* amountOut,
                                double amount);
    // The next call loads its scale afresh (after a scale table was written).
    void ForgetRateScale();
    RateScale m_rateScale;
    // The calculation under way (ScaleCalculation, core/rate_scale.h): how deep, and the
    // scales it already reported as not covering an amount.
    int m_scaleCalculationDepth = 0;
    std::vector<CString> m_scalesReported;
    // The scales (upper case) that fell short in the last calculation, for the boxes.
    std::vector<CString> m_scalesShort;

    // ---- connection (core/db_connection.h) ----
    // The one engine connection: storage owned by the session, initialised by InitEngine.
    CODE4* m_engine = nullptr;
    int m_connectionFailed = 0;
    int m_disconnected = 0;
    int m_workstationMode = 0;
    // Written by the print process's thread: use SetPrintJobActive, which takes
    // m_connectionMutex, so ReleaseConnection never closes the connection under a job.
    int m_printJobActive = 0;
    std::recursive_mutex m_connectionMutex;

    // ---- folders, machine and servers ----
    CString m_programFolder;
    CString m_localProgramFolder;
    CString m_dataBaseDir;
    CString m_databaseFolder = "Data";
    CString m_networkDrive;
    CString m_networkDatabaseDrive;
    CString m_scratchFolder;
    CString m_documentsFolder;
    CString m_wordPath;
    CString m_templateFolder;
    CString m_emailProgram;
    CString m_winzipPath;
    CString m_letterHeaderPdf;
    CString m_statementHeaderPdf;
    CString m_faxHeaderPdf;
    CString m_machineName;
    CString m_sessionName;
    CString m_adapterAddress;
    CString m_ipAddress;
    CString m_serverAddress = "LOCALHOST";
    CString m_printServer = "LOCALHOST";
    CString m_settlementServer = "LOCALHOST";
    int m_printServerPort = 23166;
    int m_companyNumber = 0;

    // ---- user ----
    CString m_userName;
    CString m_userFullName;
    CString m_userTitle;
    CString m_userEmail;
    CString m_userTeam;
    CString m_userInitials;
    CString m_userPhone;
    CString m_userStatus;
    CString m_logonDate;
    int LoggedOnFlag = 0;
    int RequisitionFeeSwitch = 0;
    // The installation leaves the buyer's transfer duty and fee out of the statement balances
    // (set at log-on for the firms without requisition fees; false until then).
    bool DutyApartVariant = false;
    long m_ownUserRecord = 0;
    long m_logonUserRecord = 0;
    long m_baseUserRecord = 0;
    UserRightsWords UserRights;

    // ---- firm ----
    CString m_firmCode;
    CString m_firmName;
    CString m_firmAddress1;
    CString m_firmAddress2;
    CString m_firmAddress3;
    CString m_firmEmail;
    CString m_firmFax;
    CString m_firmPhone;

    // ---- settings ----
    CString m_draftPrinter;
    CString m_ftpAddress;
    CString m_landOfficeUrl;
    CString m_austPost;
    // The installation's PDF password: kept in memory only, never shown, logged or written.
    CString m_encryptKey;
    CString m_proxyUser;
    CString m_proxyPassword;  // goes only to the web client that needs it
    CString m_proxyServer;
    int m_proxyPort = 80;
    int m_proxyType = 0;
    int m_wordPdf = 0;
    std::vector<CString> m_taxCodes;
    int m_trustLockValue = 0;
    int m_databaseVersion = 0;
    int m_conversionType = 0;
    int m_ftpTime = 0;
    int m_purchaserSwitch = 0;
    int m_bankSetup = 0;
    int m_businessSettlements = 0;
    int m_restoreCompleted = 0;

    // ---- printers ----
    PrinterTable m_printers;

    // ---- current file and its summary ----
    CString m_currentRefNum;
    CString m_fileLockHolder;
    CString m_recentFiles[kRecentFiles];  // newest first, empty entries allowed
    int m_recentFilesChanged = 0;
    CString m_statusText;
    int m_statusTextChanged = 0;
    CString m_fileMode;
    CString m_localAuthority;
    CString m_waterAuthority;
    CString m_actingCode = " ";
    CString m_buyerSummary;
    CString m_sellerSummary;
    CString m_conveyancerSummary;
    CString m_propertyAddress;
    CString m_propertyPostcode;
    CString m_actingForSummary;
    CString m_otherAgentsSummary;
    CString m_conditionsSummary;
    CString m_settlementSummary;
    CString m_rateSummary[kRateSummaries];
    CString m_balanceSheetSummary;
    CString m_instructionsSummary;
    CString m_trustLedgerSummary;
    CString m_fileLocationSummary;
    CString m_commentsSummary;
    CString m_fileOpenYear;
    int m_waterCalc = 0;

    // Set by InitEngine: ends the engine when the session goes (the destructor calls it).
    void (*m_engineShutdown)(CSettlementDoc&) = nullptr;
    // Set by the full construction: logs off and backs up first (the destructor calls it).
    void (*m_sessionShutdown)(CSettlementDoc&) = nullptr;

private:
    BOOL m_modified = FALSE;
    CString m_title;
};

// The session of this process, or nullptr before it is constructed and after it is gone.
CSettlementDoc* GetSettlementDoc();

// Today's date as "%d/%m/%Y".
CString TodayString();
