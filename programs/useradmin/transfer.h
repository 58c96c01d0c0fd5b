// The work that carries a conveyancer's name through the settlement tables: the renaming of a
// user (every props, agenda and settbook record of the old name) and the transfer of a
// conveyancer's unsettled files with their agenda and settlement-book entries, with
// "Transfer Conveyancer", the dialog that picks the new conveyancer.
#pragma once

#include "platform/mfc/ui/afxwin.h"
#include "programs/useradmin/admin_data.h"
#include "programs/useradmin/progress.h"

#include <vector>

struct INDEX4;

namespace useradmin {

extern const char* const kTransferQuestion;  // "Transfer all ... From %s to %s"
extern const char* const kTransferSure;
extern const char* const kTransferDone;
extern const char* const kSelectConveyancer;

// props, agenda (with its three index files, so every key stays right) and settbook, and
// conds for the transfer; opened by path under the data folder.
class RenameTables {
public:
    RenameTables() = default;
    ~RenameTables() { Close(); }
    RenameTables(const RenameTables&) = delete;
    RenameTables& operator=(const RenameTables&) = delete;

    // False when one of them does not open (the others are closed again).
    bool Open(const AdminData& data, bool withConds = false);
    // Queues the whole-table locks of props, agenda and settbook on the engine.
    void AddLocks();
    void Close();

    DATA4* props = nullptr;
    DATA4* agenda = nullptr;
    DATA4* settbook = nullptr;
    DATA4* conds = nullptr;
};

// Every props, agenda (CONVEY and TAGNAME) and settbook record whose trimmed value is the old
// name gets the new one, settled files included; the caller holds the tables' locks.
void RenameUser(RenameTables& tables, const CString& oldName, const CString& newName, RunProgress* progress);

// The unsettled files of the old conveyancer (a conds record whose DATECANC and DATEASET are
// both empty) with their agenda and settbook entries that named the old conveyancer get the new
// one; the caller holds the locks. Returns the number of files moved.
int TransferFiles(RenameTables& tables, const CString& oldName, const CString& newName, RunProgress* progress);

class CTransferConveyancerBox : public CDialog {
public:
    enum { IDD = 25108 };
    enum { IDC_OLD_NAME = 2001, IDC_USERS };

    CTransferConveyancerBox(const CString& oldName, const std::vector<std::pair<CString, long>>& users,
                            CWnd* parent = nullptr);
    CString m_oldName;
    CString m_newName;     // the chosen entry after OK
    long m_newRecord = 0;  // its users record

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    std::vector<std::pair<CString, long>> m_users;
};

// The user list's "Transfer User" for the user of that name.
void RunTransferConveyancer(const AdminData& data, const CString& oldName, CWnd* parent);

}  // namespace useradmin
