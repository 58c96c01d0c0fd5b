// The letters library's templates, strings and bitmaps, registered in its own module.
#include "letterdesk/letterdesk_resources.h"

#include "letterdesk/letter_questions.h"
#include "letterdesk/party_pickers.h"

#include "platform/mfc/ui/afxwin.h"
#include "platform/mfc/ui/resources.h"
#include "platform/xtp/report_control.h"
#include "platform/xtp/images.h"

namespace letterdesk {
namespace {

// Describes the library's dialogs, a string and its bitmaps in code, so that they can be asked for
// by identifier. RegisterResources hands this function to the library's own module state instead
// of calling it directly, and the working exports do that before they open a sheet. The dialogs of
// the party pickers and of the letter questions are registered by functions of their own, the
// other two are laid out here.
void registerAll() {
    RegisterPartyPickerDialogs();
    RegisterQuillonLetterDialog();
    // A child dialog, made to sit inside a parent window. The order of the controls is the tab
    // order, and a label's access key goes to the control after it, so "&Search For" and "&Number
    // Copies" have to stay directly before their edit fields. The grid's window class must be
    // registered before the dialog is created. The grid ends at 7 + 449 = 456, which leaves a
    // margin of seven in the width of 463.
    mfc::ui::DialogBuilder(kIddLetterList, "Display Letters", 0, 0, 463, 307)
        .Style(WS_CHILD | DS_CONTROL)
        .Font("MS Shell Dlg", 8)
        .LText("&Search For", IDC_STATIC, 7, 9, 40, 8)
        .EditText(kIdcLetterSearch, 50, 7, 180, 12, ES_AUTOHSCROLL | WS_TABSTOP)
        .DefPushButton("&Find", kIdcLetterFind, 236, 5, 60, 16)
        .Control("", kIdcLetterGrid, XTPREPORTCTRL_CLASSNAME, WS_TABSTOP, 7, 26, 449, 230, WS_EX_STATICEDGE)
        .PushButton("&Hide/UnHide Doc", kIdcLetterHide, 7, 262, 70, 16)
        .PushButton("&Amend Letter", kIdcLetterAmend, 82, 262, 70, 16)
        .PushButton("&Delete Letter", kIdcLetterDelete, 157, 262, 70, 16)
        .PushButton("&Create New Template", kIdcLetterNew, 232, 262, 84, 16)
        .LText("&Number Copies", IDC_STATIC, 7, 287, 62, 8)
        .EditText(kIdcLetterCopies, 72, 285, 30, 12, ES_AUTOHSCROLL | ES_NUMBER | WS_TABSTOP)
        .PushButton("Generate Letter", kIdcLetterGenerate, 376, 282, 80, 18)
        .Register();

    // WS_GROUP starts a set of radio buttons that runs to the next WS_GROUP, and choosing one
    // button clears the others of its set. The format thus has two choices and the type three,
    // with the style on "Merge" closing the second set. Without it on "Draft Letter", choosing a
    // type would clear the format.
    mfc::ui::DialogBuilder(kIddNewDocument, "New Document", 0, 0, 292, 225)
        .Style(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU)
        .Font("MS Shell Dlg", 8)
        .LText("Short File Name", IDC_STATIC, 7, 9, 82, 8)
        .EditText(kIdcShortName, 92, 7, 60, 12, ES_AUTOHSCROLL | ES_UPPERCASE | WS_TABSTOP)
        .LText("Document Long Name", IDC_STATIC, 7, 27, 82, 8)
        .EditText(kIdcLongName, 92, 25, 193, 12, ES_AUTOHSCROLL | WS_TABSTOP)
        .GroupBox("Document Format", IDC_STATIC, 7, 44, 135, 46)
        .AutoRadioButton("Norva Plus (Word)", kIdcFormatWord, 14, 56, 120, 10, WS_GROUP | WS_TABSTOP)
        .AutoRadioButton("Quillon (Text)", kIdcFormatText, 14, 72, 120, 10)
        .GroupBox("Document Type", IDC_STATIC, 150, 44, 135, 62)
        .AutoRadioButton("Draft Letter", kIdcKindDraft, 157, 56, 120, 10, WS_GROUP | WS_TABSTOP)
        .AutoRadioButton("Letter", kIdcKindLetter, 157, 72, 120, 10)
        .AutoRadioButton("Fax", kIdcKindFax, 157, 88, 120, 10)
        .GroupBox("Document Options", IDC_STATIC, 7, 112, 278, 78)
        .AutoCheckBox("Merge", kIdcMerge, 14, 124, 120, 10, WS_GROUP | WS_TABSTOP)
        .AutoCheckBox("No Copies", kIdcNoCopies, 14, 140, 120, 10, WS_TABSTOP)
        .AutoCheckBox("Leave Font Size", kIdcLeaveFontSize, 14, 156, 120, 10, WS_TABSTOP)
        .AutoCheckBox("Leave Font Type", kIdcLeaveFontType, 14, 172, 120, 10, WS_TABSTOP)
        .DefPushButton("OK", IDOK, 178, 200, 50, 18)
        .PushButton("Cancel", IDCANCEL, 235, 200, 50, 18)
        .Register();

    mfc::registerString(kIdsCancel, "Cancel");

    const struct {
        UINT id;
        xtp::Glyph glyph;
    } bitmaps[] = {
        {kIdbNewTemplate, xtp::Glyph::NewDocument}, {kIdbCancel, xtp::Glyph::Cross},  {kIdbFind, xtp::Glyph::Magnifier},
        {kIdbAmend, xtp::Glyph::Pencil},            {kIdbGenerate, xtp::Glyph::Tick}, {kIdbHide, xtp::Glyph::Eye},
        {kIdbDelete, xtp::Glyph::Trash},
    };
    for (const auto& b : bitmaps) {
        // The glyph is copied so that the callback owns its value: b refers to a local table that
        // is gone once registerAll returns.
        const xtp::Glyph glyph = b.glyph;
        mfc::ui::registerBitmap(b.id, [glyph] { return xtp::drawGlyph(glyph, 16); });
    }
}

}  // namespace

// The static module state belongs to the module this code is linked into, so the resources go
// there whichever state is current.
void RegisterResources() { AfxGetStaticModuleState()->RegisterResources(&registerAll); }

}  // namespace letterdesk
