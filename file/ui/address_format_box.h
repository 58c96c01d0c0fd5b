// CUpdateAddressFormatBox (dialog 225, "Update Address Format"): the three old lines of an
// address with the parts read from them (file/address_format.h), completed by the user with
// the unit types, street types and the WA suburbs, and the one-line address shown as the
// parts are typed. It writes no table; after IDOK the caller takes `parts`.
//
//   CUpdateAddressFormatBox box(this);
//   box.m_lines[0] = ...;
//   if (box.DoModal() == IDOK) use(box.parts);
#pragma once

#include "parties/party_services.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/xtp/combo_box.h"
#include "platform/xtp/xtp_button.h"

namespace file::addressbox {
constexpr UINT kDialog = 225;
constexpr int kLines[3] = {2028, 2029, 2030};
constexpr int kPoBox = 2103;
constexpr int kUnitTypeLabel = 2701, kUnitType = 1226;
constexpr int kUnitNumberLabel = 2647, kUnitNumber = 2848;
constexpr int kPoBoxLine = 2117;
constexpr int kStreetNumberLabel = 2649, kStreetNumber = 2722;
constexpr int kStreetLabel = 2688, kStreetName = 2719;
constexpr int kStreetType = 2725;
constexpr int kSuburb = 2740;
constexpr int kState = 2559;
constexpr int kCountry = 1346;
constexpr int kPostcode = 1988;
constexpr int kDisplay = 2119;
void RegisterResources();
}  // namespace file::addressbox

class CUpdateAddressFormatBox : public CDialog {
public:
    enum { IDD = 225 };
    explicit CUpdateAddressFormatBox(CWnd* pParent = nullptr);
    ~CUpdateAddressFormatBox() override;

    CString m_lines[3];
    parties::AddressParts parts;  // after IDOK

    void UpdateDisplayAddress();
    void OnPoBox();
    void OnUnitNumber();
    void OnSuburb();

    CXTPComboBox m_unitType, m_streetType, m_suburb;
    CXTPButton m_btnOk, m_btnCancel;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPoBoxClicked();
    afx_msg void OnUnitNumberKillFocus();
    afx_msg void OnSuburbKillFocus();
    afx_msg void OnPartKillFocus();
    DECLARE_MESSAGE_MAP()

private:
    // The parts from the boxes (state and country in capitals).
    void ReadParts();
};

namespace file {
// Installs the dialog as the address splitter of the client editor (parties/party_services.h).
void InstallAddressSplitter();
}  // namespace file
