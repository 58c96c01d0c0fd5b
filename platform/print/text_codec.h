// Program text (Windows-1252 bytes) where it meets Qt, for the printing and PDF layers.
#pragma once

#include "platform/win/codepage.h"

#include <QString>
#include <string>

namespace print {

inline QString fromCp1252(const char* text) {
    return text ? QString::fromStdString(win::cp1252ToUtf8(text)) : QString();
}
inline QString fromCp1252(const std::string& text) {
    return QString::fromStdString(win::cp1252ToUtf8(text));
}
// Characters outside Windows-1252 become '?'.
inline std::string toCp1252(const QString& text) { return win::utf8ToCp1252(text.toStdString()); }

}  // namespace print
