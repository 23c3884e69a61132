// What the trail geometry reads, as small interfaces the shape implements over the host: one
// animation curve per channel and a reader of the animated transform's matrices at a time.
// Times are frames of the unit the shape samples in (its UI time unit); curve values are in
// internal units (centimetres, radians).
#pragma once

#include <trail/logic/TrailMath.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace kt::trail {

/// The two tangents of one key as the curve reports them: angle in radians and weight.
struct KeyTangents {
    double inAngle = 0.0;
    double inWeight = 1.0;
    double outAngle = 0.0;
    double outWeight = 1.0;
};

/// One key as the trail reads it: its time and its tangents.
struct CurveKey {
    double time = 0.0;
    KeyTangents tangents;
};

/// One animation curve. Where the shape has no curve for a channel it passes none (a null
/// pointer), which reads as 0 everywhere and has no keys.
class TrailCurve {
  public:
    virtual ~TrailCurve() = default;
    /// Appends the curve's keys in ascending time.
    virtual void appendKeys(std::vector<CurveKey>& keys) const = 0;
    /// The curve's value at `frame`. Called with mostly ascending frames, so an
    /// implementation may keep its place between calls.
    virtual double evaluate(double frame) = 0;
    /// The values at `count` ascending frames; override where a batch is cheaper.
    virtual void evaluate(const double* frames, std::size_t count, double* values) {
        for (std::size_t i = 0; i < count; ++i) values[i] = evaluate(frames[i]);
    }
    /// The tangents of the key exactly at `frame`; nothing when no key is there.
    virtual std::optional<KeyTangents> tangentsAt(double frame) const = 0;
    /// Adds a key at `frame` with `value` and the curve's global tangent types.
    virtual void addKey(double frame, double value) = 0;
};

/// A curve the trail also edits: moving keys and handles rewrites values and tangents,
/// deleting keys removes them. Every edit addresses the key exactly at a frame.
class EditableTrailCurve : public TrailCurve {
  public:
    /// The value of the key exactly at `frame`; nothing when no key is there.
    virtual std::optional<double> keyValueAt(double frame) const = 0;
    /// Sets the value of the key exactly at `frame`; nothing happens without one.
    virtual void setKeyValue(double frame, double value) = 0;
    /// Sets one tangent (angle in radians, weight as tangentsAt reports it) of the key
    /// exactly at `frame`; nothing happens without one.
    virtual void setTangent(double frame, bool inTangent, double angle, double weight) = 0;
    /// Removes the key exactly at `frame`; false when there is none.
    virtual bool removeKey(double frame) = 0;
};

/// The animated transform's matrix inputs.
enum class MatrixInput { World, ParentInverse, Parent };

/// The value of a matrix input at a frame (through the graph at that time); the identity
/// where the input cannot be read. An empty reader reads the identity everywhere.
using MatrixReader = std::function<Matrix4(MatrixInput input, double frame)>;

}  // namespace kt::trail
