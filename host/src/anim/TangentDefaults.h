// The tangent types new keys get when asked for "global" tangents (keyTangent -g). A
// process-wide preference: it survives new scenes. Main thread only.
#pragma once

#include <anim/curve/Key.h>

namespace kthost {

/// The default type of a side (clamped for both at start-up).
anim::TangentType defaultTangentType(anim::Side side);
/// Sets a side's default; Global is refused (returns false).
bool setDefaultTangentType(anim::Side side, anim::TangentType type);
/// Global resolved to the default of its side; any other type as it is.
anim::TangentType resolveGlobal(anim::TangentType type, anim::Side side);

}  // namespace kthost
