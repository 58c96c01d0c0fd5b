// The tests' dumps of the catalogue: one record per line, tab-separated, ending in LF, taken
// as Windows-1252 bytes, and their SHA-256.
#pragma once

#include "letterdesk/merge_field.h"

#include <QCryptographicHash>

#include <string>

namespace letterdesktest {

inline std::string Sha256(const std::string& bytes) {
    return QCryptographicHash::hash(QByteArray(bytes.data(), qsizetype(bytes.size())), QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

inline std::string Line(std::initializer_list<std::string> fields) {
    std::string line;
    bool first = true;
    for (const std::string& f : fields) {
        if (!first) line += '\t';
        line += f;
        first = false;
    }
    return line + "\n";
}

// index, Key, WordName, TextCode, Kind, FormatFlags, IsAmount, AltName
inline std::string GeneralLine(int i, const letterdesk::MergeField& f) {
    return Line({std::to_string(i), f.Key.str(), f.WordName.str(), f.TextCode.str(), std::to_string(f.Kind),
                 std::to_string(f.FormatFlags), std::to_string(f.IsAmount), f.AltName.str()});
}

// Key, WordName, TextCode, Kind, FormatFlags
inline std::string TableLine(const letterdesk::MergeField& f) {
    return Line(
        {f.Key.str(), f.WordName.str(), f.TextCode.str(), std::to_string(f.Kind), std::to_string(f.FormatFlags)});
}

}  // namespace letterdesktest
