// The key attributes of a curve node as the curve model: reading the model from what the
// attributes hold and writing it back. Both work on the node's normal-context data and
// neither notifies anyone; CurveNode decides when.
#pragma once

#include "anim/CurveNode.h"

namespace kthost {

/// The curve the attributes describe. Keys are read in the order of their element indices;
/// a key whose input repeats an earlier one's is left out, a tangent type that is none reads
/// as clamped, and missing per-key elements read as their defaults.
anim::Curve readStoredCurve(Node& node, const CurveKind& kind);

/// Replaces what the attributes hold with the curve: one keys element per key from index 0,
/// the tangent types of every key, the tangent vectors of fixed sides only, and locks and
/// breakdown flags only where they differ from their defaults.
void writeStoredCurve(Node& node, const CurveKind& kind, const anim::Curve& curve);

}  // namespace kthost
