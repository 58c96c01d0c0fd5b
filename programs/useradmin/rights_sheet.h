// The six rights words of a users record and the "User Flags" sheet that edits them: one
// check box per right, in the pages "Report Flags", "Trust Flags", "Settlement Flags", "Setup
// Flags" and "Misc Flags". On OK every word is rebuilt from 0 out of its boxes, so bits without
// a box are cleared; the hidden "Access Trust Report Screens" box carries its bit through.
#pragma once

#include "platform/xtp/property_sheet.h"

#include <array>
#include <memory>
#include <vector>

namespace useradmin {

// The words in the order REP_FLAG, TRUST_FLAG, NORVA_FLAG, SETUP_FLAG, MISC_FLAG, TREP_FLAG.
enum RightsWord { kRepFlag, kTrustFlag, kNorvaFlag, kSetupFlag, kMiscFlag, kTrepFlag, kRightsWords };
using RightsWords = std::array<unsigned, kRightsWords>;
inline constexpr std::array<const char*, kRightsWords> kRightsFields = {"REP_FLAG",   "TRUST_FLAG", "NORVA_FLAG",
                                                                       "SETUP_FLAG", "MISC_FLAG",  "TREP_FLAG"};
// A new user's words: 4242, 728, 640, 0, 15, 1.
inline constexpr RightsWords kNewUserRights = {0x1092, 0x02D8, 0x0280, 0x0000, 0x000F, 0x0001};

// A stored word as the program reads it: the low 16 bits.
unsigned StoredRightsWord(long value);

extern const char* const kTrustSetupWarning;

struct RightsBox {
    RightsWord word;
    unsigned bit;
    const char* label;
    int column;   // 0 left, 1 right
    bool gapBefore = false;
    bool hidden = false;
};

// One page of boxes; the page keeps one state per box while the sheet is open.
class CFlagsPage : public CXTPPropertyPage {
    DECLARE_DYNAMIC(CFlagsPage)
public:
    // Box ids: kFirstBox + the box's position on the page.
    enum { kFirstBox = 1700 };
    CFlagsPage(UINT templateId, const char* caption, std::vector<RightsBox> boxes, const RightsWords& words);
    const std::vector<RightsBox>& Boxes() const { return m_boxes; }
    // Adds the bits of the checked boxes to the words.
    void AddCheckedBits(RightsWords& words) const;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    std::vector<RightsBox> m_boxes;
    std::vector<int> m_checks;
};

class CReportFlags : public CFlagsPage {
public:
    enum { IDD = 25120 };
    explicit CReportFlags(const RightsWords& words);
};
class CTrustFlags : public CFlagsPage {
public:
    enum { IDD = 25121 };
    explicit CTrustFlags(const RightsWords& words);
};
class CNorvaFlags : public CFlagsPage {
public:
    enum { IDD = 25122 };
    explicit CNorvaFlags(const RightsWords& words);
};
class CSetupFlags : public CFlagsPage {
public:
    enum { IDD = 25123 };
    explicit CSetupFlags(const RightsWords& words);
};
class CMiscFlags : public CFlagsPage {
public:
    enum { IDD = 25124 };
    explicit CMiscFlags(const RightsWords& words);
};

class CFlagsPropertySheet : public CXTPPropertySheet {
    DECLARE_DYNAMIC(CFlagsPropertySheet)
public:
    explicit CFlagsPropertySheet(const RightsWords& words, CWnd* parent = nullptr);
    ~CFlagsPropertySheet() override;
    // The words rebuilt from every page's boxes.
    RightsWords Rebuilt() const;

    CReportFlags m_report;
    CTrustFlags m_trust;
    CNorvaFlags m_norva;
    CSetupFlags m_setup;
    CMiscFlags m_misc;
};

}  // namespace useradmin
