// Bars that move to another edge of their frame. A bar made dockable is dragged by a press
// on its free part and docks at the edge of the frame nearest to where the button is let
// go; a release that stays on the bar moves nothing. The command bars keep where each bar
// stands with the rest of their saved layout (CXTPCommandBars::SaveBarState).
#pragma once

#include "platform/mfc/ui/frame.h"

#include <functional>

namespace xtp {

// Lets the bar move to the edges named by `allowed` (CBRS_ALIGN_ bits). `isFree` says
// whether a press at a point of the bar (client pixels) may begin a move; none: anywhere.
void enableDocking(CControlBar* bar, DWORD allowed, std::function<bool(CPoint)> isFree = {});
// The edges the bar may move to (0 when it does not move).
DWORD dockingOf(const CControlBar* bar);
// The edge the bar stands at (one CBRS_ALIGN_ bit; top when it has none).
DWORD barEdge(const CControlBar* bar);
// Puts the bar at that edge and lays its frame out again; FALSE for an edge it may not take.
BOOL dockBar(CControlBar* bar, DWORD edge);
// The same for any edge, whether the bar may be moved there by hand or not.
BOOL standBarAt(CControlBar* bar, DWORD edge);
// Of the edges `allowed`, the one of `client` nearest to the point.
DWORD nearestEdge(const CRect& client, CPoint point, DWORD allowed);
// "Top", "Bottom", "Left", "Right" as the saved layout names them; 0 for another text.
CString edgeName(DWORD edge);
DWORD edgeFromName(const CString& name);

}  // namespace xtp
