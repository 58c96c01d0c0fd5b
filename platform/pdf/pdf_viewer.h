// The viewer control of the document viewer program: one PDF shown with Qt PDF, with
// bookmark and thumbnail panes, zoom and page-layout commands run by name, printing, saving a
// copy, and a password prompt for protected files. Its operations keep the shape the viewer
// program drives: numbered documents, a command list read through named properties
// ("Commands.Count", "Commands[%d].Name", "Commands[#%s].State", ...) and verbs.
// Needs a QApplication (widgets).
#pragma once

#include "platform/print/print_system.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QPdfDocument;
class QPdfView;

namespace pdf {

class PdfViewerControl : public QWidget {
public:
    struct Command {
        int id;
        std::string name;       // "ZoomIn", "FitWidth", ...
        std::string title;      // "Zoom In"
        std::string otherName;  // the command's second name
    };

    explicit PdfViewerControl(QWidget* parent = nullptr);
    ~PdfViewerControl() override;

    // Asked for a password when the one given does not open the file; return false to give
    // up. Called at most three times per open. The default asks with an input dialog.
    using PasswordPrompt = std::function<bool(int attempt, std::string& password)>;
    void SetPasswordPrompt(PasswordPrompt prompt) { m_prompt = std::move(prompt); }

    // 0 and the document number (0) in `doc`, or a negative code: -1 the file cannot be
    // read, -2 no password opened it. Replaces the document shown.
    int OpenDocument(const char* path, const char* password, int& doc, int flags);
    // The open document's number, or -1.
    int GetActiveDocument() const;
    int PageCount() const;

    // "View.Panes[\"Thumbnails\"].Visible" and "View.Panes[\"Bookmarks\"].Visible".
    int SetDocumentProperty(int doc, const char* name, int value, int flags);
    // Writes the document as it was opened (still protected when it was); 0 on success.
    int SaveDocument(int doc, const char* path, int flags);
    // Prints every page with the print settings (default printer unless set); 0 on success.
    int PrintDocument(int doc, int flags);
    void SetPrintSettings(const print::JobSettings& settings) { m_print = settings; }

    // Named properties of the command list; 0 on success, -1 for an unknown name.
    // A command's State reads "Enabled" or "Disabled", or "Offline" after being set so;
    // setting "Online" brings it back.
    int SetProperty(const char* name, const char* value, int flags);
    int GetProperty(const char* name, std::string& value, int flags) const;
    // Verb "ExecuteCommand" with a command number runs it; 0 when it ran.
    int DoVerb(const char* target, const char* verb, unsigned parameter, int& result, int flags);

    const std::vector<Command>& Commands() const { return m_commands; }
    bool IsCommandEnabled(int id) const;

    double ZoomFactor() const;
    // 0: a zoom factor of its own; 1: the page's width fills the view; 2: the whole page shows.
    int ZoomMode() const;
    bool IsContinuous() const;
    bool PaneVisible(const char* pane) const;

private:
    bool run(int id);
    const Command* byId(int id) const;
    void fillPanes();

    QPdfDocument* m_doc;
    QPdfView* m_view;
    QWidget* m_bookmarks;
    QWidget* m_thumbnails;
    std::vector<Command> m_commands;
    std::vector<bool> m_offline;
    PasswordPrompt m_prompt;
    print::JobSettings m_print;
    std::string m_path;      // the open file, program text
    std::string m_password;  // kept in memory only
    bool m_open = false;
};

}  // namespace pdf
