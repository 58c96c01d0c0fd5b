// The letter browser's sheet and the frame of its pages. See letterdesk_sheet.h.
#include "letterdesk/letterdesk_sheet.h"

#include "letterdesk/letter_paths.h"
#include "letterdesk/letter_settings.h"
#include "letterdesk/letter_variants.h"
#include "letterdesk/merge_field.h"
#include "letterdesk/role_groups.h"
#include "platform/xbase/xbase.h"

// The class macros take plain names.
using letterdesk::CNewPropertyPage;
using letterdesk::CNewPropertySheet;

// ---- CLetterListBox -----------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CLetterListBox, CNewPropertyPage)

CLetterListBox::CLetterListBox() : letterdesk::CNewPropertyPage(IDD) {}

void CLetterListBox::RefreshLetterList(BOOL) {}

// ---- CLetterdeskSheet ---------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CLetterdeskSheet, CNewPropertySheet)

BEGIN_MESSAGE_MAP(CLetterdeskSheet, CNewPropertySheet)
END_MESSAGE_MAP()

const char* const CLetterdeskSheet::kPageCaptions[kPageCount] = {"Templates", "Saved Documents", "Hidden Documents",
                                                                 "All Documents"};

CLetterdeskSheet::CLetterdeskSheet(LPCTSTR caption, CWnd* pParent) : letterdesk::CNewPropertySheet(caption, pParent) {
    for (int i = 0; i < kPageCount; ++i) {
        m_pages[i].m_pSheet = this;
        m_pages[i].m_nPage = i;
        AddPage(&m_pages[i]);
        m_pages[i].SetCaption(kPageCaptions[i]);
    }
    auto* navigator = new CXTPPropertyPageListNavigator;
    navigator->SetListStyle(2);
    SetNavigator(navigator);
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
}

CLetterdeskSheet::~CLetterdeskSheet() = default;

BOOL CLetterdeskSheet::OnInitDialog() {
    letterdesk::CNewPropertySheet::OnInitDialog();
    RemoveButtons();
    CString cancel;
    cancel.LoadString(letterdesk::kIdsCancel);
    AddButton(IDCANCEL, cancel);
    RecalcLayout();
    if (m_btnCancel.GetSafeHwnd()) m_btnCancel.SetBitmap(CSize(0, 0), letterdesk::kIdbCancel, TRUE);
    m_pages[0].RefreshLetterList(FALSE);
    return TRUE;
}

void CLetterdeskSheet::PrepareSystemValues() {
    using namespace letterdesk;
    LetterRequest& r = m_request;
    DeriveRequestFields(r);

    const int copies = OfficeCopies(r.Engine, r.DatabaseFolder);
    for (CLetterListBox& page : m_pages) page.m_nCopies = copies;

    MergeCatalogue& catalogue = Catalogue();
    auto set = [&catalogue](const char* key, const CString& value) {
        const int at = catalogue.FindField(MergeArray::General, key);
        if (at >= 0) catalogue.GeneralMergeFields[size_t(at)].Value = value;
    };
    const CTime time = CTime::GetCurrentTime();
    const CTime date = CTime::GetCurrentTime();
    set("SYSTEM_DATE", date.Format("%#d %B %Y"));
    set("SETTLEMENT_AGENT", r.FirmName);
    set("SETTLEMENT_AGENT_ADDRESS1", r.FirmAddress1);
    set("SETTLEMENT_AGENT_ADDRESS2", r.FirmAddress2);
    set("SETTLEMENT_AGENT_ADDRESS3", r.FirmAddress3);
    set("CONVEYOR_NAME", r.UserFullName);
    CString reference = r.FileReference;
    reference.TrimLeft(' ');
    if (ReferenceSlashVariant(r.FirmCode)) reference = SlashReferenceText(reference.Trim(' '));
    set("REFNUM", reference);
    set("SYSTEM_TIME", time.Format("%H:%M:%S"));
    CString flags;
    flags.Format("%d", 255);
    set("COMPANYFLAGS", flags);
    const struct {
        const char* key;
        const char* setting;
    } conveyancer[] = {{"CONVEYOR_TITLE", "ConveyancerTitle"},
                       {"CONVEYOR_INITIAL", "ConveyancerInitial"},
                       {"CONVEYOR_EMAIL", "ConveyancerEmail"},
                       {"CONVEYOR_PHONE", "ConveyancerPhone"}};
    for (const auto& c : conveyancer) {
        CString value = ReadSettingString("Settings", c.setting, "");
        set(c.key, value.TrimRight(' '));
    }

    CString* codes = RoleGroups().RoleGroupCodes;
    codes[0] = "DOLA";
    codes[1] = "COST";
    codes[2] = "SEC ";
    codes[3] = "WAWA";
    codes[4] = "";
    codes[5] = "VALG";
    codes[kFirmRoleGroup] = r.FirmCode;
}

namespace letterdesk {

CString LetterBrowserCaption(const CString& networkDrive) {
    CString caption;
    caption.Format("letterdesk - Display Letters V2.0.14 9th June 2014 (%s)", networkDrive.GetString());
    return caption;
}

int OfficeCopies(CODE4* engine, const CString& databaseFolder) {
    if (!engine) return 1;
    const CString path = NormalisePath(databaseFolder + "\\" + "SETTMISC.DBF");
    DATA4* settmisc = d4open(engine, path);
    if (!settmisc || engine->errorCode < 0) {
        // A failed open leaves its error pending, which would refuse the call's later writes.
        if (settmisc) d4close(settmisc);
        engine->errorCode = 0;
        return 1;
    }
    int copies = 1;
    if (d4top(settmisc) == r4success) {
        if (FIELD4* field = d4field(settmisc, "RateCopy")) copies = f4int(field);
    }
    d4close(settmisc);
    return copies;
}

}  // namespace letterdesk
