// Pose-space deformation arithmetic: the weight of every pose target (its own weight, isolate,
// then additive, normalised or RBF blending) and the displacement of one point by the weighted,
// driver-rotated pose deltas. Host-free: matrices are row-major arrays in the row-vector
// convention (p' = p x M, translation in the last row), and the deformer gathers its attribute
// values into the plain structs below, evaluates once per deform and writes each point back.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kt::posedeform {

using Vector3 = std::array<double, 3>;
/// Row-major 4x4 matrix: element (row, col) at [row * 4 + col].
using Matrix4 = std::array<double, 16>;

/// The identity matrix.
Matrix4 identityMatrix();

/// The blend modes by their stored values; other values leave the weights as they are.
enum BlendMode : int { kAdditive = 0, kNormalize = 1, kRbfLuFactorize = 2 };
/// The delta spaces by their stored values; other values apply deltas unrotated.
enum DeformSpace : int { kJointSpace = 0, kPoseSpace = 1 };

/// The unit vector of a read axis: 0 is X, 1 is Y, anything else Z.
Vector3 readAxisVector(int axis);

/// Driver world matrices by their sparse logical index; only present drivers take memory.
class DriverTable {
  public:
    /// Sets (or replaces) the matrix of driver `index`.
    void set(std::uint32_t index, const Matrix4& worldMatrix);
    /// The matrix of driver `index`; identity for an index with no driver, negative or beyond
    /// the largest one, as an unconnected element reads.
    const Matrix4& at(std::int64_t index) const;
    bool empty() const { return entries_.empty(); }

  private:
    std::vector<std::pair<std::uint32_t, Matrix4>> entries_;  // ascending index
};

/// One share's displacements by point index; only points that have one take memory.
class SparseDeltas {
  public:
    /// Sets (or replaces) the delta of point `point`. Ascending order is the fast path.
    void set(std::uint32_t point, const Vector3& delta);
    /// The delta of point `point`, or null when it has none.
    const Vector3* find(std::uint32_t point) const;
    std::size_t size() const { return entries_.size(); }
    /// Every (point, delta), in ascending point order.
    const std::vector<std::pair<std::uint32_t, Vector3>>& entries() const { return entries_; }

  private:
    std::vector<std::pair<std::uint32_t, Vector3>> entries_;  // ascending point index
};

/// One driver's share of a pose.
struct PoseShare {
    double strength = 0.0;                      // multiplies every delta; 0 skips the share
    std::int32_t driverIndex = -1;              // driver table index; negative is unassigned
    Matrix4 recordedMatrix = identityMatrix();  // the driver's world matrix at the pose
    int readAxis = 1;                           // the driver axis whose direction is the pose's
    SparseDeltas deltas;                        // in the driver's local frame
};

/// One pose target, as the deformer's pose array holds it.
struct PoseTarget {
    std::uint32_t index = 0;  // logical index in the pose array
    double weight = 0.0;
    bool active = true;             // false forces the weight to 0
    std::vector<PoseShare> shares;  // storage order; the first gives the pose's direction
};

struct PoseSettings {
    int blendMode = kRbfLuFactorize;
    int deformSpace = kJointSpace;
    std::int32_t isolate = 0;          // k > 0 plays the pose with logical index k - 1 alone
    double avgPoseSepRBF = 45.0;       // degrees at which the RBF kernel falls to 1/e
    Vector3 userScale{1.0, 1.0, 1.0};  // applied per world axis to every rotated delta
};

/// Scales every weight down to sum 1 when there are at least two pose slots (`poseCount`,
/// one more than the largest logical index) and the weights sum to more than 1.
void normalizeWeights(std::vector<double>& weights, std::uint64_t poseCount);

/// The RBF kernel exp(-beta^2 d^2), d being the unsigned angle between the directions divided
/// by 3.14159. A zero direction has no orientation to fall off from: the kernel is then 1.
double rbfKernel(const Vector3& a, const Vector3& b, double beta);

/// Reweights by the kernel between `current` and each recorded direction (parallel to the
/// weights), rescaled to the input sum capped at 1; negative results clip to 0. The kernel
/// matrix of the recorded directions must factorise (MatrixNN::factorizeLU); when it does not,
/// its storage cannot be had or the lists differ in length, every weight becomes 0 and the
/// result is false.
bool rbfWeights(std::vector<double>& weights, const std::vector<Vector3>& recorded,
                const Vector3& current, double avgPoseSepRBF);

/// The warning the deformer shows when the RBF kernel matrix cannot be factorised.
std::string rbfFactorizeWarning(const std::string& nodeName);

/// The points one deform moves, in iteration order: parallel arrays of each point's index in
/// its geometry, its object-space position and its per-point weight (the shortest decides).
struct PointBatch {
    std::vector<std::uint32_t> indices;
    std::vector<Vector3> positions;
    std::vector<float> weights;
    /// Working storage of deformPoints, kept with the batch so that a caller reusing the batch
    /// reuses its memory too.
    std::vector<Vector3> offsets;
};

/// One deformer evaluation: the pose weights, worked out once, and the displacement of points.
class PoseEvaluation {
  public:
    /// Weighs the poses (given in storage order) against the drivers. `worldToLocal` is the
    /// inverse of the deformed geometry's world matrix: world displacements are mapped back
    /// through it. `envelope` scales every point's movement. The poses are read, not copied:
    /// they must outlive the evaluation.
    PoseEvaluation(const std::vector<PoseTarget>& poses, DriverTable drivers,
                   const PoseSettings& settings, float envelope, const Matrix4& worldToLocal);
    PoseEvaluation(std::vector<PoseTarget>&& poses, DriverTable, const PoseSettings&, float,
                   const Matrix4&) = delete;
    PoseEvaluation(const PoseEvaluation&) = delete;
    PoseEvaluation& operator=(const PoseEvaluation&) = delete;

    /// True when no point can move: envelope not above 0, no driver or no pose.
    bool leavesGeometryUnchanged() const;
    /// True when RBF blending failed to factorise; every weight is then 0 and the deformer warns.
    bool factorizeFailed() const { return factorizeFailed_; }
    /// The final weight of each pose, parallel to the poses given.
    const std::vector<double>& weights() const { return weights_; }

    /// Moves every point of `batch` to its new object-space position. A point stays where it
    /// is when its weight is not above 0 or its result would not be finite: never NaN or
    /// infinite otherwise. Working memory follows the largest point index, which the
    /// geometry's own size bounds.
    void deformPoints(PointBatch& batch) const;

  private:
    struct ShareTerm {
        const SparseDeltas* deltas;
        Matrix4 toObject;  // a stored delta to its object-space displacement, scales included
    };

    void weighPoses(const PoseSettings& settings);
    void collectTerms(const PoseSettings& settings);
    Matrix4 deltaToObject(const Matrix4& toWorld, double factor) const;
    /// Every point's summed object-space displacement, for points [0, pointCount): one pass
    /// over the sparse deltas rather than one lookup per point and pose.
    void sumOffsets(std::size_t pointCount, std::vector<Vector3>& offsets) const;

    const std::vector<PoseTarget>& poses_;
    DriverTable drivers_;
    Vector3 userScale_;
    float envelope_;
    Matrix4 worldToLocal_;
    std::vector<double> weights_;
    std::vector<ShareTerm> terms_;
    bool factorizeFailed_ = false;
};

}  // namespace kt::posedeform
