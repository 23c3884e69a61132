// The graph's message lists behind MNodeMessage and MDGMessage, and the calls other layers
// make to fire them.
#pragma once

#include <maya/MTime.h>

namespace kthost {

/// Connects the graph's observers to the message lists (idempotent).
void installGraphMessages();
/// Runs the time-change callbacks (the animation layer calls it after the time changes).
void fireTimeChanged(const MTime& time);

}  // namespace kthost
