// The report grid of dialogs and its drops: see report_for_dialog.h.
#include "controls/grid_report/report_for_dialog.h"

#include <cstring>

namespace {
// Reads what is dropped on a report grid, either named items described by a block of bytes or
// plain files, and passes it to StoreReportDrop. The block is a 4-byte count followed by
// fixed-size descriptors, each ending in its name field (72 + 260 = 332).
constexpr size_t kDescriptorSize = 332;
constexpr size_t kNameOffset = 72;
constexpr size_t kNameLength = 260;
}  // namespace

OleReportDropData::OleReportDropData(const COleDataObject& data)
    : m_data(data),
      m_group(static_cast<CLIPFORMAT>(RegisterClipboardFormat(_T("FileGroupDescriptor")))),
      m_contents(static_cast<CLIPFORMAT>(RegisterClipboardFormat(_T("FileContents")))) {}

bool OleReportDropData::HasNamedItems() const { return m_data.IsDataAvailable(m_group); }

bool OleReportDropData::NamedItems(std::vector<CString>& names) const {
    std::string bytes;
    if (!m_data.GetData(m_group, bytes) || bytes.size() < 4) return false;
    uint32_t count = 0;
    std::memcpy(&count, bytes.data(), 4);
    // Dividing avoids the overflow a huge count could cause in a product. A block of 668 bytes has
    // room for 2 descriptors, so a count of 3 is refused and `names` stays untouched.
    if (count > (bytes.size() - 4) / kDescriptorSize) return false;
    names.clear();
    for (uint32_t j = 0; j < count; ++j) {
        const char* field = bytes.data() + 4 + j * kDescriptorSize + kNameOffset;
        // The length is bounded because a name filling its whole field has no terminating zero.
        names.emplace_back(field, static_cast<int>(strnlen(field, kNameLength)));
    }
    return true;
}

bool OleReportDropData::NamedItemContents(int index, std::string& bytes) const {
    return m_data.GetData(m_contents, bytes, index);
}

bool OleReportDropData::HasFiles() const { return m_data.IsDataAvailable(CF_HDROP); }

std::vector<std::string> OleReportDropData::Files() const { return m_data.GetFiles(); }

IMPLEMENT_DYNCREATE(CReportForDialog, CXTPReportControl)

BEGIN_MESSAGE_MAP(CReportForDialog, CXTPReportControl)
END_MESSAGE_MAP()

CReportForDialog::CReportForDialog()
    : m_fileGroupFormat(static_cast<CLIPFORMAT>(RegisterClipboardFormat(_T("FileGroupDescriptor")))) {}

DROPEFFECT CReportForDialog::OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
    CXTPReportControl::OnDragOver(pDataObject, dwKeyState, point);
    // The base class's answer is dropped: a copy is offered whatever is dragged, and OnDrop
    // decides what can be stored.
    return DROPEFFECT_COPY;
}

BOOL CReportForDialog::OnDrop(COleDataObject* pDataObject, DROPEFFECT, CPoint point) {
    if (!pDataObject) return FALSE;
    OleReportDropData data(*pDataObject);
    return StoreReportDrop(data, DropFolder(), DroppedNames, [&] {
        // The notification lives on the stack, so a handler must not keep its pointer after
        // returning.
        XTP_NM_REPORTDROP nm{};
        nm.dropEffect = DROPEFFECT_COPY;
        nm.pt = point;
        nm.pDataObject = pDataObject;
        SendNotifyMessage(XTP_NM_REPORT_DROP, &nm.hdr);
    }) ? TRUE : FALSE;
}
