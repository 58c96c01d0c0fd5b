// Tokens, trimming, name capitalisation and party-name lines: see text_helpers.h.
#include "core/text_helpers.h"

#include "core/installation.h"
#include "core/settlement_doc.h"
#include "platform/xbase/xbase.h"

const char* const UnitTypes[20] = {
    "",       "Apartment", "Cottage", "Duplex", "Flat",  "Factory",   "Kios",
    "Lot",    "Marine Berth", "Office", "Room", "Shed",  "Shop",      "Site",
    "Stall",  "Suite",     "Townhouse", "Unit", "Villa", "Warehouse"};

const char* const NameTitles[9] = {"", "Mr", "Mrs", "Miss", "Ms", "Dr", "Prof", "Rev", "Cr"};

CString EngineUpper(const CString& text) {
    std::string upper = text.str();
    xbase::upperWindows1252(upper);
    return CString(upper);
}

namespace {

// Letters of Windows-1252: ASCII and the accented letters of the upper half, so that a
// name such as "renée" does not start a new word after its accented letter.
bool IsLetter(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    switch (c) {
        case 0x83: case 0x8A: case 0x8C: case 0x8E: case 0x9A: case 0x9C: case 0x9E: case 0x9F:
        case 0xAA: case 0xB5: case 0xBA:
            return true;
        default:
            return c >= 0xC0 && c != 0xD7 && c != 0xF7;
    }
}

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

// The names are kept as typed: by the firm's variant always, by the user's configuration
// (bit 0x20) unless the caller forces proper-casing.
bool KeepNamesAsTyped(bool force) {
    CSettlementDoc* doc = GetSettlementDoc();
    if (!doc) return false;
    if (FirmSelectsKeepAsTyped(doc->GetFirmCode(false))) return true;
    return !force && (doc->UserRights.UserConfiguration & 0x20) != 0;
}

CString ProperCase(const CString& text) {
    CString typed = text;
    typed.TrimLeft();
    std::string s = typed.str();
    for (char& c : s) c = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    const std::string& asTyped = typed.str();

    size_t keepTypedAt = std::string::npos;
    for (size_t i = 0; i < s.size(); ++i) {
        if (i == keepTypedAt) {
            s[i] = asTyped[i];
            continue;
        }
        unsigned char prev = i == 0 ? 0 : static_cast<unsigned char>(s[i - 1]);
        bool wordStart = i == 0 || prev == ' ' || prev == '-' || !IsLetter(prev);
        if (!wordStart) continue;
        s[i] = UpperAscii(s[i]);
        // Mc and Mac: the next capital is the user's to choose (McDonald, Mcdonald, MacKenzie).
        if (s.compare(i, 3, "mac") == 0 || s.compare(i, 3, "Mac") == 0)
            keepTypedAt = i + 3;
        else if (s.compare(i, 2, "mc") == 0 || s.compare(i, 2, "Mc") == 0)
            keepTypedAt = i + 2;
    }
    return CString(s);
}

// The party's given names: after its comma, or the whole party.
CString GivenNames(const CString& party) {
    int comma = party.Find(',');
    CString given = comma >= 0 ? party.Mid(comma + 1) : party;
    return TrimBoth(given);
}

CString SurnameOf(const CString& party) {
    int comma = party.Find(',');
    if (comma < 0) return CString();
    return ProperCaseName(TrimBoth(party.Left(comma)), false);
}

CString SurnameSalutation(const CString& names, const CString& title) {
    CString surname = SurnameOf(names);
    CString out;
    if (!title.IsEmpty())
        out.Format("%s %s", title, surname);
    else
        out.Format("Mr & Mrs %s", surname);
    return out;
}

}  // namespace

// ---- CToken ----

CToken::CToken(const CString& text, const CString& separator)
    : m_text(TrimBoth(text)), m_separator(separator) {
    m_remaining = m_text;
    m_total = CountTokens(this, m_text);
}

int CountTokens(CToken* token, const CString& textIn) {
    CString text = TrimBoth(textIn);
    const CString& sep = token->m_separator;
    // An empty separator never cuts (searching for it would find it everywhere).
    if (sep.IsEmpty()) return text.IsEmpty() ? 0 : 1;
    int count = 0;
    int pos;
    while ((pos = text.Find(sep)) >= 0) {
        ++count;
        text = text.Mid(pos + 1);
        text.TrimLeft();
    }
    return text.IsEmpty() ? count : count + 1;
}

bool CToken::HasMoreTokens() { return m_returned < m_total; }

CString CToken::GetNextToken() {
    if (!HasMoreTokens()) return CString();
    CString token;
    int pos = m_separator.IsEmpty() ? -1 : m_remaining.Find(m_separator);
    if (pos >= 0) {
        token = m_remaining.Left(pos);
        m_remaining = m_remaining.Mid(pos + 1);
        m_remaining.TrimLeft();
    } else {
        token = m_remaining;
    }
    ++m_returned;
    return token;
}

// ---- trimming ----

CString TrimBoth(const CString& text) {
    CString out = text;
    out.Trim();
    return out;
}

CString TrimTrailing(const CString& text) {
    CString out = text;
    out.TrimRight();
    return out;
}

CString FlattenLineBreaks(const CString& text) {
    std::string s = text.str();
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '\r' || c == '\n') {
            // A CR/LF pair is one break; a lone CR or LF is one as well and takes no
            // neighbouring character with it.
            if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
            out += ' ';
        } else {
            out += c;
        }
    }
    CString result(out);
    result.TrimRight();
    return result;
}

// ---- names ----

CString ProperCaseName(const CString& text, bool force) {
    if (KeepNamesAsTyped(force)) return text;
    return ProperCase(text);
}

CString ProperCaseNameOpt(const CString& text, bool force, const CString& separator) {
    if (KeepNamesAsTyped(force)) return text;
    CString lowered = text;
    lowered.MakeLower();
    lowered.TrimLeft();
    std::string s = ProperCase(lowered).str();

    const char sep = separator.IsEmpty() ? '\0' : separator.GetAt(0);
    bool upper = true;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (sep != '\0' && c == sep) {
            upper = !upper;
        } else if (c == '&' || c == '-') {
            // The next party (or the second part of a double surname) is a surname again
            // when a separator still follows.
            if (sep != '\0' && s.find(sep, i + 1) != std::string::npos) upper = true;
        } else if (upper) {
            s[i] = UpperAscii(c);
        }
    }
    return CString(s);
}

CString SwapLastFirst(const CString& text) {
    int comma = text.Find(',');
    if (comma < 0) return text;
    CString first = text.Mid(comma + 1);
    first.TrimLeft();
    return first + " " + text.Left(comma);
}

// ---- salutation and addressee ----

CString BuildSalutation(int style, const CString& namesIn, const CString& title) {
    CString names = namesIn;
    names.TrimLeft();
    switch (style) {
        case 0:
            return CString();
        case 2:
            return SurnameSalutation(names, title);
        case 3:
            return "Sir/Madam";
        default:
            break;
    }
    CString out;
    CToken parties(names, "&");
    while (parties.HasMoreTokens()) {
        CString given = GivenNames(parties.GetNextToken());
        int blank = given.Find(' ');
        CString first = blank >= 0 ? given.Left(blank) : given;
        if (!out.IsEmpty()) out += " & ";
        out += first;
    }
    return out;
}

CString BuildAddressee(int style, const CString& namesIn, const CString& title) {
    CString names = namesIn;
    names.TrimLeft();
    if (style == 0) return CString();
    if (style == 1) return SurnameSalutation(names, title);

    CString out;
    CString surname;
    int lastSurnameLength = 0;  // the " Surname" that ends `out`, for a shared surname
    CToken parties(names, "&");
    while (parties.HasMoreTokens()) {
        CString party = TrimBoth(parties.GetNextToken());
        bool hasComma = party.Find(',') >= 0;
        if (hasComma) surname = SurnameOf(party);

        CString initials;
        CToken words(GivenNames(party), " ");
        while (words.HasMoreTokens()) {
            CString word = words.GetNextToken();
            if (word.IsEmpty()) continue;
            if (!initials.IsEmpty()) initials += ' ';
            initials += word.GetAt(0);
        }

        if (!out.IsEmpty()) {
            if (!hasComma) out.Truncate(out.GetLength() - lastSurnameLength);
            out += " & ";
        }
        out += initials;
        lastSurnameLength = 0;
        if (!surname.IsEmpty()) {
            out += " " + surname;
            lastSurnameLength = surname.GetLength() + 1;
        }
    }
    return out;
}
