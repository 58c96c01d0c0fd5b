// Renaming and transfer over the settlement tables: see transfer.h.
#include "programs/useradmin/transfer.h"

#include "core/record_fields.h"
#include "core/record_helpers.h"
#include "core/table_access.h"
#include "platform/mfc/ui/resources.h"
#include "platform/win/paths.h"
#include "platform/xbase/xbase.h"
#include "programs/useradmin/user_list.h"

#include <mutex>

namespace useradmin {

// Replaces one conveyancer's name by another in the settlement tables, either everywhere for a
// renaming or only in unsettled files for a transfer. RenameTables holds the open tables; the
// caller opens them, queues and takes the locks, runs RenameUser or TransferFiles, then unlocks
// and closes. RunTransferConveyancer does this for a transfer, after the dialog has supplied the
// new name and two questions have been answered with Yes. Names are compared without their
// trailing padding.
const char* const kTransferQuestion = "Transfer all unsettled Files, Daily Agenda and Settlement Book From %s to %s";
const char* const kTransferSure = "Are You Sure !!!";
const char* const kTransferDone = "Done";
const char* const kSelectConveyancer = "Please select the conveyancer to be transfered";

namespace {

constexpr int kLockAttempts = 2;

void RegisterTemplate() {
    // The template is registered once per process, however many times the dialog is constructed.
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        using D = CTransferConveyancerBox;
        mfc::ui::DialogBuilder(D::IDD, "Transfer Conveyancer", 0, 0, 240, 190)
            .Font("MS Shell Dlg", 8)
            .LText("Transfering all conveyancer details for ", IDC_STATIC, 10, 10, 130, 8)
            .EditText(D::IDC_OLD_NAME, 142, 8, 88, 12, ES_AUTOHSCROLL | ES_READONLY)
            .LText("Select the user from the list below to be the new conveyancer", IDC_STATIC, 10, 28, 220, 8)
            .ListBox(D::IDC_USERS, 10, 40, 220, 120, LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP)
            .DefPushButton("OK", IDOK, 124, 168, 50, 14)
            .PushButton("Cancel", IDCANCEL, 180, 168, 50, 14)
            .Register();
    });
}

// The table at its production index (autoOpen), null when it does not open.
DATA4* OpenPlain(const AdminData& data, const char* file) { return data.Open(file); }

bool OpenIndexFile(const AdminData& data, DATA4* table, const char* file) {
    CODE4* c4 = data.engine;
    const int errOff = c4->errOff;
    // errOff keeps the library from showing its own message, and the caller's setting is restored
    // straight after. The error code is cleared as well, because later calls on the same engine
    // would otherwise fail on it.
    c4->errOff = 1;
    INDEX4* index = i4open(table, data.PathOf(file));
    c4->errOff = errOff;
    if (!index) error4set(c4, 0);
    return index != nullptr;
}

void SelectTag(DATA4* table, const char* tag) {
    CODE4* c4 = d4code(table);
    const int errOff = c4->errOff;
    c4->errOff = 1;
    TAG4* t = d4tag(table, tag);
    c4->errOff = errOff;
    error4set(c4, 0);
    // When the tag was not found, t is null and the table is left without a selected tag, in
    // record order.
    d4tagSelect(table, t);
}

// Visits records by number and makes no check of a deletion mark. The count is taken once, so
// records appended meanwhile are not visited. A number that cannot be read is skipped but still
// moves the progress bar; progress may be null.
void Walk(DATA4* t, const char* text, RunProgress* progress, const std::function<void()>& each) {
    const long count = d4recCount(t);
    if (progress) {
        progress->SetText(text);
        progress->SetRange(0, int(count));
        progress->SetPos(0);
    }
    // Record-number order whatever tag is selected.
    for (long rec = 1; rec <= count; ++rec) {
        if (d4go(t, rec) == 0) each();
        if (progress) progress->StepIt();
    }
}

// The records of `table` (REF_TAG selected) with the reference `key` (as stored in props).
void ForEachOfFile(DATA4* table, const CString& key, const std::function<void()>& each) {
    CString wanted = key;
    wanted.TrimRight();
    // The callback must leave REFNUM and the table's position alone, because d4skip continues from
    // the current key. Changing CONVEY or TAGNAME is fine, as neither is the key being followed.
    for (int rc = d4seek(table, key); rc == 0 && !d4eof(table); rc = d4skip(table, 1)) {
        if (FieldTextTrimmed(table, "REFNUM") != wanted) break;
        each();
    }
}

}  // namespace

// Leaves either the full set open or none: after a failure the user is told and the tables already
// opened are closed. conds is needed only for a transfer, which has to tell settled files from
// open ones.
bool RenameTables::Open(const AdminData& data, bool withConds) {
    Close();
    props = OpenPlain(data, "vededove\\props.dbf");
    agenda = OpenPlain(data, "vededove\\agenda.dbf");
    settbook = OpenPlain(data, "vededove\\settbook.dbf");
    bool ok = props && agenda && settbook;
    // The agenda's index files are opened by hand so that their keys follow when CONVEY is
    // rewritten. The call stands before "&& ok", so the remaining files are still tried after one
    // fails.
    if (ok)
        for (const char* file : {"vededove\\agendadate.mdx", "vededove\\agendaref.mdx", "vededove\\agendaconvey.mdx"})
            ok = OpenIndexFile(data, agenda, file) && ok;
    if (ok && withConds) {
        conds = OpenPlain(data, "vededove\\conds.dbf");
        ok = conds != nullptr;
    }
    if (!ok) {
        CString text;
        text.Format("The settlement tables of %s cannot be opened.", win::displayPath(data.dataFolder.str()).c_str());
        AfxMessageBox(text);
        Close();
    }
    return ok;
}

// Only queues the locks; code4lock takes them later as one group. conds is not queued, as it is
// only read.
void RenameTables::AddLocks() {
    for (DATA4* t : {props, agenda, settbook})
        if (t) d4lockAddAll(t);
}

void RenameTables::Close() {
    // Pointers are reset after closing, so calling Close twice, or after a partly failed Open,
    // does no harm.
    for (DATA4** t : {&props, &agenda, &settbook, &conds}) {
        if (*t) d4close(*t);
        *t = nullptr;
    }
}

// Changes records whatever their state, settled or not, since the person is the same under a new
// name. Expects the tables open and locked by the caller.
void RenameUser(RenameTables& tables, const CString& oldNameIn, const CString& newNameIn, RunProgress* progress) {
    CString oldName = oldNameIn, newName = newNameIn;
    oldName.TrimRight();
    newName.TrimRight();
    Walk(tables.props, "Processing Property file.......", progress, [&] {
        if (FieldTextTrimmed(tables.props, "CONVEY") == oldName) PutLayoutText(tables.props, "CONVEY", newName);
    });
    Walk(tables.agenda, "Processing Agenda file.......", progress, [&] {
        if (FieldTextTrimmed(tables.agenda, "CONVEY") == oldName) PutLayoutText(tables.agenda, "CONVEY", newName);
        // TAGNAME is tested apart from CONVEY, as an agenda entry may carry the old name in just
        // one of them.
        if (FieldTextTrimmed(tables.agenda, "TAGNAME") == oldName) PutLayoutText(tables.agenda, "TAGNAME", newName);
    });
    Walk(tables.settbook, "Processing Settlement Book file.......", progress, [&] {
        if (FieldTextTrimmed(tables.settbook, "CONVEY") == oldName) PutLayoutText(tables.settbook, "CONVEY", newName);
    });
    // Moving to another record writes the changed one before it; the last change has no such move
    // and needs the flush.
    for (DATA4* t : {tables.props, tables.agenda, tables.settbook}) d4flush(t);
}

// Returns the number of props records moved, not counting agenda or settlement book entries. If
// the old name has three files, one with DATECANC filled, one with DATEASET filled and one with
// both blank, only the third moves and the result is 1.
int TransferFiles(RenameTables& tables, const CString& oldNameIn, const CString& newNameIn, RunProgress* progress) {
    CString oldName = oldNameIn, newName = newNameIn;
    oldName.TrimRight();
    newName.TrimRight();
    // The seeks below look up a reference number, so each of these tables must be ordered by it
    // first.
    SelectTag(tables.conds, "REF_TAG");
    SelectTag(tables.agenda, "REF_TAG");
    SelectTag(tables.settbook, "REF_TAG");
    int moved = 0;
    std::vector<CString> files;
    // The file list first: positioning the other tables leaves props where it is.
    Walk(tables.props, "Processing Property file.......", progress, [&] {
        if (FieldTextTrimmed(tables.props, "CONVEY") != oldName) return;
        // The key keeps its stored padding for the seek, while the trimmed copy serves for
        // comparing.
        const CString key = FieldText(tables.props, "REFNUM");
        CString wanted = key;
        wanted.TrimRight();
        // A file without its conds record is left with the old conveyancer, since nothing shows
        // whether it is settled. The second test guards against a seek that stopped on a different
        // reference.
        if (d4seek(tables.conds, key) != 0 || FieldTextTrimmed(tables.conds, "REFNUM") != wanted) return;
        CString cancelled = FieldTextTrimmed(tables.conds, "DATECANC"),
                settled = FieldTextTrimmed(tables.conds, "DATEASET");
        cancelled.Trim();
        settled.Trim();
        if (!cancelled.IsEmpty() || !settled.IsEmpty()) return;
        PutLayoutText(tables.props, "CONVEY", newName);
        ++moved;
        ForEachOfFile(tables.agenda, key, [&] {
            // Entries of the file that name someone else are kept; only the old conveyancer's own
            // are handed over.
            if (FieldTextTrimmed(tables.agenda, "CONVEY") == oldName) PutLayoutText(tables.agenda, "CONVEY", newName);
            if (FieldTextTrimmed(tables.agenda, "TAGNAME") == oldName) PutLayoutText(tables.agenda, "TAGNAME", newName);
        });
        ForEachOfFile(tables.settbook, key, [&] {
            if (FieldTextTrimmed(tables.settbook, "CONVEY") == oldName)
                PutLayoutText(tables.settbook, "CONVEY", newName);
        });
    });
    for (DATA4* t : {tables.props, tables.agenda, tables.settbook}) d4flush(t);
    return moved;
}

// The comma expression registers the template before the CDialog base receives its identifier.
CTransferConveyancerBox::CTransferConveyancerBox(const CString& oldName,
                                                 const std::vector<std::pair<CString, long>>& users, CWnd* parent)
    : CDialog((RegisterTemplate(), IDD), parent), m_oldName(oldName), m_users(users) {}

BOOL CTransferConveyancerBox::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_OLD_NAME, m_oldName);
    if (auto* list = static_cast<CListBox*>(GetDlgItem(IDC_USERS)))
        for (const auto& [name, record] : m_users) {
            const int at = list->AddString(name);
            // The list box sorts its strings, so a position says nothing about m_users; the record
            // number travels with the item instead.
            if (at >= 0) list->SetItemData(at, DWORD_PTR(record));
        }
    return TRUE;
}

void CTransferConveyancerBox::OnOK() {
    auto* list = static_cast<CListBox*>(GetDlgItem(IDC_USERS));
    const int at = list ? list->GetCurSel() : LB_ERR;
    // Without a selection OK does nothing and the dialog stays open.
    if (at == LB_ERR) return;
    // Name and record are copied out now, because the list box no longer exists when DoModal
    // returns.
    list->GetText(at, m_newName);
    m_newRecord = long(list->GetItemData(at));
    EndDialog(IDOK);
}

void RunTransferConveyancer(const AdminData& data, const CString& oldNameIn, CWnd* parent) {
    CString oldName = oldNameIn;
    oldName.TrimRight();
    std::vector<std::pair<CString, long>> users;
    for (const UserRow& row : ReadUserRows(data)) {
        CString name = row.name;
        name.TrimRight();
        // Blank names and the system user are not offered as the new conveyancer.
        if (!name.IsEmpty() && name != kSystemUserName) users.emplace_back(name, row.record);
    }
    CTransferConveyancerBox dlg(oldName, users, parent);
    if (dlg.DoModal() != IDOK) return;
    CString newName = dlg.m_newName;
    newName.TrimRight();
    CString question;
    question.Format(kTransferQuestion, oldName.GetString(), newName.GetString());
    if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    if (AfxMessageBox(kTransferSure, MB_YESNO | MB_ICONQUESTION) != IDYES) return;

    RenameTables tables;
    if (tables.Open(data, true)) {
        CODE4* c4 = data.engine;
        const int attempts = c4->lockAttempts;
        // Drops locks queued earlier on this shared engine, so the group holds just these three
        // tables.
        code4lockClear(c4);
        // Few attempts, so a table in use elsewhere soon leads to the message. The engine's own
        // setting is put back on both paths below.
        c4->lockAttempts = kLockAttempts;
        tables.AddLocks();
        if (code4lock(c4) != 0) {
            error4set(c4, 0);
            code4lockClear(c4);
            c4->lockAttempts = attempts;
            AfxMessageBox(kEditInUse);
        } else {
            {
                // The inner block destroys the progress window before the locks are released;
                // TransferFiles has flushed its changes by then.
                CAdminProgressWnd progress(parent, "Processing Databases");
                TransferFiles(tables, oldName, newName, &progress);
            }
            code4unlock(c4);
            code4lockClear(c4);
            c4->lockAttempts = attempts;
        }
        tables.Close();
    }
    AfxMessageBox(kTransferDone);
}

}  // namespace useradmin
