// The program flags and the letter fonts: see flags_fonts.h.
#include "programs/useradmin/flags_fonts.h"

#include "core/text_helpers.h"
#include "platform/mfc/ui/resources.h"

#include <mutex>

namespace useradmin {

namespace {

// Converts two stored settings to editable dialog boxes and back. A flag word is split into six
// check states when its dialog is built and reassembled on OK, with bit and box sharing one index
// throughout. The font text takes the same route through an array of eight strings, indexed as
// kLetterFontKeys. Both constructors register their dialog template before the base class is given
// its id, and both OnOK methods update the public result only after the boxes have been read, so
// Cancel leaves the given value in place.
constexpr std::array<unsigned, 6> kFlagBits = {kFlagCheckBackup, kFlagOpenWord,     kFlagBusiness,
                                               kFlagNameOrder,   kFlagNoFormatting, kFlagConcessions};

// The constructor calls this through a comma expression, so the template is registered before
// CDialog receives IDD. The static flag lets later dialogs reuse that registration.
void RegisterFlagTemplate() {
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        using D = CNorvaProgramFlag;
        // Label order must follow kFlagBits, because box i gets id IDC_FIRST_FLAG + i and later
        // sets bit i.
        static const char* const kLabels[] = {"Check Backup on Startup",        "Open Word before Letters",
                                              "Enable Business Settlements",    "Change Buyer-Seller name order",
                                              "Ignore Default Formatting",      "Use Concessions for Business Settlements"};
        mfc::ui::DialogBuilder b(D::IDD, "Norva+ Flags", 0, 0, 200, 130);
        b.Font("MS Shell Dlg", 8);
        for (int i = 0; i < 6; ++i) b.AutoCheckBox(kLabels[i], D::IDC_FIRST_FLAG + i, 12, 10 + 15 * i, 176, 10, WS_TABSTOP);
        b.DefPushButton("OK", IDOK, 82, 108, 50, 14).PushButton("Cancel", IDCANCEL, 138, 108, 50, 14).Register();
    });
}

void RegisterFontTemplate() {
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        using D = CLetterFontBox;
        static const char* const kLabels[] = {"Letter Font Size",    "Letter Font", "Draft Font Size", "Draft Font",
                                              "Statement Font Size", "Statement Font", "Fax Font Size", "Fax Font"};
        mfc::ui::DialogBuilder b(D::IDD, "Letter Font Information", 0, 0, 230, 200);
        b.Font("MS Shell Dlg", 8);
        // Each pair shows its name above its size.
        for (int pair = 0; pair < 4; ++pair) {
            const int y = 10 + 44 * pair;
            // Labels and ids follow kLetterFontKeys, where the size comes before the name. Pair 1
            // has its name at index 3 (id 1404, y 54) and its size at index 2 (id 1403, y 72).
            const int name = 2 * pair + 1, size = 2 * pair;
            b.LText(kLabels[name], IDC_STATIC, 10, y + 2, 80, 8)
                .EditText(D::IDC_FIRST_FONT + name, 95, y, 125, 12, ES_AUTOHSCROLL | WS_TABSTOP)
                .LText(kLabels[size], IDC_STATIC, 10, y + 20, 80, 8)
                .EditText(D::IDC_FIRST_FONT + size, 95, y + 18, 40, 12, ES_AUTOHSCROLL | WS_TABSTOP);
        }
        b.DefPushButton("OK", IDOK, 114, 180, 50, 14).PushButton("Cancel", IDCANCEL, 170, 180, 50, 14).Register();
    });
}

}  // namespace

unsigned ProgramFlagWord(const std::array<bool, 6>& checked) {
    unsigned word = 0;
    // The loop stops before the sixth box, which depends on the third. Boxes 0, 2 and 5 give 0x01
    // | 0x04 | 0x40 = 0x45, while box 5 alone gives 0.
    for (int i = 0; i < 5; ++i)
        if (checked[i]) word |= kFlagBits[i];
    if (checked[5] && checked[2]) word |= kFlagConcessions;
    return word;
}

std::array<bool, 6> ProgramFlagBoxes(unsigned word) {
    std::array<bool, 6> boxes{};
    // Bits without a box are dropped here: 0x4C checks boxes 2 and 5, and rebuilding from those
    // gives 0x44.
    for (int i = 0; i < 6; ++i) boxes[i] = (word & kFlagBits[i]) != 0;
    return boxes;
}

CNorvaProgramFlag::CNorvaProgramFlag(unsigned word, CWnd* parent)
    : CDialog((RegisterFlagTemplate(), IDD), parent), m_word(word) {
    const auto boxes = ProgramFlagBoxes(word);
    for (int i = 0; i < 6; ++i) m_checks[i] = boxes[i] ? 1 : 0;
}

void CNorvaProgramFlag::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    for (int i = 0; i < 6; ++i) DDX_Check(pDX, IDC_FIRST_FLAG + i, m_checks[i]);
}

void CNorvaProgramFlag::OnOK() {
    if (!UpdateData(TRUE)) return;
    std::array<bool, 6> checked{};
    for (int i = 0; i < 6; ++i) checked[i] = m_checks[i] != 0;
    m_word = ProgramFlagWord(checked);
    EndDialog(IDOK);
}

LetterFonts ParseLetterFonts(const CString& text) {
    LetterFonts values;
    if (text.IsEmpty()) return values;
    CToken tokens(text, "@");
    while (tokens.HasMoreTokens()) {
        const CString token = tokens.GetNextToken();
        const int equals = token.Find('=');
        // Find gives -1 without "=" and 0 for an empty key, so one test skips both. The split is
        // at the first "=", and a later one stays in the value.
        if (equals <= 0) continue;
        const CString key = token.Left(equals);
        for (size_t i = 0; i < kLetterFontKeys.size(); ++i)
            if (key == kLetterFontKeys[i]) values[i] = token.Mid(equals + 1);
    }
    return values;
}

CString BuildLetterFonts(const LetterFonts& values) {
    CString text;
    for (size_t i = 0; i < kLetterFontKeys.size(); ++i) {
        CString value = values[i];
        // Even indexes are sizes and odd ones names: an empty entry 4 becomes "12", an empty entry
        // 5 "Times New Roman".
        if (value.IsEmpty()) value = (i % 2 == 0) ? "12" : "Times New Roman";
        text += kLetterFontKeys[i];
        text += "=";
        text += value;
        text += "@";
    }
    return text;
}

CLetterFontBox::CLetterFontBox(const CString& text, CWnd* parent)
    : CDialog((RegisterFontTemplate(), IDD), parent), m_text(text), m_values(ParseLetterFonts(text)) {}

void CLetterFontBox::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    for (int i = 0; i < 8; ++i) DDX_Text(pDX, IDC_FIRST_FONT + i, m_values[i]);
}

void CLetterFontBox::OnOK() {
    // A failed exchange leaves the dialog open and m_text unchanged.
    if (!UpdateData(TRUE)) return;
    m_text = BuildLetterFonts(m_values);
    EndDialog(IDOK);
}

}  // namespace useradmin
