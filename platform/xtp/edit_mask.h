// The input mask of the masked edit box, apart from any window: which characters each
// position of the box takes, what the box shows before anything is typed, and how typing,
// erasing and setting a whole text move through the mask. The masked edit control applies
// it to its window text; tests and non-window callers use it directly.
//
// Mask syntax: "#" a digit, "A" a letter or digit, "&" any printable character, ">" a
// letter shown in capitals; "\" makes the next character a literal; every other character
// (blank, "/", ":", letters, digits) is a literal. Unfilled input positions show the
// prompt character.
#pragma once

#include "platform/mfc/cstring.h"

#include <vector>

namespace xtp {

class EditMask {
public:
    enum class Slot { Literal, Digit, AlphaNumeric, Any, UpperLetter };

    EditMask() = default;
    EditMask(const CString& mask, char prompt) { set(mask, prompt); }

    void set(const CString& mask, char prompt);
    void setPrompt(char prompt) { m_prompt = prompt; }
    const CString& mask() const { return m_mask; }
    char prompt() const { return m_prompt; }
    // Length of the shown text; 0 for an empty mask (the box then takes any text).
    int length() const { return static_cast<int>(m_slots.size()); }
    bool empty() const { return m_slots.empty(); }
    bool isInput(int pos) const;
    // Whether c may stand at input position pos (before transform).
    bool accepts(int pos, char c) const;
    // The character stored for an accepted c (">" makes capitals).
    char transform(int pos, char c) const;

    // Literals with every input position showing the prompt.
    CString emptyText() const;
    // The shown text for a text set as a whole (SetWindowText): characters fill the input
    // positions in order, a character equal to the literal at the current position steps
    // over it, one that does not fit its input position leaves the prompt there; extra
    // characters are dropped.
    CString place(const CString& text) const;
    // True when text is a shown text of this mask: the full length, literals in place and
    // each input position a character it accepts or the prompt.
    bool fits(const CString& text) const;
    // True when every input position of a shown text holds a character (no prompt left).
    bool complete(const CString& shown) const;
    // True when no input position of a shown text holds a character.
    bool blank(const CString& shown) const;
    // The characters of the input positions, prompts as they are.
    CString inputData(const CString& shown) const;

    int firstInput() const;           // -1 when there is none
    int nextInput(int pos) const;     // first input position >= pos, or -1
    int previousInput(int pos) const;  // last input position < pos, or -1

    // Typing c with the caret at `caret` (and the selection [selStart, selEnd) cleared
    // first). Returns false, changing nothing, when the character is refused. A character
    // that fits no input position but equals the next literal moves the caret past it.
    bool type(CString& shown, int& caret, char c, int selStart = -1, int selEnd = -1) const;
    // Backspace (backwards) or Delete: the selection, or one input position, back to the
    // prompt. Positions do not shift, so the literals stay where the mask puts them.
    void erase(CString& shown, int& caret, bool backwards, int selStart = -1, int selEnd = -1) const;

private:
    struct Position {
        Slot kind;
        char literal;
    };
    void clearRange(CString& shown, int from, int to) const;

    CString m_mask;
    char m_prompt = '_';
    std::vector<Position> m_slots;
};

}  // namespace xtp
