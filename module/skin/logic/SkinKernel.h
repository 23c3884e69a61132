// Linear blend skinning for the skin cluster deformer, free of the host. The node reads its
// bind data and weights once into a SkinBinding (rebuilt only when the user marks them
// dirty), turns the influences' current matrices into skin matrices on every evaluation, and
// hands disjoint point ranges from partitionTasks to its thread pool, each running skinRange.
//
// Influences are addressed by the logical indices of the node's array attributes. The binding
// maps the indices that occur to dense slots, so memory follows the number of influences in
// use, never the size of the largest index. An index with no bindPreMatrix element reads that
// matrix as the identity, as an unset matrix attribute does; an influence with no current
// matrix element likewise reads its current matrix as the identity.
#pragma once

#include "skin/logic/Matrix4.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace kt::skin {

/// Weights at or below this are dropped when the binding is built.
constexpr double kMinimumWeight = 0.001;

/// One element of a matrix array attribute: its logical index and its value.
struct IndexedMatrix {
    unsigned index = 0;
    Matrix4 matrix = Matrix4::identity();
};

/// Points stored as x, y, z doubles, `stride` doubles apart (3 for packed triples, 4 for the
/// x, y, z, w rows of the package's bulk point accessors).
struct ConstPointView {
    const double* data = nullptr;
    std::size_t count = 0;
    std::size_t stride = 3;
};
struct PointView {
    double* data = nullptr;
    std::size_t count = 0;
    std::size_t stride = 3;
};

struct SkinPass;

/// The bind tables: pre-bind matrices (bind geometry matrix × bindPreMatrix) per influence
/// slot and each point's kept weights, in the order they were read, not normalised.
class SkinBinding {
  public:
    /// Number of points that have a weight list.
    std::size_t pointCount() const { return offsets_.size() - 1; }
    /// Number of influence slots; skin matrix tables have this many entries.
    std::size_t influenceCount() const { return influenceIndices_.size(); }
    /// Logical influence index of each slot, ascending.
    const std::vector<unsigned>& influenceIndices() const { return influenceIndices_; }
    const Matrix4& inverseBindGeometryMatrix() const { return inverseGeom_; }

    /// Fills `skin` with the matrix skinRange blends for every slot: pre-bind × current
    /// matrix × the linear part of the inverse bind geometry matrix. Current matrices of
    /// influences no slot refers to are ignored; a later element with the same index wins.
    void skinMatrices(const std::vector<IndexedMatrix>& current, std::vector<Matrix4>& skin) const;

  private:
    friend class SkinBindingBuilder;
    friend void skinRange(const SkinPass& pass, std::size_t begin, std::size_t end);

    std::vector<unsigned> influenceIndices_;
    std::vector<Matrix4> preBind_;
    Matrix4 inverseGeom_ = Matrix4::identity();
    std::vector<std::uint32_t> offsets_{0};  // point i's weights are [offsets_[i], offsets_[i+1])
    std::vector<std::uint32_t> slots_;
    std::vector<double> weights_;
};

/// Collects bind data in the order the node reads it, then builds a SkinBinding.
class SkinBindingBuilder {
  public:
    /// `geomMatrix` is the geometry's world matrix at bind time.
    explicit SkinBindingBuilder(const Matrix4& geomMatrix);

    /// Records influence `influence`'s bindPreMatrix; a later call for the same index wins.
    void addBindPreMatrix(unsigned influence, const Matrix4& bindPreMatrix);
    /// Starts the weight list of the next point; points are numbered in call order.
    void beginPoint();
    /// Adds a weight to the current point (starting point 0 if none was begun). Only finite
    /// weights above kMinimumWeight are kept.
    void addWeight(unsigned influence, double weight);

    /// The binding, leaving the builder empty, or nothing with `error` set (and the data
    /// kept) when the bind geometry matrix cannot be inverted or the weights overflow.
    std::optional<SkinBinding> build(std::string& error);

  private:
    std::uint32_t provisionalSlot(unsigned influence);

    Matrix4 geom_;
    std::unordered_map<unsigned, std::uint32_t> slotOf_;
    std::vector<unsigned> slotIndex_;           // provisional slot -> logical index
    std::vector<std::optional<Matrix4>> bind_;  // provisional slot -> bindPreMatrix if given
    std::vector<std::uint32_t> offsets_{0};
    std::vector<std::uint32_t> slots_;
    std::vector<double> weights_;
    bool overflow_ = false;
};

/// What one evaluation skins: the envelope, the binding, its skin matrices (one per slot,
/// from SkinBinding::skinMatrices) and the input and output positions, in object space.
struct SkinPass {
    float envelope = 1.0f;
    const SkinBinding* binding = nullptr;
    const Matrix4* skinMatrices = nullptr;
    ConstPointView input;
    PointView output;
};

/// True when the envelope leaves the geometry untouched (exactly 0), so no pass runs.
inline bool envelopeSkipsDeformation(float envelope) {
    return envelope == 0.0f;
}

/// Skins the points of [begin, end) that lie below both point counts of the pass, writing
/// only their x, y, z outputs, so disjoint ranges may run concurrently. A point p gets
/// (Σ w · (p × S_k)) × inverse bind geometry matrix over its kept weights, S_k being the
/// pre-bind × current matrix of influence k, blended towards
/// its input by an envelope below 1 (an envelope above 1 does not extrapolate). A point with
/// an empty weight list goes to (0, 0, 0) × inverse bind geometry matrix; a point beyond the
/// binding's weight lists keeps its input position.
void skinRange(const SkinPass& pass, std::size_t begin, std::size_t end);

/// A task's point range [begin, end).
struct TaskRange {
    std::size_t begin = 0;
    std::size_t end = 0;
};

/// The point ranges of `numTasks` tasks over `pointCount` points: chunk = N / T rounded up in
/// single precision, task t covers [t·chunk, (t+1)·chunk), the last one ends at N. Tasks that
/// would start at or past N have nothing to do and are left out; a count below 1 counts as 1.
std::vector<TaskRange> partitionTasks(std::size_t pointCount, int numTasks);

/// Caches the partition across evaluations, recomputing it when the point count or the task
/// count changes, so the ranges always cover exactly the current points.
class SkinTaskPlan {
  public:
    /// The ranges for these counts.
    const std::vector<TaskRange>& ranges(std::size_t pointCount, int numTasks);

  private:
    bool built_ = false;
    std::size_t pointCount_ = 0;
    int numTasks_ = 0;
    std::vector<TaskRange> ranges_;
};

}  // namespace kt::skin
