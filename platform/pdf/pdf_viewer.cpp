// PdfViewerControl on QPdfView: the command table, the property names the viewer program
// reads, the panes, and printing and saving through the printer and file layers.
#include "platform/pdf/pdf_viewer.h"

#include "platform/print/text_codec.h"
#include "platform/win/codepage.h"

#include <QFile>
#include <QPixmap>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QListWidget>
#include <QPdfBookmarkModel>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QSplitter>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>

namespace pdf {
namespace {

// The commands, in the control's order: id, name, title, other name, and whether this
// control can carry them out (the others stay "Disabled").
struct CommandDef {
    int id;
    const char* name;
    const char* title;
    const char* otherName;
    bool supported;
};

const CommandDef kCommands[] = {
    {1001, "HandTool", "Hand", "Hand", true},
    {1002, "SelectTool", "Select", "Select", false},
    {1003, "ZoomInTool", "Zoom", "ZoomIn", false},
    {1010, "SinglePage", "Single Page", "SinglePage", true},
    {1011, "Continuous", "Continuous", "OneColumn", true},
    {1012, "Facing", "Facing", "TwoPages", false},
    {1013, "ContinuousFacing", "Continuous Facing", "TwoColumns", false},
    {1014, "FullScreenMode", "Full Screen", "FullScreen", true},
    {1020, "RotateCCW", "Rotate Left", "RotateCCW", false},
    {1021, "RotateCW", "Rotate Right", "RotateCW", false},
    {1030, "ActualSize", "Actual Size", "ActualSize", true},
    {1031, "FitPage", "Fit Page", "FitPage", true},
    {1032, "FitWidth", "Fit Width", "FitWidth", true},
    {1033, "ZoomIn", "Zoom In", "ZoomIn", true},
    {1034, "ZoomOut", "Zoom Out", "ZoomOut", true},
    {1040, "Zoom800", "800%", "Zoom800", true},
    {1041, "Zoom400", "400%", "Zoom400", true},
    {1042, "Zoom200", "200%", "Zoom200", true},
    {1043, "Zoom150", "150%", "Zoom150", true},
    {1044, "Zoom100", "100%", "Zoom100", true},
    {1045, "Zoom75", "75%", "Zoom75", true},
    {1046, "Zoom25", "25%", "Zoom25", true},
    {1050, "AddNote", "Sticky Note", "Note", false},
    {1051, "PencilTool", "Pencil", "Pencil", false},
    {1052, "StampTool", "Stamp", "Stamp", false},
    {1053, "TextBoxTool", "Text Box", "TextBox", false},
    {1060, "Cut", "Cut", "Cut", false},
    {1061, "Copy", "Copy", "Copy", false},
    {1062, "Paste", "Paste", "Paste", false},
    {1070, "Find", "Find", "Find", false},
    {1071, "FindNext", "Find Next", "FindNext", false},
    {1072, "FindPrevious", "Find Previous", "FindPrevious", false},
    {1080, "Print", "Print", "Print", true},
};

bool supported(int id) {
    for (const auto& c : kCommands)
        if (c.id == id) return c.supported;
    return false;
}

// "Commands[12].Name" -> (false, 12, "Name"); "Commands[#1033].State" -> (true, 1033, "State").
bool parseCommandProperty(const std::string& name, bool& byId, int& n, std::string& field) {
    const std::string prefix = "Commands[";
    if (name.compare(0, prefix.size(), prefix) != 0) return false;
    size_t close = name.find("].", prefix.size());
    if (close == std::string::npos) return false;
    std::string inner = name.substr(prefix.size(), close - prefix.size());
    byId = !inner.empty() && inner[0] == '#';
    if (byId) inner.erase(0, 1);
    if (inner.empty() || inner.find_first_not_of("0123456789") != std::string::npos) return false;
    n = std::atoi(inner.c_str());
    field = name.substr(close + 2);
    return true;
}

}  // namespace

PdfViewerControl::PdfViewerControl(QWidget* parent)
    : QWidget(parent), m_doc(new QPdfDocument(this)), m_view(new QPdfView(this)) {
    for (const auto& c : kCommands) m_commands.push_back({c.id, c.name, c.title, c.otherName});
    m_offline.assign(m_commands.size(), false);

    auto* bookmarkModel = new QPdfBookmarkModel(this);
    bookmarkModel->setDocument(m_doc);
    auto* tree = new QTreeView(this);
    tree->setModel(bookmarkModel);
    tree->setHeaderHidden(true);
    connect(tree, &QTreeView::activated, this, [this](const QModelIndex& index) {
        int page = index.data(int(QPdfBookmarkModel::Role::Page)).toInt();
        m_view->pageNavigator()->jump(page, QPointF(), m_view->zoomFactor());
    });
    m_bookmarks = tree;

    auto* thumbs = new QListWidget(this);
    thumbs->setViewMode(QListView::IconMode);
    thumbs->setFlow(QListView::TopToBottom);
    thumbs->setIconSize(QSize(96, 128));
    connect(thumbs, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) m_view->pageNavigator()->jump(row, QPointF(), m_view->zoomFactor());
    });
    m_thumbnails = thumbs;

    auto* panes = new QSplitter(Qt::Vertical, this);
    panes->addWidget(m_bookmarks);
    panes->addWidget(m_thumbnails);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(panes);
    split->addWidget(m_view);
    split->setStretchFactor(1, 4);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(split);
    m_bookmarks->hide();
    m_thumbnails->hide();

    m_view->setDocument(m_doc);
    m_view->setPageMode(QPdfView::PageMode::MultiPage);

    m_prompt = [this](int attempt, std::string& password) {
        bool ok = false;
        QString text = QInputDialog::getText(
            this, QStringLiteral("Password"),
            attempt == 1 ? QStringLiteral("This document is protected. Password:") : QStringLiteral("Incorrect password. Password:"),
            QLineEdit::Password, QString(), &ok);
        password = print::toCp1252(text);
        return ok;
    };
}

PdfViewerControl::~PdfViewerControl() { m_password.assign(m_password.size(), '\0'); }

int PdfViewerControl::OpenDocument(const char* path, const char* password, int& doc, int) {
    doc = -1;
    m_open = false;
    m_doc->close();
    m_path = path ? path : "";
    std::string pw = password ? password : "";
    QString file = print::fromCp1252(m_path);
    for (int attempt = 0;; ++attempt) {
        m_doc->setPassword(print::fromCp1252(pw));
        QPdfDocument::Error e = m_doc->load(file);
        if (e == QPdfDocument::Error::None) break;
        if (e != QPdfDocument::Error::IncorrectPassword) return -1;
        if (attempt >= 3 || !m_prompt || !m_prompt(attempt + 1, pw)) return -2;
    }
    m_password = pw;
    m_open = true;
    fillPanes();
    doc = 0;
    return 0;
}

void PdfViewerControl::fillPanes() {
    auto* thumbs = static_cast<QListWidget*>(m_thumbnails);
    thumbs->clear();
    for (int i = 0; i < m_doc->pageCount(); ++i) {
        QSizeF pt = m_doc->pagePointSize(i);
        QSize size = pt.scaled(96, 128, Qt::KeepAspectRatio).toSize();
        auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(m_doc->render(i, size))),
                                         QString::number(i + 1));
        thumbs->addItem(item);
    }
}

int PdfViewerControl::GetActiveDocument() const { return m_open ? 0 : -1; }
int PdfViewerControl::PageCount() const { return m_open ? m_doc->pageCount() : 0; }

int PdfViewerControl::SetDocumentProperty(int doc, const char* name, int value, int) {
    if (doc != 0 || !m_open || !name) return -1;
    std::string n = name;
    if (n == "View.Panes[\"Thumbnails\"].Visible") m_thumbnails->setVisible(value != 0);
    else if (n == "View.Panes[\"Bookmarks\"].Visible") m_bookmarks->setVisible(value != 0);
    else return -1;
    return 0;
}

bool PdfViewerControl::PaneVisible(const char* pane) const {
    std::string p = pane ? pane : "";
    const QWidget* w = p == "Thumbnails" ? m_thumbnails : p == "Bookmarks" ? m_bookmarks : nullptr;
    return w && !w->isHidden();
}

int PdfViewerControl::SaveDocument(int doc, const char* path, int) {
    if (doc != 0 || !m_open || !path || !*path) return -1;
    QString target = print::fromCp1252(path);
    QString part = target + QStringLiteral(".part");
    QFile::remove(part);
    if (!QFile::copy(print::fromCp1252(m_path), part)) return -1;
    QFile::remove(target);
    return QFile::rename(part, target) ? 0 : -1;
}

int PdfViewerControl::PrintDocument(int doc, int) {
    if (doc != 0 || !m_open) return -1;
    print::JobSettings job = m_print;
    if (job.title.empty()) job.title = m_path;
    return print::PrintPdfFile(m_path, m_password, job, 1, m_doc->pageCount(), true, true) ? 0 : -1;
}

const PdfViewerControl::Command* PdfViewerControl::byId(int id) const {
    for (const auto& c : m_commands)
        if (c.id == id) return &c;
    return nullptr;
}

bool PdfViewerControl::IsCommandEnabled(int id) const {
    for (size_t i = 0; i < m_commands.size(); ++i)
        if (m_commands[i].id == id) return !m_offline[i] && m_open && supported(id);
    return false;
}

int PdfViewerControl::SetProperty(const char* name, const char* value, int) {
    bool byIdRef = false;
    int n = 0;
    std::string field;
    if (!name || !parseCommandProperty(name, byIdRef, n, field) || field != "State") return -1;
    for (size_t i = 0; i < m_commands.size(); ++i) {
        if (byIdRef ? m_commands[i].id != n : static_cast<int>(i) != n) continue;
        std::string v = value ? value : "";
        if (v == "Offline") m_offline[i] = true;
        else if (v == "Online") m_offline[i] = false;
        else return -1;
        return 0;
    }
    return -1;
}

int PdfViewerControl::GetProperty(const char* name, std::string& value, int) const {
    value.clear();
    if (!name) return -1;
    if (std::string(name) == "Commands.Count") {
        value = std::to_string(m_commands.size());
        return 0;
    }
    bool byIdRef = false;
    int n = 0;
    std::string field;
    if (!parseCommandProperty(name, byIdRef, n, field)) return -1;
    for (size_t i = 0; i < m_commands.size(); ++i) {
        if (byIdRef ? m_commands[i].id != n : static_cast<int>(i) != n) continue;
        const Command& c = m_commands[i];
        if (field == "Name") value = c.name;
        else if (field == "ID") value = std::to_string(c.id);
        else if (field == "Title") value = c.title;
        else if (field == "AdobeName") value = c.otherName;
        else if (field == "State") value = m_offline[i] ? "Offline" : IsCommandEnabled(c.id) ? "Enabled" : "Disabled";
        else return -1;
        return 0;
    }
    return -1;
}

int PdfViewerControl::DoVerb(const char*, const char* verb, unsigned parameter, int& result, int) {
    result = 0;
    if (!verb || std::string(verb) != "ExecuteCommand") return -1;
    int id = static_cast<int>(parameter);
    if (!byId(id) || !IsCommandEnabled(id)) return -1;
    return run(id) ? 0 : -1;
}

bool PdfViewerControl::run(int id) {
    auto zoom = [this](double f) {
        m_view->setZoomMode(QPdfView::ZoomMode::Custom);
        m_view->setZoomFactor(std::clamp(f, 0.1, 16.0));
    };
    const std::string& name = byId(id)->name;
    static const std::map<std::string, double> kZooms = {
        {"Zoom800", 8}, {"Zoom400", 4}, {"Zoom200", 2}, {"Zoom150", 1.5},
        {"Zoom100", 1}, {"Zoom75", 0.75}, {"Zoom25", 0.25}, {"ActualSize", 1}};
    if (auto z = kZooms.find(name); z != kZooms.end()) zoom(z->second);
    else if (name == "ZoomIn") zoom(ZoomFactor() * 1.25);
    else if (name == "ZoomOut") zoom(ZoomFactor() / 1.25);
    else if (name == "FitWidth") m_view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    else if (name == "FitPage") m_view->setZoomMode(QPdfView::ZoomMode::FitInView);
    else if (name == "SinglePage") m_view->setPageMode(QPdfView::PageMode::SinglePage);
    else if (name == "Continuous") m_view->setPageMode(QPdfView::PageMode::MultiPage);
    else if (name == "FullScreenMode") {
        QWidget* w = window();
        w->isFullScreen() ? w->showNormal() : w->showFullScreen();
    } else if (name == "Print") return PrintDocument(0, 0) == 0;
    else if (name != "HandTool") return false;  // the hand tool is the view's own scrolling
    return true;
}

double PdfViewerControl::ZoomFactor() const { return m_view->zoomFactor(); }
int PdfViewerControl::ZoomMode() const {
    switch (m_view->zoomMode()) {
        case QPdfView::ZoomMode::FitToWidth: return 1;
        case QPdfView::ZoomMode::FitInView: return 2;
        default: return 0;
    }
}
bool PdfViewerControl::IsContinuous() const { return m_view->pageMode() == QPdfView::PageMode::MultiPage; }

}  // namespace pdf
