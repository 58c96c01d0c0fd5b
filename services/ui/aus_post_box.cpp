// The Australia Post address confirmation: see aus_post_box.h.
#include "services/ui/aus_post_box.h"

#include "platform/mfc/ui/ddx.h"
#include "services/ui/resources.h"

// The comma expression runs RegisterResources before the CDialog base is constructed, so the
// registration precedes any use of template IDD.
CAustPostBox::CAustPostBox(CWnd* pParent) : CDialog((services::RegisterResources(), IDD), pParent) {}

void CAustPostBox::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, services::kIdcAustPostAddress, m_address);
    DDX_Text(pDX, services::kIdcAustPostSuburb, m_suburb);
    DDX_Text(pDX, services::kIdcAustPostState, m_state);
    DDX_Text(pDX, services::kIdcAustPostPostcode, m_postcode);
}

BOOL CAustPostBox::OnInitDialog() {
    // Must precede CDialog::OnInitDialog, whose data exchange copies the members into the
    // controls; later the capitals would not show.
    m_suburb.MakeUpper();
    CDialog::OnInitDialog();
    CenterWindow();
    return TRUE;
}
