// The class library's window half in one include: windows and message maps, GDI, the
// standard controls, dialogs and data exchange, message boxes, menus, resources, the
// application object and the document/view frame. Built on Qt (platform/mfc/ui).
#pragma once

#include "platform/mfc/afx.h"
#include "platform/mfc/ui/window_types.h"
#include "platform/mfc/ui/window_constants.h"
#include "platform/mfc/ui/geometry.h"
#include "platform/mfc/ui/win_api.h"
#include "platform/mfc/ui/wnd.h"
#include "platform/mfc/ui/gdi.h"
#include "platform/mfc/ui/controls.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/ddx.h"
#include "platform/mfc/ui/msgbox.h"
#include "platform/mfc/ui/menu.h"
#include "platform/mfc/ui/resources.h"
#include "platform/mfc/ui/app.h"
#include "platform/mfc/ui/frame.h"
