// An existing PDF file opened for changing: page count, appending the pages of another file,
// outline entries, laying a page of another file over pages (letterheads), protection with
// passwords (AES-256) and writing back. The merge, overlay and protect routines of the
// documents code are written on this. Paths and texts are Windows-1252.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QPDF;
class QPDFObjectHandle;

namespace pdf {

// Permission bits of the PDF standard security handler.
enum : int {
    kPermitPrint = 0x0004,
    kPermitModify = 0x0008,
    kPermitCopy = 0x0010,
    kPermitAnnotate = 0x0020,
    kPermitFillForms = 0x0100,
    kPermitAccessibility = 0x0200,
    kPermitAssemble = 0x0400,
    kPermitHighQualityPrint = 0x0800,
    kPermitAll = 0x0F3C,
};

enum class ReadResult { Ok, NeedsPassword, Failed };

struct OutlineEntry {
    std::string title;   // Windows-1252
    int pageIndex = -1;  // 0-based; -1 when it opens no page of this file
};

class PdfFile {
public:
    PdfFile();
    ~PdfFile();
    PdfFile(const PdfFile&) = delete;
    PdfFile& operator=(const PdfFile&) = delete;

    // Ok, Failed (missing, not a PDF, damaged), or NeedsPassword: then CheckPassword.
    ReadResult ReadDocument(const char* path);
    // Completes a read that needed a password; false when it is refused.
    bool CheckPassword(const char* password);
    // Both steps: opens with the password when the file needs one.
    bool Open(const char* path, const char* password);
    bool IsOpen() const { return m_pdf != nullptr; }
    bool WasEncrypted() const;

    int GetPagesCount() const;  // -1 when nothing is open
    // The top-level outline entries in order.
    std::vector<OutlineEntry> GetOutlines() const;
    // The title of the first top-level entry: nullopt without an outline.
    std::optional<std::string> GetRootOutlineTitle() const;

    // Appends every page of `source` after the last page. `source` must stay open until
    // this file has been written. Outlines of `source` are not carried; add entries.
    bool AppendPages(const PdfFile& source);
    // A top-level entry at the end of the outline opening page `pageIndex` (0-based) at its top.
    bool AddOutline(const char* title, int pageIndex);
    // Lays page `sourcePage` of `source` over pages firstPage..lastPage (0-based, clamped).
    bool PlaceContents(const PdfFile& source, int sourcePage, int firstPage, int lastPage);
    // Removes the document's named destinations (the outline keeps explicit ones).
    void RemoveNamedDests();

    // Protection applied at the next write. An empty owner password takes the user
    // password, since an empty one would open the file with full rights and no password.
    void EnableSecurity(const char* userPassword, const char* ownerPassword, int permissions);
    // The next write is unprotected.
    void DisableSecurity();

    // Writes to `path`, which may be the file that was read; the old file is replaced only
    // when the write succeeded. Without Enable/DisableSecurity a protected file stays so.
    bool WriteDocument(const char* path);

    // The document with every change so far applied.
    QPDF* qpdf() const;

private:
    // Appended pages and new outline entries wait here until the write: when nothing else
    // changed and the protection stays as it is, they are written as an update after the
    // file's own bytes (pdf_update.h) instead of rewriting the whole file.
    bool ApplyPending() const;
    // The document's pages as it stands (the appends waiting not counted).
    std::vector<QPDFObjectHandle> FilePages() const;
    // nullopt when an update cannot be written; else whether it was.
    std::optional<bool> WriteUpdate(const std::string& path) const;

    mutable std::shared_ptr<QPDF> m_pdf;
    std::shared_ptr<const std::string> m_bytes;  // the file as read
    std::string m_path, m_password;              // UTF-8
    int m_filePages = 0;
    mutable std::vector<std::shared_ptr<QPDF>> m_sources;  // keeps copied-from files alive
    mutable std::vector<std::shared_ptr<QPDF>> m_pendingPages;
    struct PendingOutline {
        std::string titleUtf8;
        int pageIndex;
        double top;  // of the page, from its bottom
    };
    mutable std::vector<PendingOutline> m_pendingOutlines;
    mutable int m_pendingPageCount = 0;
    mutable bool m_changed = false;  // the document itself was changed
    enum class Security { Keep, Enable, Disable } m_security = Security::Keep;
    std::string m_user, m_owner;
    int m_permissions = kPermitAll;
};

}  // namespace pdf
