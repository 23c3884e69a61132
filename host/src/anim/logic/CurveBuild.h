// Building curves from key records: restoring a curve from stored keys, and the edits that
// are easiest as "the same keys, somewhere else" (moving several keys at once, rescaling the
// input axis). Host-free: only the curve model's types.
#pragma once

#include <anim/curve/Curve.h>

#include <cstddef>
#include <functional>
#include <vector>

namespace kthost::anim {

/// The curve-wide settings a record of keys needs besides the keys.
struct CurveSettings {
    bool weighted = false;
    InfinityType preInfinity = InfinityType::Constant;
    InfinityType postInfinity = InfinityType::Constant;
};

CurveSettings settingsOf(const Curve& curve);

/// A curve with these settings and keys. Keys may come in any order; each keeps its types,
/// locks, breakdown flag and, on Fixed sides, its tangent vector (computed sides follow their
/// new neighbours). A key whose input is not finite or repeats an earlier key's input, a
/// Global type (never stored) or an invalid Fixed vector is dropped or repaired; `rejected`
/// receives the positions in `keys` of the dropped keys.
Curve buildCurve(const CurveSettings& settings, const std::vector<Key>& keys,
                 std::vector<std::size_t>* rejected = nullptr);

/// How moved keys may travel past the keys around them.
enum class MoveRule {
    KeepOrder,  ///< no key may pass another one
    PassOver,   ///< keys may pass others but not land on a key
};

/// The curve with keys `indices` moved to `inputs` (one input per index), each key keeping
/// its value and tangents. Refused (the curve unchanged) for an index out of range or given
/// twice, a non-finite input, two keys landing on one input, or, under KeepOrder, a key
/// passing another.
CurveResult<Curve> withKeysMoved(const Curve& curve, const std::vector<std::size_t>& indices,
                                 const std::vector<double>& inputs, MoveRule rule);

/// The curve with every input (and every Fixed tangent's input extent) multiplied by a
/// positive factor, so the shape is kept against the rescaled axis. `rescaled`, when given,
/// is the key input a product stands for (a product of two roundings can miss a whole frame
/// of the new unit by a unit in the last place); it must keep the keys' order.
Curve withInputsScaled(const Curve& curve, double factor,
                       const std::function<double(double)>& rescaled = {});

}  // namespace kthost::anim
