// The setup record's two packed values and their dialogs: the program-flag word SEC3BIN
// ("Norva+ Flags") and the letter-font text LETTERTXT ("Letter Font Information"). Both
// dialogs change only the setup dialog's copy; the record is written with the rest.
#pragma once

#include "platform/mfc/ui/afxwin.h"

#include <array>

namespace useradmin {

// The program-flag bits that have a box, from the top.
enum : unsigned {
    kFlagCheckBackup = 0x01,
    kFlagOpenWord = 0x02,
    kFlagBusiness = 0x04,
    kFlagNameOrder = 0x10,
    kFlagNoFormatting = 0x20,
    kFlagConcessions = 0x40,  // counts only with kFlagBusiness
};

// The word rebuilt from the boxes (bits in the order above): every other bit cleared, 0x40
// only together with 0x04.
unsigned ProgramFlagWord(const std::array<bool, 6>& checked);
// The boxes a word checks.
std::array<bool, 6> ProgramFlagBoxes(unsigned word);

class CNorvaProgramFlag : public CDialog {
public:
    enum { IDD = 25103 };
    enum { IDC_FIRST_FLAG = 1301 };  // six boxes, 1301 to 1306, in the order of the bits

    explicit CNorvaProgramFlag(unsigned word, CWnd* parent = nullptr);
    unsigned m_word;  // the word given; the rebuilt one after OK

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    std::array<int, 6> m_checks{};
};

// The eight entries of the letter-font text, in their stored order.
inline constexpr std::array<const char*, 8> kLetterFontKeys = {
    "FONTSIZE",     "FONTNAME",     "FONTDRAFTSIZE", "FONTDRAFTNAME",
    "FONTSTATSIZE", "FONTSTATNAME", "FONTFAXSIZE",   "FONTFAXNAME"};
using LetterFonts = std::array<CString, 8>;

// The values of the text's entries (empty for a key it lacks): tokens at "@", "key=value",
// exact keys, a later entry winning; tokens without "=" or starting with it are skipped.
LetterFonts ParseLetterFonts(const CString& text);
// All eight entries "key=value@" in order, "12" for an empty size and "Times New Roman" for an
// empty name.
CString BuildLetterFonts(const LetterFonts& values);

class CLetterFontBox : public CDialog {
public:
    enum { IDD = 25104 };
    // The eight boxes in the order of kLetterFontKeys: 1401 to 1408.
    enum { IDC_FIRST_FONT = 1401 };

    explicit CLetterFontBox(const CString& text, CWnd* parent = nullptr);
    CString m_text;  // the text given; the rebuilt one after OK

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    LetterFonts m_values;
};

}  // namespace useradmin
