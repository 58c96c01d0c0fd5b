// The Settlement Instructions window: three pages (the booking and attending parties, the
// cheques and documents received, those given) over the sheet's SettlementInstructions, in a
// list navigator, with Booking, OK and Cancel in place of the standard buttons. Each page's
// controls are listed once (kind, id, field) and exchanged with the sheet's values by field
// name, so a page never opened keeps the loaded values for the save.
#pragma once

#include "calc/settlement_instructions.h"
#include "controls/edit_bases.h"
#include "controls/property_bases.h"
#include "parties/ui/lookup_boxes.h"

#include <memory>
#include <vector>

class CSettlementDoc;
class CPropertiesSettlementSheet;

namespace shell {
class CommandContext;
}

namespace calc {

constexpr UINT kDialogInstructions1 = 157;
constexpr UINT kDialogInstructions2 = 158;
constexpr UINT kDialogInstructions3 = 159;
constexpr int kIdcBooking = 1300;
constexpr int kIdcInstructionAmount = 1072;  // received 1072-1075, given 1072-1077
constexpr int kIdcInstructionTick = 1139;    // "Bank in T" 1139-1142, "Is this a Bank Cheque?" 1139-1144
constexpr int kIdcInstructionTotal = 2808;
constexpr int kIdcInstructionTickedTotal = 2810;
constexpr int kIdcSearch = 2447;
constexpr int kIdcPayoutCollect = 2075;

void RegisterSettlementInstructionsResources();

// Command 32862: the file required; the lock; the sheet without Apply; the load (0: nothing
// shown); after OK with the lock the save and the active view rebuilt, a balance record held
// elsewhere saying so and running the sheet again with its entries; then the lock given back,
// the title and the connection.
void RunSettlementInstructionsCommand(shell::CommandContext& ctx);

enum class InstructionControl { Text, Shown, Amount, Tick, Names, Search, Payout };
struct InstructionBox {
    InstructionControl control;
    int id;
    const char* field;  // null: a page-1 value of the sheet's own
    int limit = 0;      // characters, 0 for none
};

}  // namespace calc

class CSettlementInstructionsPage : public CNewPropertyPage {
    DECLARE_DYNAMIC(CSettlementInstructionsPage)
public:
    CSettlementInstructionsPage(UINT templateId, CPropertiesSettlementSheet* sheet, int amountLines);
    ~CSettlementInstructionsPage() override;

    // Pages 2 and 3: the amount total and the ticked total from the boxes.
    void RecalcTotals();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnAmountKillFocus(UINT id);
    afx_msg void OnTickClicked(UINT id);
    DECLARE_MESSAGE_MAP()

    CPropertiesSettlementSheet* m_sheet;
    int m_amountLines;  // 0 on page 1
    std::vector<calc::InstructionBox> m_boxes;
    std::vector<std::unique_ptr<CWnd>> m_controls;
};

// Dialog 157, "Settlement Instructions".
class CPropertiesSettlementInst : public CSettlementInstructionsPage {
    DECLARE_DYNAMIC(CPropertiesSettlementInst)
public:
    explicit CPropertiesSettlementInst(CPropertiesSettlementSheet* sheet);
};

// Dialog 158, "Received From".
class CPropertiesSettlementInst2 : public CSettlementInstructionsPage {
    DECLARE_DYNAMIC(CPropertiesSettlementInst2)
public:
    explicit CPropertiesSettlementInst2(CPropertiesSettlementSheet* sheet);
};

// Dialog 159, "Given To".
class CPropertiesSettlementInst3 : public CSettlementInstructionsPage {
    DECLARE_DYNAMIC(CPropertiesSettlementInst3)
public:
    explicit CPropertiesSettlementInst3(CPropertiesSettlementSheet* sheet);
};

class CPropertiesSettlementSheet : public CNewPropertySheet {
    DECLARE_DYNAMIC(CPropertiesSettlementSheet)
public:
    explicit CPropertiesSettlementSheet(CWnd* pParentWnd = nullptr);
    ~CPropertiesSettlementSheet() override;

    SettlementInstructions m_values;
    CPropertiesSettlementInst m_page1;
    CPropertiesSettlementInst2 m_page2;
    CPropertiesSettlementInst3 m_page3;

    BOOL OnInitDialog() override;
    // Button 1300: the main window opens the settlement book (WM_APP+7, sent, so handled
    // before this returns); the sheet ends with Cancel.
    afx_msg void OnBooking();

protected:
    DECLARE_MESSAGE_MAP()
};
