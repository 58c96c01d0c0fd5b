// The pictures the program's dialogs put on their toolkit buttons: a red cross on Cancel,
// a green tick on OK (and a pencil on a sheet's Apply, a printer on Print), each at the
// toolkit's own 16 x 16.
#pragma once

#include "platform/xtp/xtp_button.h"

// Either button may be null or without a window.
void SetDialogButtonImages(CXTPButton* cancel, CXTPButton* ok);
// One button's picture by its bitmap number (controls/resources.h); null or without a window:
// nothing happens.
void SetButtonImage(CXTPButton* button, UINT bitmap);
