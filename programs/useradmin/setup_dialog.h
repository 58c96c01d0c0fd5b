// "Norva+ Setup Screen": the office-wide settings of the setup table's one record, loaded
// when the dialog opens and written by RunSetupScreen after OK under the whole-table lock.
// Its buttons lead to the program flags and letter fonts (flags_fonts.h), which change the
// dialog's copy, and to the administrator password, which is written at once.
#pragma once

#include "platform/mfc/ui/afxwin.h"
#include "programs/useradmin/admin_data.h"

namespace useradmin {

// "The FTP password could not be saved: its field in the setup table is too narrow." ("FTP"
// or "SMTP" for %s).
extern const char* const kSecretFieldTooNarrow;
// "The header file %s could not be read; the stored header was kept."
extern const char* const kHeaderUnreadable;
extern const char* const kSetupTableUnavailable;  // "The setup table %s cannot be opened."

// The markers a header box shows while its memo holds a file.
inline constexpr const char* kHeaderMarkers[3] = {"Letter PDF Loaded", "Fax PDF Loaded", "Statement PDF Loaded"};
inline constexpr const char* kHeaderFields[3] = {"LETTERPDF", "FAXPDF", "STATEPDF"};

// The record as the dialog shows it.
struct SetupValues {
    CString company, printServer, wordPath, crsPath, backupDir, docPath, dola, nextRefNum;
    CString ftpAddress, ftpUser, ftpPassword, ftpDir;
    CString smtpServer, smtpUser, smtpPassword;
    CString headers[3];  // empty, the marker, or the path of a file chosen
    CString letterText;  // LETTERTXT
    int serverPort = 0, ftpTime = 0, uploadType = 0, ftpPort = 0, smtpPort = 0, convType = 0;
    unsigned flags = 0;  // SEC3BIN
    int saveDocs = 0, pdfEnabled = 0;
    bool hasPrintServer = false;

    // The stored protected forms and what they showed: an unchanged password is written back
    // as it was stored, not protected afresh.
    CString storedFtpPassword, shownFtpPassword, storedSmtpPassword, shownSmtpPassword;
};

// A value left from older setups that held printer names: "HP LaserJet 4MP..." counts as empty.
bool IsLeftoverPrinterName(const CString& value);

// Reads the first record of setup.dbf; false when the table does not open.
bool LoadSetupValues(const AdminData& data, SetupValues& values);

enum class SetupSave { kSaved, kInUse, kUnavailable };
// Writes the values into the first record under the whole-table lock. Fields the table lacks
// are skipped; a password whose field is too narrow for its protected form and a header file
// that cannot be read keep their stored values, each with its message (shown after the lock
// is released).
SetupSave SaveSetupValues(const AdminData& data, const SetupValues& values);

class CNorvaSetupDialog : public CDialog {
public:
    enum { IDD = 25101 };
    enum {
        IDC_COMPANY = 1501, IDC_SERVER_PORT, IDC_PRINT_SERVER, IDC_LETTER_HEADER, IDC_FAX_HEADER,
        IDC_STATEMENT_HEADER, IDC_WORD_PATH, IDC_CRS_PATH, IDC_BACKUP_DIR, IDC_DOC_PATH, IDC_FTP_TIME,
        IDC_UPLOAD_TYPE, IDC_FTP_ADDRESS, IDC_FTP_PORT, IDC_FTP_USER, IDC_FTP_PASSWORD, IDC_FTP_DIR,
        IDC_SMTP_SERVER, IDC_SMTP_PORT, IDC_SMTP_USER, IDC_SMTP_PASSWORD, IDC_DOLA, IDC_NEXT_REFNUM,
        IDC_CONVTYPE, IDC_SAVE_DOCS, IDC_PDF_ENABLED,
        IDC_BROWSE_LETTER = 1551, IDC_BROWSE_FAX, IDC_BROWSE_STATEMENT, IDC_BROWSE_BACKUP, IDC_BROWSE_DOC,
        IDC_FLAGS = 1561, IDC_PASSWORD, IDC_FONTS,
    };

    CNorvaSetupDialog(const AdminData& data, const SetupValues& values, CWnd* parent = nullptr);
    SetupValues m_values;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnBrowseLetter();
    afx_msg void OnBrowseFax();
    afx_msg void OnBrowseStatement();
    afx_msg void OnBrowseBackup();
    afx_msg void OnBrowseDoc();
    afx_msg void OnFlags();
    afx_msg void OnPassword();
    afx_msg void OnFonts();
    DECLARE_MESSAGE_MAP()

private:
    void BrowseHeader(int box);
    void BrowseFolder(int box);
    AdminData m_data;
};

// The main form's "Edit Norva+ Setup Database": load, the dialog, and the save after OK. A
// save refused by another program's lock shows the in-use message and opens the dialog again
// with the entries kept.
void RunSetupScreen(const AdminData& data, CWnd* parent = nullptr);

}  // namespace useradmin
