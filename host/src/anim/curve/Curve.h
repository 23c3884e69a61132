// The animation-curve model behind the host's anim curve nodes, MFnAnimCurve and the key
// commands: ordered keys with tangents, weighted and unweighted evaluation, infinity, and the
// edits those layers make. Inputs and values are doubles in internal units (seconds for time
// input, plain numbers for unitless input); the tangent conventions are written in Key.h.
//
// Invariants: keys are in strictly ascending input, no two closer than the input resolution;
// every stored tangent has x > 0 (a unit vector on unweighted curves); tangents of computed
// types (every type but Fixed) always match their keys' current neighbours. A refused
// operation changes nothing. A Curve is a plain value: copy it to snapshot it; const members
// may be called from several threads at once.
#pragma once

#include <anim/curve/CurveStatus.h>
#include <anim/curve/Key.h>
#include <anim/curve/TangentRules.h>

#include <array>
#include <cstddef>
#include <vector>

namespace kthost::anim {

/// Two inputs closer than this, relative to their size (absolute below 1), are the same
/// input: a key "at" an input is found within it, and no two keys lie within it.
constexpr double kInputResolution = 1e-9;

class Curve {
  public:
    /// An empty, unweighted curve with constant infinity and Clamped global tangent types.
    Curve() = default;

    // ---- keys --------------------------------------------------------------------------

    /// Number of keys.
    std::size_t numKeys() const { return m_keys.size(); }
    /// All keys in ascending input; valid until the next edit.
    const std::vector<Key>& keys() const { return m_keys; }
    /// A copy of key `index`.
    CurveResult<Key> key(std::size_t index) const;

    /// Adds a key and returns its index. Global types resolve to the curve's global types; a
    /// Fixed side starts as the spline tangent there and then keeps it. Neighbouring computed
    /// tangents follow the new key. Refused at an input already keyed.
    CurveResult<std::size_t> addKey(double input, double value,
                                    TangentType inType = TangentType::Global,
                                    TangentType outType = TangentType::Global);

    /// Adds a key where the curve already passes, keeping its value there and its shape
    /// wherever the shape can be kept: between keys exactly (the new key gets Fixed tangents
    /// along the curve, and neighbouring tangents that would change are fixed at their old
    /// values, or at the split handles on a weighted curve); beyond the keys for constant and
    /// linear infinity. Refused on an empty curve and at an input already keyed.
    CurveResult<std::size_t> insertKey(double input);

    /// Removes key `index`; neighbouring computed tangents follow.
    CurveStatus removeKey(std::size_t index);

    /// Index of the key at `input` (within kInputResolution), or NotFound.
    CurveResult<std::size_t> find(double input) const;
    /// Index of the key nearest `input`, the earlier one on a tie; NoKeys on an empty curve.
    CurveResult<std::size_t> findClosest(double input) const;

    /// Moves key `index` to `input`. Refused if another key is there or if the key would
    /// pass a neighbour (keys keep their order and indices).
    CurveStatus setInput(std::size_t index, double input);
    /// Sets the value of key `index`; its and its neighbours' computed tangents follow.
    CurveStatus setValue(std::size_t index, double value);

    // ---- tangents ----------------------------------------------------------------------

    /// Sets one tangent's type; Global resolves to the curve's global type for that side.
    /// A computed type takes its shape at once; Fixed keeps the current tangent.
    CurveStatus setTangentType(std::size_t index, Side side, TangentType type);

    /// The tangent as angle (radians, atan2(y, x)) and weight (length; 1 when unweighted).
    /// Inline: readers of every key's tangents call it twice per key.
    CurveResult<TangentAngle> tangentAngle(std::size_t index, Side side) const {
        if (index >= m_angles.size()) return checkIndex(index);
        return m_angles[index][static_cast<std::size_t>(side)];
    }

    /// Sets a tangent from its vector and makes it Fixed. On an unweighted curve only the
    /// direction counts. With the key's tangents locked the other tangent turns to the same
    /// angle, keeps its own weight and becomes Fixed too, unless it is Step or StepNext.
    /// Refused for x < 0 and for the zero vector; a vertical vector is held at kMaxSlope.
    CurveStatus setTangentVector(std::size_t index, Side side, TangentVector tangent);

    /// Sets a tangent from angle and weight, as setTangentVector does. |angle| may be at most
    /// pi/2 (steeper than kMaxSlope is held at it); the weight must be finite and positive on
    /// a weighted curve and is ignored on an unweighted one.
    CurveStatus setTangentAngle(std::size_t index, Side side, TangentAngle tangent);

    /// Locks or unlocks the two tangents of key `index` together.
    CurveStatus setTangentsLocked(std::size_t index, bool locked);
    /// Locks or unlocks the tangent weights of key `index`.
    CurveStatus setWeightsLocked(std::size_t index, bool locked);
    /// Marks key `index` as a breakdown key or not.
    CurveStatus setBreakdown(std::size_t index, bool breakdown);

    // ---- curve settings ----------------------------------------------------------------

    /// True when segments are Bezier curves with tangent weights as handle lengths.
    bool isWeighted() const { return m_weighted; }
    /// Switches between weighted and unweighted. Tangents keep their angles; on the way to
    /// weighted every tangent gets the natural weight, which keeps the shape exactly.
    void setWeighted(bool weighted);

    /// How the curve continues before its first key.
    InfinityType preInfinity() const { return m_preInfinity; }
    /// How the curve continues after its last key.
    InfinityType postInfinity() const { return m_postInfinity; }
    /// Sets the pre-infinity; refused for a value that is no InfinityType.
    CurveStatus setPreInfinity(InfinityType type);
    /// Sets the post-infinity; refused for a value that is no InfinityType.
    CurveStatus setPostInfinity(InfinityType type);

    /// The type Global stands for on `side` when keys are added.
    TangentType globalTangentType(Side side) const;
    /// Sets what Global stands for on `side`; refused for Global itself.
    CurveStatus setGlobalTangentType(Side side, TangentType type);

    // ---- evaluation --------------------------------------------------------------------

    /// The curve's value at `input`: 0 without keys, NaN for NaN input and for an infinite
    /// input on a cycling side. O(log n).
    double evaluate(double input) const;
    /// The derivative d value / d input at `input`, taken on the right side (at a key, the
    /// slope leaving it), within +-kMaxSlope; 0 without keys.
    double slope(double input) const;
    /// True when the curve has the same value at every input.
    bool isStatic() const;

  private:
    CurveStatus checkIndex(std::size_t index) const;
    Neighbourhood around(std::size_t index) const;
    TangentVector computedTangent(std::size_t index, Side side, TangentType type) const;
    TangentVector storedTangent(TangentVector tangent) const;
    void refresh(std::size_t index);
    void refreshAround(std::size_t index);
    void keepTangent(std::size_t index, Side side, TangentVector required);
    void applyTangent(std::size_t index, Side side, TangentVector tangent);
    // Every write of a key or a tangent goes through these, so that m_angles stays current.
    void insertAt(std::size_t index, const Key& key);
    void setTangent(std::size_t index, Side side, TangentVector tangent);
    TangentAngle angleOf(TangentVector tangent) const;

    std::size_t segmentIndex(double input) const;
    double valueInRange(double input) const;
    double slopeInRange(double input) const;
    double valueBeyond(Side side, double input) const;
    double slopeBeyond(Side side, double input) const;
    double endSlope(Side side) const;

    CurveResult<std::size_t> insertBetween(double input);
    CurveResult<std::size_t> insertBeyond(Side side, double input);

    std::vector<Key> m_keys;
    // Each key's in and out tangents as tangentAngle reports them: readers ask for angles far
    // more often than tangents change, so they are worked out once per write.
    std::vector<std::array<TangentAngle, 2>> m_angles;
    bool m_weighted = false;
    InfinityType m_preInfinity = InfinityType::Constant;
    InfinityType m_postInfinity = InfinityType::Constant;
    TangentType m_globalIn = TangentType::Clamped;
    TangentType m_globalOut = TangentType::Clamped;
};

}  // namespace kthost::anim
