// The "Agent Details" sheet of command 32856: the seller's agent (dialog 74), the buyer's
// agent (75, the same page on the P_ fields) and the sub agent (76) in a list navigator,
// over one AgentDetails that the sheet holds (file/agent_details.h). The pages look up the
// agencies (company table, "%-6s") and reps (reprlist, "%-8s") as codes are typed or picked
// with F1, keep the two commission shares at 100 between them, and write nothing: the
// command saves after OK while it holds the file.
#pragma once

#include "controls/edit_bases.h"
#include "controls/property_bases.h"
#include "file/agent_details.h"
#include "parties/ui/lookup_boxes.h"

namespace shell {
class CommandContext;
}

class CAgentsDetailsSheet;

namespace file::agents {

constexpr UINT kDialogSellersAgent = 74;
constexpr UINT kDialogBuyersAgent = 75;
constexpr UINT kDialogSubAgent = 76;

// The two agent pages.
constexpr int kRealReference = 2923;
constexpr int kCommission = 1303;
constexpr int kRepCode = 2403;
constexpr int kRepName = 2399;
constexpr int kAgencyCode = 2292;
constexpr int kAgencyName = 2293;
constexpr int kAgencyAddress[3] = {2289, 2290, 2291};
constexpr int kAgencyPhone = 2299;
constexpr int kAgencyFax = 2296;
constexpr int kAgencyPager = 2298;
constexpr int kAgencyMobile = 2297;
constexpr int kAgencyAfterHours = 2288;
constexpr int kAgencyEmail = 1503;
constexpr int kSettlementReference = 2486;
constexpr int kConveyancer = 2481;
constexpr int kSettlementCode = 2480;
constexpr int kSettlementName = 2479;
constexpr int kSettlementAddress[3] = {2476, 2477, 2478};
constexpr int kSettlementEmail = 2482;
constexpr int kSettlementPhone = 2485;
constexpr int kSettlementFax = 2483;
constexpr int kSettlementMobile = 2484;

// The sub agent page.
constexpr int kSubCode = 2487;
constexpr int kSubName = 1335;
constexpr int kSubCompanyName = 2727;
constexpr int kSubAddress[3] = {2476, 2477, 2478};
constexpr int kSubEmail = 2482;
constexpr int kSubPhone = 2485;
constexpr int kSubFax = 2483;
constexpr int kSubMobile = 2484;

void RegisterResources();

}  // namespace file::agents

// An agent page on one side's members.
class CEditAgentsDetails : public CNewPropertyPage {
    DECLARE_DYNAMIC(CEditAgentsDetails)
public:
    CEditAgentsDetails(UINT templateId, bool buyers);
    ~CEditAgentsDetails() override;

    // The agencies as shown; not stored.
    struct Agency {
        CString name, address[3], phone, fax, pager, mobile, afterHours, email;
    };
    Agency m_agency, m_settlement;
    CString m_commissionText;

    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    BOOL OnSetActive() override;

    void OnRepCode();
    void OnAgencyCode();
    void OnSettlementCode();
    void OnCommission();

    CMyEditBoxRep m_repBox;
    CMyEditBoxComp m_agencyBox, m_settlementBox;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnRepKillFocus();
    afx_msg void OnAgencyKillFocus();
    afx_msg void OnSettlementKillFocus();
    afx_msg void OnConveyancerKillFocus();
    afx_msg void OnRepNameKillFocus();
    afx_msg void OnCommissionKillFocus();
    afx_msg LRESULT OnRepPicked(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCompanyPicked(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    file::AgentSide& Side() const;
    file::AgentSide& OtherSide() const;
    void LookUpAgency(const CString& code);
    void LookUpSettlement(const CString& code);
    void LockRepFields(bool locked);
    bool m_buyers;
    CString m_heldRepCode;
};

class CEditAgentsDetails1 : public CEditAgentsDetails {
public:
    CEditAgentsDetails1();
};
class CEditAgentsDetails2 : public CEditAgentsDetails {
public:
    CEditAgentsDetails2();
};

class CSubAgentDetails : public CNewPropertyPage {
    DECLARE_DYNAMIC(CSubAgentDetails)
public:
    CSubAgentDetails();
    ~CSubAgentDetails() override;
    CString m_companyName, m_address[3], m_email, m_phone, m_fax, m_mobile;

    BOOL OnInitDialog() override;
    void OnSubCode();
    CMyEditBoxRep m_codeBox;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnCodeKillFocus();
    afx_msg LRESULT OnRepPicked(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

class CAgentsDetailsSheet : public CNewPropertySheet {
    DECLARE_DYNAMIC(CAgentsDetailsSheet)
public:
    explicit CAgentsDetailsSheet(CWnd* pParent = nullptr);
    ~CAgentsDetailsSheet() override;

    file::AgentDetails m_details;
    CEditAgentsDetails1 m_sellersAgent;
    CEditAgentsDetails2 m_buyersAgent;
    CSubAgentDetails m_subAgent;
};

namespace file {

constexpr unsigned kAgentDetailsCommand = 32856;

// The command in the agent details shape (shell::AgentDetailsOptions): the denial before the
// sheet when another user holds the file; after OK with the file held, the save and the
// summary.
void RunAgentDetailsCommand(shell::CommandContext& ctx);

}  // namespace file
