// The masked edit's mask: parsing and the moves of the caret and characters through it.
#include "platform/xtp/edit_mask.h"

namespace xtp {
namespace {

// Turns a mask string into a list of positions, each a literal or an input slot, and applies that
// list to a text held by the caller. Shown texts have one character per position, so an index into
// the text is also an index into the list. Typing, erasing and whole-text placement use the same
// searches for input positions and the same acceptance test. Characters are single bytes, with
// letters judged by Windows-1252. The mask must be set before the other calls have an effect; with
// an empty mask, whole texts pass unchanged and typing is refused.
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    // Windows-1252 letters above 0x7F count too (names with accents).
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (u >= 0xC0 && u != 0xD7 && u != 0xF7);
}
bool isPrintable(char c) {
    // Without the unsigned cast, bytes above 0x7F would be negative where char is signed and fail
    // the range test.
    const unsigned char u = static_cast<unsigned char>(c);
    return u >= 0x20 && u != 0x7F;
}
char upper(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
    // Accented small letters lie 0x20 above their capitals. The division sign has no capital, and
    // the one for 0xFF is not at that distance, so both are returned unchanged.
    if (u >= 0xE0 && u != 0xF7 && u != 0xFF) return static_cast<char>(u - 0x20);
    return c;
}

}  // namespace

// Rebuilds all positions. Since a backslash takes no position of its own, the shown text can be
// shorter than the mask: "\A#" gives two positions, a literal A and a digit.
void EditMask::set(const CString& mask, char prompt) {
    m_mask = mask;
    m_prompt = prompt;
    m_slots.clear();
    const std::string& m = mask.str();
    for (size_t i = 0; i < m.size(); ++i) {
        const char c = m[i];
        switch (c) {
            case '#': m_slots.push_back({Slot::Digit, 0}); break;
            case 'A': m_slots.push_back({Slot::AlphaNumeric, 0}); break;
            case '&': m_slots.push_back({Slot::Any, 0}); break;
            case '>': m_slots.push_back({Slot::UpperLetter, 0}); break;
            case '\\':
                // A trailing backslash has nothing to escape and stands for itself.
                if (i + 1 < m.size()) ++i;
                m_slots.push_back({Slot::Literal, m[i]});
                break;
            default: m_slots.push_back({Slot::Literal, c}); break;
        }
    }
}

bool EditMask::isInput(int pos) const {
    return pos >= 0 && pos < length() && m_slots[static_cast<size_t>(pos)].kind != Slot::Literal;
}

bool EditMask::accepts(int pos, char c) const {
    if (!isInput(pos)) return false;
    switch (m_slots[static_cast<size_t>(pos)].kind) {
        case Slot::Digit: return isDigit(c);
        case Slot::AlphaNumeric: return isDigit(c) || isLetter(c);
        case Slot::Any: return isPrintable(c);
        // Small letters are accepted too; transform raises them before they are stored.
        case Slot::UpperLetter: return isLetter(c);
        case Slot::Literal: return false;
    }
    return false;
}

char EditMask::transform(int pos, char c) const {
    if (isInput(pos) && m_slots[static_cast<size_t>(pos)].kind == Slot::UpperLetter) return upper(c);
    return c;
}

CString EditMask::emptyText() const {
    std::string s;
    s.reserve(m_slots.size());
    for (const Position& p : m_slots) s += p.kind == Slot::Literal ? p.literal : m_prompt;
    return CString(std::move(s));
}

// With "##:##", "0930" becomes "09:30": the 3 meets the colon, does not match it and moves on to
// the next input position. "9:30" becomes "9_:30", because the colon is tried at the second digit,
// refused, and uses up that position.
CString EditMask::place(const CString& text) const {
    if (empty()) return text;
    std::string shown = emptyText().str();
    const std::string& t = text.str();
    int pos = 0;
    for (size_t i = 0; i < t.size() && pos < length(); ++i) {
        const char c = t[i];
        const Position& slot = m_slots[static_cast<size_t>(pos)];
        if (slot.kind == Slot::Literal) {
            if (c == slot.literal) {
                ++pos;
                continue;
            }
            pos = nextInput(pos);
            if (pos < 0) break;
        }
        if (accepts(pos, c)) shown[static_cast<size_t>(pos)] = transform(pos, c);
        // The position advances even after a refusal, so one bad character leaves one gap instead
        // of shifting the rest.
        ++pos;
    }
    return CString(std::move(shown));
}

bool EditMask::fits(const CString& text) const {
    if (empty()) return true;
    if (text.GetLength() != length()) return false;
    for (int i = 0; i < length(); ++i) {
        const char c = text.GetAt(i);
        const Position& slot = m_slots[static_cast<size_t>(i)];
        if (slot.kind == Slot::Literal) {
            // Stricter than typing: a small letter in a ">" position fails, since transform would
            // have changed it.
            if (c != slot.literal) return false;
        } else if (c != m_prompt && (!accepts(i, c) || transform(i, c) != c)) {
            return false;
        }
    }
    return true;
}

// Positions beyond the end of a short text count as unfilled. A mask without input positions is
// complete and blank at once.
bool EditMask::complete(const CString& shown) const {
    for (int i = 0; i < length(); ++i) {
        if (isInput(i) && (i >= shown.GetLength() || shown.GetAt(i) == m_prompt)) return false;
    }
    return true;
}

bool EditMask::blank(const CString& shown) const {
    for (int i = 0; i < length() && i < shown.GetLength(); ++i) {
        if (isInput(i) && shown.GetAt(i) != m_prompt) return false;
    }
    return true;
}

// Literals are dropped and gaps remain: "09:3_" under "##:##" gives "093_".
CString EditMask::inputData(const CString& shown) const {
    std::string s;
    for (int i = 0; i < length() && i < shown.GetLength(); ++i) {
        if (isInput(i)) s += shown.GetAt(i);
    }
    return CString(std::move(s));
}

int EditMask::firstInput() const { return nextInput(0); }

int EditMask::nextInput(int pos) const {
    for (int i = pos < 0 ? 0 : pos; i < length(); ++i) {
        if (isInput(i)) return i;
    }
    return -1;
}

int EditMask::previousInput(int pos) const {
    // Clamping first keeps a caret past the end from starting the search outside the mask.
    for (int i = (pos > length() ? length() : pos) - 1; i >= 0; --i) {
        if (isInput(i)) return i;
    }
    return -1;
}

void EditMask::clearRange(CString& shown, int from, int to) const {
    for (int i = from < 0 ? 0 : from; i < to && i < length() && i < shown.GetLength(); ++i) {
        if (isInput(i)) shown.SetAt(i, m_prompt);
    }
}

// Tries three readings of the character in order: input for the next free-standing slot, a literal
// just behind the caret, then a literal ahead. The selection is cleared only once a reading
// succeeds, so a refused character leaves the selected text in place.
bool EditMask::type(CString& shown, int& caret, char c, int selStart, int selEnd) const {
    if (empty()) return false;
    // The indexes below rely on text and mask having equal length.
    if (shown.GetLength() != length()) shown = place(shown);
    int start = caret;
    if (selStart >= 0 && selEnd > selStart) start = selStart;
    const int pos = nextInput(start);
    if (pos >= 0 && accepts(pos, c)) {
        // Clearing must come before storing, or the new character would be wiped along with the
        // selection.
        clearRange(shown, selStart, selEnd);
        shown.SetAt(pos, transform(pos, c));
        const int next = nextInput(pos + 1);
        // After the last input position the caret goes to the end of the text. In "##:##", filling
        // the second digit puts it at 3, past the colon.
        caret = next < 0 ? length() : next;
        return true;
    }
    // The caret already stepped over the literal the user types ("09" then ":").
    for (int i = start - 1; i >= 0 && !isInput(i); --i) {
        if (m_slots[static_cast<size_t>(i)].literal == c) {
            clearRange(shown, selStart, selEnd);
            caret = start;
            return true;
        }
    }
    // A typed separator steps over the literal it names ("9" then ":" in "##:##").
    for (int i = start; i < length(); ++i) {
        if (isInput(i)) {
            // At "9_:__" with the caret at 1, a colon skips the empty second digit and lands the
            // caret at 3. With the caret at 0 it is refused, as two input positions lie before the
            // colon.
            if (i != pos) break;  // only the position the caret would fill is passed over
            continue;
        }
        if (m_slots[static_cast<size_t>(i)].literal == c) {
            clearRange(shown, selStart, selEnd);
            const int next = nextInput(i + 1);
            caret = next < 0 ? i + 1 : next;
            return true;
        }
    }
    return false;
}

void EditMask::erase(CString& shown, int& caret, bool backwards, int selStart, int selEnd) const {
    if (empty()) return;
    if (shown.GetLength() != length()) shown = place(shown);
    if (selStart >= 0 && selEnd > selStart) {
        clearRange(shown, selStart, selEnd);
        caret = selStart;
        return;
    }
    // Both directions skip literals. Backspace at 3 in "09:30" clears the 9 and moves the caret to
    // 1; Delete at 2 clears the 3 and leaves the caret at 2.
    const int pos = backwards ? previousInput(caret) : nextInput(caret);
    if (pos < 0) return;
    shown.SetAt(pos, m_prompt);
    if (backwards) caret = pos;
}

}  // namespace xtp
