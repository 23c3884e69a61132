// Pose reader weighting: how close a live transform is to a stored pose, as one shaped weight.
// Host-free: matrices are plain row-major arrays in the row-vector convention (p' = p x M,
// translation in the last row), and the shaping curve is a lookup the node passes in, so the
// node itself only gathers its inputs and stores the result.
#pragma once

#include <array>
#include <functional>
#include <string>

namespace kt::posereader {

/// Row-major 4x4 matrix: element (row, col) at [row * 4 + col], translation in the last row.
using Matrix4 = std::array<double, 16>;

/// The identity matrix.
Matrix4 identityMatrix();

/// The axis the cone is measured about; stored values outside these skip rotate and twist.
enum class ReadAxis : short { X = 0, Y = 1, Z = 2 };

/// The shaping applied last; stored values outside these leave the weight unshaped.
enum class InterpMode : short { Linear = 0, SmoothStep = 1, Gaussian = 2, AnimCurve = 3 };

/// A falloff band: full weight at or below `min`, none at or above `max`, linear between.
struct Range {
    double min;
    double max;
};

/// The node's settings; the defaults are those of a new node. Each allow value says how much
/// its measurement is ignored: 0 applies it fully, 1 ignores it.
struct PoseReaderSettings {
    ReadAxis readAxis = ReadAxis::Y;
    InterpMode interpMode = InterpMode::SmoothStep;
    double allowRotate = 0.0;
    Range angle{0.0, 180.0};  // degrees between the live and the pose read axis
    double allowTwist = 1.0;
    Range twist{0.0, 180.0};  // degrees between the live and the pose secondary axis
    double allowTranslate = 1.0;
    Range translate{0.0, 1.0};  // distance of the live origin, in the pose's local space
};

/// Maps a curve input to the curve's output; empty when no usable animCurveUU is attached.
using CurveLookup = std::function<double(double)>;

struct PoseWeight {
    double weight = 0.0;
    /// AnimCurve mode was asked for without a usable curve; the weight is left unshaped and
    /// the node is expected to warn (see curveMissingWarning).
    bool curveMissing = false;
};

/// The weight of `live` against `pose` (both world matrices). `curve` is called at most once,
/// with 1 - W, and only in AnimCurve mode; its result is passed on unclamped. A pose matrix
/// that cannot be inverted, or any non-finite input, counts as no match (W = 0 before shaping).
PoseWeight poseReaderWeight(const Matrix4& live, const Matrix4& pose,
                            const PoseReaderSettings& settings, const CurveLookup& curve);

/// True when the node state leaves outWeight as it is (the has-no-effect state, 1).
bool keepsLastWeight(short nodeState);

/// The warning shown on every evaluation in AnimCurve mode without a usable curve.
std::string curveMissingWarning(const std::string& nodeName);

}  // namespace kt::posereader
