// The pictures the program's dialogs put on their toolkit buttons: a red cross on Cancel,
// a green tick on OK (and a pencil on a sheet's Apply), each at the toolkit's own 16 x 16.
#pragma once

#include "platform/xtp/xtp_button.h"

// Either button may be null or without a window.
void SetDialogButtonImages(CXTPButton* cancel, CXTPButton* ok);
