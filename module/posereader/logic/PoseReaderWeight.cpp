/*
 * Scores how well one world matrix matches another. The live matrix is first brought into the
 * pose's space; the turn of the read axis, the turn of a second axis and the distance of the
 * origin are then measured there, and each passes through a falloff band that scales the running
 * weight down. The product is shaped last. A transform that cannot be formed travels as an empty
 * optional and becomes weight 0 before the shaping. No state is kept between calls.
 */
#include <posereader/logic/PoseReaderWeight.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace kt::posereader {
namespace {

// The factor the node has always used (not 180/pi); kept so existing rigs keep their weights.
constexpr double kDegreesPerRadian = 57.295828;
// How far below its upper bound an inverted or empty band's lower bound is moved.
constexpr double kRangeRepair = 0.001;
constexpr short kHasNoEffectState = 1;

using Vector3 = std::array<double, 3>;

double& at(Matrix4& m, int row, int col) {
    return m[row * 4 + col];
}
double at(const Matrix4& m, int row, int col) {
    return m[row * 4 + col];
}

// With row vectors the left factor applies first, so multiply(live, poseInverse) goes from live
// space to world and then into the pose's space.
Matrix4 multiply(const Matrix4& a, const Matrix4& b) {
    // Must start at zero, because the inner loop accumulates with +=.
    Matrix4 product{};
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            for (int k = 0; k < 4; ++k) at(product, row, col) += at(a, row, k) * at(b, k, col);
    return product;
}

// Gauss-Jordan elimination with partial pivoting; empty when a pivot is exactly zero.
std::optional<Matrix4> inverse(Matrix4 m) {
    // Receives the same row operations as m, so once m is reduced to the identity this holds the
    // inverse.
    Matrix4 inv = identityMatrix();
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int row = col + 1; row < 4; ++row)
            if (std::abs(at(m, row, col)) > std::abs(at(m, pivot, col))) pivot = row;
        // Only an exact zero stops the elimination. A nearly singular matrix goes on, and if its
        // inverse comes out non-finite, so does the product, which liveInPoseSpace rejects.
        if (at(m, pivot, col) == 0.0) return std::nullopt;
        for (int k = 0; k < 4; ++k) {
            std::swap(at(m, col, k), at(m, pivot, k));
            std::swap(at(inv, col, k), at(inv, pivot, k));
        }
        // Taken before the loop, which overwrites the pivot itself; factor below is copied for the
        // same reason.
        const double scale = 1.0 / at(m, col, col);
        for (int k = 0; k < 4; ++k) {
            at(m, col, k) *= scale;
            at(inv, col, k) *= scale;
        }
        for (int row = 0; row < 4; ++row) {
            const double factor = at(m, row, col);
            if (row == col || factor == 0.0) continue;
            for (int k = 0; k < 4; ++k) {
                at(m, row, k) -= factor * at(m, col, k);
                at(inv, row, k) -= factor * at(inv, col, k);
            }
        }
    }
    return inv;
}

bool isFinite(const Matrix4& m) {
    return std::all_of(m.begin(), m.end(), [](double v) { return std::isfinite(v); });
}

// The live transform in the pose's local space; empty when that cannot be formed.
std::optional<Matrix4> liveInPoseSpace(const Matrix4& live, const Matrix4& pose) {
    const std::optional<Matrix4> poseInverse = inverse(pose);
    if (!poseInverse) return std::nullopt;
    // With no rotation, a live origin at x = 3 and a pose origin at x = 1 leave 2 in the
    // translation row.
    Matrix4 relative = multiply(live, *poseInverse);
    if (!isFinite(relative)) return std::nullopt;
    return relative;
}

// Degrees through which a unit axis turns under m's upper 3x3. A collapsed axis stays the
// zero vector when normalised, as the host's vectors do, and so reads as 90 degrees.
double axisTurnDegrees(const Matrix4& m, int axis) {
    // Row `axis` is the image of that unit axis, so its own component divided by the length is the
    // cosine of the turn.
    const Vector3 turned{at(m, axis, 0), at(m, axis, 1), at(m, axis, 2)};
    const double length =
        std::sqrt(turned[0] * turned[0] + turned[1] * turned[1] + turned[2] * turned[2]);
    const double d = length > 0.0 ? turned[axis] / length : 0.0;
    // Rounding can carry d just past 1 or -1, where acos gives NaN; these exits also make the end
    // values exactly 0 and 180.
    if (d >= 1.0) return 0.0;
    if (d <= -1.0) return 180.0;
    return std::acos(d) * kDegreesPerRadian;
}

// Keeps falloff from dividing by zero or by a negative width. A band of 40 to 30 becomes 29.999 to
// 30, which is nearly a step at the upper bound.
Range repaired(Range band) {
    if (band.min >= band.max) band.min = band.max - kRangeRepair;
    return band;
}

// In a band of 0 to 180, x = 45 gives 1 - 45/180 = 0.75.
double falloff(double x, Range band) {
    if (x >= band.max) return 0.0;
    if (x <= band.min) return 1.0;
    return 1.0 - (x - band.min) / (band.max - band.min);
}

// Scales the weight by a factor, letting `allow` of the weight through unchanged.
double attenuate(double weight, double factor, double allow) {
    // For weight 1, factor 0.5 and allow 0.25 this is 0.375 + 0.25 = 0.625.
    return factor * weight * (1.0 - allow) + weight * allow;
}

struct Axes {
    int read;
    int twist;
};

// The twist axis has to differ from the read axis, since a turn about the read axis leaves that
// axis where it is. Y serves for X, and X serves for Y and Z.
std::optional<Axes> axesFor(ReadAxis readAxis) {
    switch (readAxis) {
        case ReadAxis::X:
            return Axes{0, 1};
        case ReadAxis::Y:
            return Axes{1, 0};
        case ReadAxis::Z:
            return Axes{2, 0};
    }
    return std::nullopt;
}

// Each measurement scales what the one before left. An unknown read axis skips rotate and twist,
// yet the distance still counts.
double unshapedWeight(const Matrix4& m, const PoseReaderSettings& s) {
    double weight = 1.0;
    if (const std::optional<Axes> axes = axesFor(s.readAxis)) {
        weight = attenuate(weight, falloff(axisTurnDegrees(m, axes->read), repaired(s.angle)),
                           s.allowRotate);
        if (s.allowTwist != 1.0)
            weight = attenuate(weight, falloff(axisTurnDegrees(m, axes->twist), repaired(s.twist)),
                               s.allowTwist);
    }
    // At allow 1 the weight would pass through unchanged, so the distance need not be measured.
    if (s.allowTranslate != 1.0) {
        const double distance = std::sqrt(at(m, 3, 0) * at(m, 3, 0) + at(m, 3, 1) * at(m, 3, 1) +
                                          at(m, 3, 2) * at(m, 3, 2));
        weight = attenuate(weight, falloff(distance, repaired(s.translate)), s.allowTranslate);
    }
    return weight;
}

// For w = 0.75 SmoothStep gives 0.5625 * 1.5 = 0.84375. Gaussian tops out at 1 - exp(-5), about
// 0.993, even for a full match.
PoseWeight shaped(double w, InterpMode mode, const CurveLookup& curve) {
    switch (mode) {
        case InterpMode::Linear:
            return {w, false};
        case InterpMode::SmoothStep:
            return {w * w * (3.0 - 2.0 * w), false};
        case InterpMode::Gaussian:
            return {1.0 - std::exp(-5.0 * w * w), false};
        case InterpMode::AnimCurve:
            // Calling an empty std::function throws, so a missing curve is reported through the
            // flag instead.
            if (!curve) return {w, true};
            return {curve(1.0 - w), false};
    }
    // Reached by stored modes outside the enum.
    return {w, false};
}

}  // namespace

Matrix4 identityMatrix() {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

PoseWeight poseReaderWeight(const Matrix4& live, const Matrix4& pose,
                            const PoseReaderSettings& settings, const CurveLookup& curve) {
    const std::optional<Matrix4> relative = liveInPoseSpace(live, pose);
    // The 0 of a failed match is still shaped: in AnimCurve mode the curve is then read at 1 and
    // may return something other than 0.
    const double weight = relative ? unshapedWeight(*relative, settings) : 0.0;
    return shaped(weight, settings.interpMode, curve);
}

bool keepsLastWeight(short nodeState) {
    return nodeState == kHasNoEffectState;
}

std::string curveMissingWarning(const std::string& nodeName) {
    return nodeName +
           ": You must connect an animCurveUU node into the msgAnimCurve attribute to use "
           "animCurve interpolation features.";
}

}  // namespace kt::posereader
