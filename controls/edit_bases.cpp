// Colours of the program's numeric and white edit boxes.
#include "controls/edit_bases.h"

IMPLEMENT_DYNAMIC(COXNumEdit, COXNumericEdit)

BEGIN_MESSAGE_MAP(COXNumEdit, COXNumericEdit)
END_MESSAGE_MAP()

COXNumEdit::COXNumEdit() {
    // The read-only background stays the button face.
    m_clrReadOnlyText = RGB(0, 0, 0);
}

COXNumEdit::~COXNumEdit() = default;

IMPLEMENT_DYNAMIC(CWhiteEdit, COXEdit)

// The reflected colour message goes to the base's own handler through its map.
BEGIN_MESSAGE_MAP(CWhiteEdit, COXEdit)
END_MESSAGE_MAP()

CWhiteEdit::CWhiteEdit() {
    m_clrReadOnlyBack = RGB(245, 233, 233);
    m_clrReadOnlyText = RGB(0, 0, 0);
}

CWhiteEdit::~CWhiteEdit() = default;
