// The letters library's templates, strings and bitmaps, registered in its own module.
#include "letterdesk/letterdesk_resources.h"

#include "letterdesk/letter_questions.h"
#include "letterdesk/party_pickers.h"

#include "platform/mfc/ui/afxwin.h"
#include "platform/mfc/ui/resources.h"
#include "platform/xtp/images.h"

namespace letterdesk {
namespace {

void registerAll() {
    RegisterPartyPickerDialogs();
    RegisterQuillonLetterDialog();
    // The list page's controls come with the letter lists.
    mfc::ui::DialogBuilder(kIddLetterList, "Display Letters", 0, 0, 463, 307)
        .Style(WS_CHILD | DS_CONTROL)
        .Font("MS Shell Dlg", 8)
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
        const xtp::Glyph glyph = b.glyph;
        mfc::ui::registerBitmap(b.id, [glyph] { return xtp::drawGlyph(glyph, 16); });
    }
}

}  // namespace

void RegisterResources() { AfxGetStaticModuleState()->RegisterResources(&registerAll); }

}  // namespace letterdesk
