// CString <-> QString at the edge where text meets Qt. Header-only, so that only code that
// already links Qt6::Core needs it; CString itself stays free of Qt.
#pragma once

#include "platform/mfc/cstring.h"

#include <QString>

inline QString ToQString(const CString& s) {
    const std::u16string u = s.ToUtf16();
    return QString(reinterpret_cast<const QChar*>(u.data()), static_cast<qsizetype>(u.size()));
}

inline CString FromQString(const QString& s) {
    return CString::FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(s.utf16()),
                                                  static_cast<size_t>(s.size())));
}
