// What the common controls' files share: conversions between the program's dates and Qt's,
// text copies, notifications, and each file's registration of its window classes.
#pragma once

#include "platform/mfc/ui/common_controls.h"
#include "platform/mfc/ui/window_core.h"

#include <QDate>
#include <QDateTime>
#include <QIcon>
#include <QPalette>
#include <QString>

namespace mfc::ui {

template <class D>
D* dataOf(HWND h) {
    WindowRecord* r = record(h);
    return r ? dynamic_cast<D*>(r->data.get()) : nullptr;
}

template <class W>
W* widgetAs(HWND h) {
    return dynamic_cast<W*>(widgetOf(h));
}

QDate toQDate(const SYSTEMTIME& st);
SYSTEMTIME toSystemTime(const QDateTime& dt);
SYSTEMTIME toSystemTime(const QDate& d);
QDateTime toQDateTime(const SYSTEMTIME& st);
// "Today" follows the program's clock, so tests see the day they set.
QDate today();
// Text of a NUL-terminated program string for Qt.
QString qtext(LPCTSTR s);
// Copies text into a caller's buffer of cch characters; returns the length copied.
int copyOut(const CString& s, LPSTR buf, int cch);
// Sends a plain notification (NM_CLICK, ...) with an NMHDR.
LRESULT notifyCode(HWND h, UINT code);
// The image as an icon; a null icon when the list or the index is not there.
QIcon iconOf(HIMAGELIST h, int index);

// The item data the list and tree controls keep beside their text.
constexpr int kParamRole = Qt::UserRole;
constexpr int kImageRole = Qt::UserRole + 1;
constexpr int kWasSelectedRole = Qt::UserRole + 2;
constexpr int kSelImageRole = Qt::UserRole + 3;
constexpr int kWasCheckedRole = Qt::UserRole + 4;
// A colour of a list or tree control's palette; CLR_NONE is transparent.
void setListColor(HWND h, QPalette::ColorRole role, COLORREF cr);

void registerBarControlClasses();
void registerListViewClass();
void registerTreeViewClass();
void registerDateControlClasses();
void registerAnimationClass();
void registerRichEditClasses();

}  // namespace mfc::ui
