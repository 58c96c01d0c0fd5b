// E-mails filed on the notepad and the PDFs of generated documents: see notepad_mail.h.
#include "file/notepad_mail.h"

#include "core/document_paths.h"
#include "core/file_helpers.h"
#include "core/notes_memo.h"
#include "core/record_fields.h"
#include "core/settlement_doc.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/user_message.h"
#include "platform/mfc/file_find.h"
#include "platform/mfc/ole_datetime.h"
#include "platform/win/files.h"
#include "platform/win/paths.h"
#include "platform/win/system.h"
#include "platform/win/win_error.h"
#include "platform/xbase/xbase.h"

#include <cstring>
#include <fstream>

#ifndef NORVA_SMS_EMAIL_DOMAIN
// Used only when the build does not define the domain itself.
#define NORVA_SMS_EMAIL_DOMAIN ""
#endif

const char kNotAStorageFile[] = "Not a Storage file";
const char kIncompatibleMail[] = "Unable to drag and drop email due to incompatible email type.";
const char kInvalidDateTime[] = "Invalid DateTime";

namespace {

constexpr int kPropsIndexRow = 11;
const char kUnsafe[] = "/:*?><|\\\"";

// Each character is replaced one for one, so the length stays: "Re: a/b?.msg" becomes "Re_
// a_b_.msg". Different names can become the same one ("a:b" and "a?b"), and then only the stamp in
// front tells the stored files apart.
CString Replaced(const CString& text) {
    CString out = text;
    for (const char* c = kUnsafe; *c; ++c) out.Replace(*c, '_');
    return out;
}

// Case counts here, so a caller that wants any case must lower the text first, as ReadMailHeaders
// does.
bool EndsWith(const CString& text, const char* ending) { return text.Right(int(std::strlen(ending))) == ending; }

CString SystemText(DWORD code) {
    // The zeroed buffer makes the text empty when FormatMessage finds none for the code. System
    // messages end in a line break, which is trimmed for the message box.
    char buffer[512] = {};
    FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, code, 0, buffer, sizeof buffer, nullptr);
    CString text(buffer);
    text.TrimRight("\r\n");
    return text;
}

bool IsCompoundFile(const std::string& nativePath) {
    static const unsigned char signature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::ifstream in(nativePath, std::ios::binary);
    char head[8] = {};
    // A file that cannot be opened or has fewer than eight bytes fails the read and so counts as
    // no compound file.
    return in.read(head, 8) && std::memcmp(head, signature, 8) == 0;
}

// The props record of the current file, its year and its reference for the store.
struct FileStore {
    TableHandle props;
    CString year, reference;
};

// The year comes from the record, so it can be read only after the seek has succeeded. Year and
// reference are taken once and serve every item of a drop.
bool OpenStore(CSettlementDoc& doc, FileStore& store) {
    if (OpenTable(doc, store.props.Slot(), kPropsTable, 0) != 1) return false;
    INDEX4* index = nullptr;
    if (OpenIndex(doc, store.props.get(), &index, kPropsIndexRow) != 1) return false;
    if (d4seek(store.props.get(), doc.GetCurrentRefNumKey()) != 0) {
        error4set(d4code(store.props.get()), 0);
        return false;
    }
    store.year = OpenDateScanYear(FieldText(store.props.get(), "OPENDATE"));
    store.reference = MailSafeReference(doc.GetCurrentRefNumKey());
    return true;
}

NotepadPdfServices& PdfServices() {
    // Created at first use, so tools can be installed from another file's static initialisation
    // whatever the order. The setter, the getter and JoinGeneratedPdfs all share this one object.
    static NotepadPdfServices services;
    return services;
}

}  // namespace

CString MailSafeName(const CString& name) { return Replaced(name); }

CString MailSafeReference(const CString& reference) { return ReferenceFolderName(reference); }

CString SmsGatewayEmailDomain() { return NORVA_SMS_EMAIL_DOMAIN; }

bool ReadMailHeaders(const CString& path, MailHeaders& headers) {
    headers = MailHeaders{};
    // The lowered copy serves only the test of the ending. The file is opened under the path as
    // given, because case can matter on the native file system.
    CString lower = path;
    lower.MakeLower();
    const std::string native = win::toNativePath(path.str());
    if (EndsWith(lower, ".msg")) {
        if (!IsCompoundFile(native)) {
            ShowMessageBox(kNotAStorageFile, MB_OK | MB_ICONINFORMATION);
            return false;
        }
        std::string problem;
        if (const int rc = ReadMsgProperties(native, headers, &problem); rc != 0) {
            CString message = SystemText(DWORD(rc));
            if (!problem.empty()) {
                // Without a backslash ReverseFind gives -1, and Mid(0) then names the whole path.
                const int slash = path.ReverseFind('\\');
                message.Format("The e-mail %s cannot be read: %s.", (LPCTSTR)path.Mid(slash + 1), problem.c_str());
            }
            ShowMessageBox(message, MB_OK | MB_ICONINFORMATION);
            // Clears whatever was read before the failure, so a caller never sees half a set of
            // headers.
            headers = MailHeaders{};
            return false;
        }
        return true;
    }
    // True means only that nothing went wrong: a file of another type, or an ".eml" that could not
    // be opened, also ends here with empty headers.
    if (EndsWith(lower, ".eml")) ReadEmlHeaders(native, headers);
    return true;
}

// A date read as 14:05:09 on 27 March 2024 gives "20240327140509". An unreadable date does not
// stop the filing; its text simply becomes the first part of the stored name.
CString MailStamp(const CString& date) {
    COleDateTime when;
    if (!when.ParseDateTime(date) || when.GetStatus() != COleDateTime::valid) return kInvalidDateTime;
    return when.Format("%Y%m%d%H%M%S");
}

// Each item passes through the same order: find the copy, read its headers, test the sender, make
// the folder, lock, move, log, unlock. A failed step ends that item only. Without a props record
// nothing is moved and 0 is returned.
int FileDroppedMail(CSettlementDoc& doc, const std::vector<CString>& names, const CString& dropFolder) {
    FileStore store;
    if (!OpenStore(doc, store)) return 0;
    // Borrowed from the store, which must therefore outlive the loop.
    DATA4* props = store.props.get();
    CString folder = dropFolder;
    if (folder.IsEmpty()) folder.Format("%s\\Settlement", win::environmentFolder("APPDATA").c_str());
    std::vector<CString> skipped;
    int filed = 0;
    for (const CString& stored : names) {
        const CString name = MailSafeName(stored);
        const CString saved = CollapseBackslashes(folder + "\\" + stored);
        if (!FileExists(saved)) {
            skipped.push_back(stored);
            continue;
        }
        MailHeaders headers;
        if (!ReadMailHeaders(saved, headers)) {
            skipped.push_back(stored);
            continue;
        }
        const CString domain = SmsGatewayEmailDomain();
        // With no domain set the test is off. A refused mail is deleted and has its own message,
        // so it is counted neither as filed nor as skipped.
        if (!domain.IsEmpty() && headers.from.Find(domain) >= 0) {
            ShowMessageBox(kIncompatibleMail);
            DeleteFile(saved);
            continue;
        }
        const bool mail = EndsWith(name, ".eml") || EndsWith(name, ".msg");
        const CString stamp = mail ? MailStamp(headers.date) : CTime::GetCurrentTime().Format("%Y%m%d%H%M%S");
        const CString destination = FileDocumentPath(DocumentsOnNetworkDrive(doc), store.year, store.reference,
                                                     FileDocumentKind::Email, stamp + "_" + name);
        // MoveFile creates no folders, so the path must exist first. Doing this before the lock
        // also keeps the time other users wait for the record short.
        CreateFolderPath(destination);
        // Moved only with the record held, so no e-mail is stored without its entry.
        if (d4lockInternal(props, d4recNo(props)) != 0) {
            error4set(d4code(props), 0);
            skipped.push_back(stored);
            continue;
        }
        // Reads the record again under the lock, so that the note is added to the memo as other
        // users left it.
        d4go(props, d4recNo(props));
        if (!MoveFile(saved, destination)) {
            // Nothing in the record has changed yet, so a plain unlock is enough here.
            d4unlock(props);
            skipped.push_back(stored);
            continue;
        }
        CString text, storedFile;
        if (mail) {
            text.Format("%s\r\n%s\r\n%s", (LPCTSTR)headers.to, (LPCTSTR)headers.from, (LPCTSTR)headers.subject);
            // For a mail of 2024 with reference AB_1 this gives
            // "\2024\AB_1\email\20240327140509_offer.msg". The other branch leaves out the leading
            // backslash; NotepadDocumentPath collapses backslashes, so both forms lead to the
            // right folder.
            storedFile.Format("\\%s\\%s\\email\\%s_%s", (LPCTSTR)store.year, (LPCTSTR)store.reference, (LPCTSTR)stamp,
                              (LPCTSTR)name);
        } else {
            text = name;
            storedFile.Format("%s\\%s\\email\\%s_%s", (LPCTSTR)store.year, (LPCTSTR)store.reference, (LPCTSTR)stamp,
                              (LPCTSTR)name);
        }
        // Its parts hold no backslash; a collapse would double the leading one.
        AppendNote(text, props, doc.GetCurrentRefNumKey(), "E", "", false, doc.GetUserName(false), "", 0, storedFile);
        if (UnlockAfterWrite(props) != 0) {
            skipped.push_back(stored);
            continue;
        }
        // Counted only after the file is moved and the record written.
        ++filed;
    }
    error4set(d4code(props), 0);
    // One message at the end names all skipped items as they were stored in the drop folder, so a
    // large drop does not stop at each of them.
    if (!skipped.empty()) {
        CString message = "The following were not filed with this file:";
        for (const CString& name : skipped) message += "\n" + name;
        ShowMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    }
    return filed;
}

// ---- generated documents --------------------------------------------------------------------------

CString GeneratedPdfStamp(const GeneratedStamp& row) {
    CString date = row.date, time = row.time;
    date.Remove('/');
    time.Remove(':');
    // The pieces are cut at fixed places, so day and month need two digits: "27/03/2024" becomes
    // "27032024", then "2024", "03" and "27", and "14:05:09" adds "140509".
    return date.Mid(4, 4) + date.Mid(2, 2) + date.Left(2) + time;
}

std::vector<FoundPdf> FindGeneratedPdfs(CSettlementDoc& doc, const std::vector<CString>& stamps) {
    std::vector<FoundPdf> found;
    const CString reference = MailSafeReference(doc.GetCurrentRefNumKey());
    for (const CString& stamp : stamps) {
        const CString pattern = FileDocumentPath(DocumentsOnNetworkDrive(doc), doc.GetFileYear(), reference,
                                                 FileDocumentKind::Pdf, stamp + "*.pdf");
        CFileFind finder;
        for (BOOL more = finder.FindFile(pattern); more;) {
            // FindNextFile has to run before the name and path can be read, and its result tells
            // whether another file follows. The current one is therefore still handled when it
            // returns false.
            more = finder.FindNextFile();
            if (finder.IsDirectory() || finder.IsDots()) continue;
            found.push_back({finder.GetFileName(), finder.GetFilePath()});
        }
    }
    return found;
}

NotepadPdfServices SetNotepadPdfServices(const NotepadPdfServices& services) {
    // Copied before it is overwritten, so that the caller can put the former tools back later.
    NotepadPdfServices previous = PdfServices();
    PdfServices() = services;
    return previous;
}

// Refers to the shared object itself, so a reference kept by a caller also shows tools installed
// later.
const NotepadPdfServices& GetNotepadPdfServices() { return PdfServices(); }

// The loops fix the order of the result: by stamp, then letter, statement, fax and plain document,
// and only within one kind by the order of the files. If no file matches, nothing is written and
// true is returned.
bool JoinGeneratedPdfs(CSettlementDoc& doc, const std::vector<CString>& stamps, const std::vector<FoundPdf>& files,
                       const CString& result, const CString& scratch, const std::function<void()>& step) {
    const NotepadPdfServices& pdf = PdfServices();
    if (!pdf.OverlayPdfHeader || !pdf.MergePdfFiles) return false;
    const CString reference = MailSafeReference(doc.GetCurrentRefNumKey());
    const CString letterhead = doc.GetLetterHeaderPdf();
    for (const CString& stamp : stamps)
        for (const char kind : {'L', 'S', 'F', 'D'})
            for (const FoundPdf& file : files) {
                // Called for files that do not match as well, so a full run makes stamps times 4
                // times files calls: 2 stamps and 3 files give 24.
                if (step) step();
                CString prefix;
                prefix.Format("%s-%s-%s-%c", (LPCTSTR)stamp, (LPCTSTR)reference, (LPCTSTR)doc.GetFileYear(), kind);
                // Only the start is compared, so a name may go on after the kind letter, as in
                // "20240327140509-AB_1-2024-L-2.pdf".
                if (file.name.Left(prefix.GetLength()) != prefix) continue;
                CString header;
                if (kind == 'L') header = letterhead;
                else if (kind == 'S') header = doc.GetStatementHeaderPdf().IsEmpty() ? letterhead : doc.GetStatementHeaderPdf();
                else if (kind == 'F') header = doc.GetFaxHeaderPdf().IsEmpty() ? letterhead : doc.GetFaxHeaderPdf();
                // Both tools return true on failure. The scratch file is written anew for each
                // match and then added to the result, which is both base and output, so the pages
                // build up. After a failure the result may already hold the earlier documents.
                if (pdf.OverlayPdfHeader(doc, file.path, header, scratch)) return false;
                if (pdf.MergePdfFiles(doc, result, scratch, result, true)) return false;
            }
    return true;
}
