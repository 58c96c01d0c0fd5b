// The viewer control of the document viewer program: one PDF drawn with poppler, with
// bookmark and thumbnail panes, zoom, page-layout and rotation commands run by name, a find
// box, a select tool, printing, saving a copy, and a password prompt for protected files. Its operations keep the shape the viewer
// program drives: numbered documents, a command list read through named properties
// ("Commands.Count", "Commands[%d].Name", "Commands[#%s].State", ...) and verbs.
// Needs a QApplication (widgets).
#pragma once

#include "platform/print/print_system.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLineEdit;
class QScrollArea;
namespace Poppler {
class Document;
class Page;
}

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
    // read, -2 no password opened it, -3 a page of it cannot be had (a damaged page tree).
    // Replaces the document shown; after a failure the viewer shows none and OpenError says
    // what was wrong ("page 2 of 5 cannot be read").
    int OpenDocument(const char* path, const char* password, int& doc, int flags);
    const std::string& OpenError() const { return m_error; }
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
    // The keys to the next (or previous) shown pane of bookmarks, thumbnails and pages.
    void MovePaneFocus(bool forward);
    // "Bookmarks", "Thumbnails" or "Pages" when the focus is in one of them, else empty.
    std::string FocusedPane() const;
    bool IsFacing() const { return m_facing; }
    // Quarter turns clockwise of the view, 0 to 3.
    int Rotation() const { return m_rotation; }
    // The page (0-based) the view shows at its top.
    int CurrentPage() const;

    // The find box, and the match last found: its page (-1 none) and its rectangle in the
    // page's points from the top left, unrotated.
    QLineEdit* FindBox() const { return m_findBox; }
    int MatchPage() const { return m_match.page; }
    QRectF MatchRect() const { return m_match.rect; }
    // The text the select tool marked, and its page (-1 none).
    QString SelectedText() const;
    int SelectionPage() const { return m_selection.page; }

    // The widget the pages are drawn on, where a page stands on it (canvas pixels), and a
    // page as drawn at the present zoom and rotation.
    QWidget* Canvas() const;
    QRect PageRect(int page) const;
    QRectF CanvasRect(int page, const QRectF& points) const { return toCanvas(page, points); }
    QImage PageImage(int page) const;

private:
    friend class PageCanvas;
    struct Mark {
        int page = -1;
        QRectF rect;  // page points, top left, unrotated
    };
    bool run(int id);
    const Command* byId(int id) const;
    void fillPanes();
    void relayout();
    void showPage(int page);
    void find(bool forward);
    void scrollTo(int page, const QRectF& rect);
    // Page points to canvas pixels and back, with the view's rotation.
    QRectF toCanvas(int page, const QRectF& points) const;
    QPointF toPage(int page, QPointF canvas) const;
    int pageAt(QPoint canvas) const;
    void selectRect(int page, QRectF points);
    double pixelsPerPoint() const;
    QSizeF pagePoints(int page) const;  // as shown (rotated)
    // The open document's page, or null for a page it does not have.
    const Poppler::Page* pageOf(int page) const;
    int pageCount() const;

    std::unique_ptr<Poppler::Document> m_doc;
    std::vector<std::unique_ptr<Poppler::Page>> m_pages;  // every page, checked at open
    std::string m_error;                                   // why the last open failed
    QScrollArea* m_scroll;
    QWidget* m_canvas;
    QWidget* m_findBar;
    QLineEdit* m_findBox;
    QWidget* m_bookmarks;
    QWidget* m_thumbnails;
    std::vector<Command> m_commands;
    std::vector<bool> m_offline;
    PasswordPrompt m_prompt;
    print::JobSettings m_print;
    std::string m_path;      // the open file, program text
    std::string m_password;  // kept in memory only
    bool m_open = false;

    double m_zoom = 1.0;
    int m_zoomMode = 0;  // as ZoomMode()
    bool m_continuous = true;
    bool m_facing = false;
    int m_rotation = 0;
    bool m_selectTool = false;
    int m_page = 0;                // the page a single-page layout shows
    std::vector<QRect> m_rects;    // each page's place on the canvas; empty when not shown
    mutable std::vector<QImage> m_images;  // drawn pages, at the present scale and rotation
    Mark m_match;
    Mark m_selection;
    std::vector<QRectF> m_selectionBoxes;  // the marked words
    QString m_selectionText;
    QString m_findText;
    std::vector<Mark> m_matches;  // of m_findText, in reading order
    int m_matchIndex = -1;
};

}  // namespace pdf
