#include <posedeform/logic/PoseWeighting.h>
#include <posedeform/logic/MatrixNN.h>

#include <algorithm>
#include <cmath>
#include <new>

namespace kt::posedeform {
namespace {

// The angle scale the deformer has always used (not pi to full precision); kept so that rigs
// keep their weights.
constexpr double kAngleScale = 3.14159;

template <typename Entries>
auto findEntry(Entries& entries, std::uint32_t index) {
    return std::lower_bound(entries.begin(), entries.end(), index,
                            [](const auto& entry, std::uint32_t key) { return entry.first < key; });
}

template <typename Entries, typename Value>
void setEntry(Entries& entries, std::uint32_t index, const Value& value) {
    if (entries.empty() || entries.back().first < index) {
        entries.emplace_back(index, value);
        return;
    }
    const auto it = findEntry(entries, index);
    if (it != entries.end() && it->first == index)
        it->second = value;
    else
        entries.emplace(it, index, value);
}

// Upper 3x3 only: directions and deltas do not translate.
Vector3 rotate(const Vector3& v, const Matrix4& m) {
    Vector3 out{};
    for (int col = 0; col < 3; ++col)
        out[col] = v[0] * m[col] + v[1] * m[4 + col] + v[2] * m[8 + col];
    return out;
}

double dot(const Vector3& a, const Vector3& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

Vector3 cross(const Vector3& a, const Vector3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

bool isZero(const Vector3& v) {
    return v[0] == 0.0 && v[1] == 0.0 && v[2] == 0.0;
}

bool isFinite(const Vector3& v) {
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

// Unsigned angle in 0 ... pi; atan2 stays accurate for nearly parallel directions.
double angleBetween(const Vector3& a, const Vector3& b) {
    const Vector3 c = cross(a, b);
    return std::atan2(std::sqrt(dot(c, c)), dot(a, b));
}

void zeroWeights(std::vector<double>& weights) {
    std::fill(weights.begin(), weights.end(), 0.0);
}

}  // namespace

Matrix4 identityMatrix() {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

Vector3 readAxisVector(int axis) {
    if (axis == 0) return {1.0, 0.0, 0.0};
    if (axis == 1) return {0.0, 1.0, 0.0};
    return {0.0, 0.0, 1.0};
}

void DriverTable::set(std::uint32_t index, const Matrix4& worldMatrix) {
    setEntry(entries_, index, worldMatrix);
}

const Matrix4& DriverTable::at(std::int64_t index) const {
    static const Matrix4 identity = identityMatrix();
    if (index < 0 || index > UINT32_MAX) return identity;
    const auto it = findEntry(entries_, static_cast<std::uint32_t>(index));
    return it != entries_.end() && it->first == index ? it->second : identity;
}

void SparseDeltas::set(std::uint32_t point, const Vector3& delta) {
    setEntry(entries_, point, delta);
}

const Vector3* SparseDeltas::find(std::uint32_t point) const {
    const auto it = findEntry(entries_, point);
    return it != entries_.end() && it->first == point ? &it->second : nullptr;
}

void normalizeWeights(std::vector<double>& weights, std::uint64_t poseCount) {
    if (poseCount < 2) return;
    double sum = 0.0;
    for (double w : weights) sum += w;
    if (!(sum > 1.0)) return;
    for (double& w : weights) w /= sum;
}

double rbfKernel(const Vector3& a, const Vector3& b, double beta) {
    if (isZero(a) || isZero(b)) return 1.0;
    const double d = angleBetween(a, b) / kAngleScale;
    const double kappa = -beta * beta;
    return std::exp(kappa * d * d);
}

bool rbfWeights(std::vector<double>& weights, const std::vector<Vector3>& recorded,
                const Vector3& current, double avgPoseSepRBF) {
    const double separation = avgPoseSepRBF / 180.0;
    const double beta = separation != 0.0 ? 1.0 / separation : 1.0;
    const auto count =
        static_cast<std::uint32_t>(std::min<std::size_t>(recorded.size(), UINT32_MAX));

    // The weights themselves use only the current direction's kernels; the kernel matrix has to
    // reduce without a zero pivot for them to be trusted.
    MatrixNN phi;
    if (weights.size() != recorded.size() || count != recorded.size() ||
        phi.resize(count) != count) {
        zeroWeights(weights);
        return false;
    }
    for (std::uint32_t i = 0; i < count; ++i)
        for (std::uint32_t j = 0; j < count; ++j)
            phi.row(i)[j] = rbfKernel(recorded[i], recorded[j], beta);
    std::vector<std::uint32_t> perm;
    bool factorized = false;
    try {
        perm.resize(count);
        factorized = phi.factorizeLU(perm.data());
    } catch (const std::bad_alloc&) {
        factorized = false;
    }
    if (!factorized) {
        zeroWeights(weights);
        return false;
    }

    double target = 0.0;
    for (double w : weights) target += w;
    target = std::min(target, 1.0);
    double sum = 0.0;
    for (std::size_t p = 0; p < weights.size(); ++p) {
        weights[p] *= rbfKernel(current, recorded[p], beta);
        if (weights[p] < 0.0) weights[p] = 0.0;
        sum += weights[p];
    }
    if (sum != 0.0)
        for (double& w : weights) w = w / sum * target;
    return true;
}

std::string rbfFactorizeWarning(const std::string& nodeName) {
    return nodeName + ": ktPoseDeformer Unable to factorize matrix for LU Decomposition.";
}

PoseEvaluation::PoseEvaluation(const std::vector<PoseTarget>& poses, DriverTable drivers,
                               const PoseSettings& settings, float envelope,
                               const Matrix4& worldToLocal)
    : poses_(poses),
      drivers_(std::move(drivers)),
      userScale_(settings.userScale),
      envelope_(envelope),
      worldToLocal_(worldToLocal) {
    weighPoses(settings);
    collectTerms(settings);
}

void PoseEvaluation::weighPoses(const PoseSettings& settings) {
    weights_.assign(poses_.size(), 0.0);
    std::vector<Vector3> recorded(poses_.size(), Vector3{});
    Vector3 current{};
    std::uint64_t poseCount = 0;
    for (std::size_t p = 0; p < poses_.size(); ++p) {
        const PoseTarget& pose = poses_[p];
        poseCount = std::max<std::uint64_t>(poseCount, std::uint64_t{pose.index} + 1);
        weights_[p] = pose.active ? pose.weight : 0.0;
        if (settings.isolate > 0)
            weights_[p] =
                std::int64_t{pose.index} == std::int64_t{settings.isolate} - 1 ? 1.0 : 0.0;
        if (pose.shares.empty()) continue;  // no direction: the kernel treats it as matching
        const PoseShare& first = pose.shares.front();
        const Vector3 axis = readAxisVector(first.readAxis);
        recorded[p] = rotate(axis, first.recordedMatrix);
        // All poses are taken to read the same driver: the last one with a share decides.
        current = rotate(axis, drivers_.at(first.driverIndex));
    }
    if (settings.isolate != 0) return;
    if (settings.blendMode == kNormalize) normalizeWeights(weights_, poseCount);
    if (settings.blendMode == kRbfLuFactorize && poseCount >= 2)
        factorizeFailed_ = !rbfWeights(weights_, recorded, current, settings.avgPoseSepRBF);
}

void PoseEvaluation::collectTerms(const PoseSettings& settings) {
    for (std::size_t p = 0; p < poses_.size(); ++p) {
        if (weights_[p] == 0.0) continue;
        for (const PoseShare& share : poses_[p].shares) {
            if (share.strength == 0.0 || share.driverIndex < 0 || share.deltas.size() == 0)
                continue;
            Matrix4 toWorld = identityMatrix();
            if (settings.deformSpace == kJointSpace)
                toWorld = drivers_.at(share.driverIndex);
            else if (settings.deformSpace == kPoseSpace)
                toWorld = share.recordedMatrix;
            terms_.push_back({&share.deltas, deltaToObject(toWorld, share.strength * weights_[p])});
        }
    }
}

// Rotation into world space, the user scale per world axis, the term's factor and the way back
// into object space, in one matrix: every delta then costs one 3x3 product. Moving a point in
// world space and mapping it back is the same as moving it by the mapped displacement, since
// the way back is the inverse of the way there.
Matrix4 PoseEvaluation::deltaToObject(const Matrix4& toWorld, double factor) const {
    Matrix4 scaled{};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            scaled[row * 4 + col] = toWorld[row * 4 + col] * userScale_[col] * factor;
    Matrix4 m{};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            for (int k = 0; k < 3; ++k) m[row * 4 + col] += scaled[row * 4 + k] * worldToLocal_[k * 4 + col];
    return m;
}

bool PoseEvaluation::leavesGeometryUnchanged() const {
    return !(envelope_ > 0.0f) || drivers_.empty() || poses_.empty();
}

void PoseEvaluation::sumOffsets(std::size_t pointCount, std::vector<Vector3>& offsets) const {
    offsets.assign(pointCount, Vector3{});
    for (const ShareTerm& term : terms_)
        for (const auto& [point, stored] : term.deltas->entries()) {
            if (point >= pointCount) break;  // ascending: no later point is deformed either
            const Vector3 delta = rotate(stored, term.toObject);
            for (int axis = 0; axis < 3; ++axis) offsets[point][axis] += delta[axis];
        }
}

void PoseEvaluation::deformPoints(PointBatch& batch) const {
    const std::size_t count =
        std::min({batch.indices.size(), batch.positions.size(), batch.weights.size()});
    std::size_t pointCount = 0;
    for (std::size_t k = 0; k < count; ++k)
        pointCount = std::max<std::size_t>(pointCount, batch.indices[k] + std::size_t{1});
    std::vector<Vector3>& offsets = batch.offsets;
    sumOffsets(pointCount, offsets);
    for (std::size_t k = 0; k < count; ++k) {
        const float pointWeight = batch.weights[k];
        if (!(pointWeight > 0.0f)) continue;
        Vector3& point = batch.positions[k];
        const Vector3& offset = offsets[batch.indices[k]];
        // The product is taken in single precision, as the per-point weight and envelope are
        // floats. Blending (1 - f) p + f (p + offset) is p + f offset.
        const double f = static_cast<double>(pointWeight * envelope_);
        Vector3 result{};
        for (int axis = 0; axis < 3; ++axis) result[axis] = point[axis] + f * offset[axis];
        if (isFinite(result)) point = result;
    }
}

}  // namespace kt::posedeform
