#include "skin/logic/SkinKernel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <utility>

namespace kt::skin {

void SkinBinding::skinMatrices(const std::vector<IndexedMatrix>& current,
                               std::vector<Matrix4>& skin) const {
    // The inverse bind geometry matrix distributes over the weighted sum, so its linear part
    // is applied here, once per influence, and only its translation is left per point.
    Matrix4 linear = inverseGeom_;
    linear.m[3][0] = linear.m[3][1] = linear.m[3][2] = 0.0;
    skin.resize(preBind_.size());
    for (std::size_t s = 0; s < preBind_.size(); ++s) skin[s] = preBind_[s] * linear;
    for (const IndexedMatrix& element : current) {
        const auto slot =
            std::lower_bound(influenceIndices_.begin(), influenceIndices_.end(), element.index);
        if (slot == influenceIndices_.end() || *slot != element.index) continue;
        const auto s = static_cast<std::size_t>(slot - influenceIndices_.begin());
        skin[s] = preBind_[s] * element.matrix * linear;
    }
}

SkinBindingBuilder::SkinBindingBuilder(const Matrix4& geomMatrix) : geom_(geomMatrix) {}

std::uint32_t SkinBindingBuilder::provisionalSlot(unsigned influence) {
    const auto [it, added] =
        slotOf_.try_emplace(influence, static_cast<std::uint32_t>(slotIndex_.size()));
    if (added) {
        slotIndex_.push_back(influence);
        bind_.emplace_back();
    }
    return it->second;
}

void SkinBindingBuilder::addBindPreMatrix(unsigned influence, const Matrix4& bindPreMatrix) {
    bind_[provisionalSlot(influence)] = bindPreMatrix;
}

void SkinBindingBuilder::beginPoint() {
    offsets_.push_back(offsets_.back());
}

void SkinBindingBuilder::addWeight(unsigned influence, double weight) {
    if (!(weight > kMinimumWeight) || !std::isfinite(weight)) return;
    if (weights_.size() >= std::numeric_limits<std::uint32_t>::max()) {
        overflow_ = true;
        return;
    }
    if (offsets_.size() == 1) beginPoint();
    slots_.push_back(provisionalSlot(influence));
    weights_.push_back(weight);
    ++offsets_.back();
}

std::optional<SkinBinding> SkinBindingBuilder::build(std::string& error) {
    const std::optional<Matrix4> inverseGeom = inverse(geom_);
    if (!inverseGeom) {
        error = "the bind geometry matrix cannot be inverted";
        return std::nullopt;
    }
    if (overflow_) {
        error = "more weights than the weight table can hold";
        return std::nullopt;
    }
    // Slots in ascending logical index, so lookups by index can bisect.
    std::vector<std::uint32_t> byIndex(slotIndex_.size());
    std::iota(byIndex.begin(), byIndex.end(), 0u);
    std::sort(byIndex.begin(), byIndex.end(),
              [&](std::uint32_t a, std::uint32_t b) { return slotIndex_[a] < slotIndex_[b]; });
    std::vector<std::uint32_t> finalSlot(slotIndex_.size());
    SkinBinding binding;
    binding.influenceIndices_.reserve(byIndex.size());
    binding.preBind_.reserve(byIndex.size());
    for (std::uint32_t s = 0; s < byIndex.size(); ++s) {
        const std::uint32_t provisional = byIndex[s];
        finalSlot[provisional] = s;
        binding.influenceIndices_.push_back(slotIndex_[provisional]);
        binding.preBind_.push_back(geom_ * bind_[provisional].value_or(Matrix4::identity()));
    }
    binding.inverseGeom_ = *inverseGeom;
    if (slotIndex_.size() > std::numeric_limits<std::uint32_t>::max() / sizeof(Matrix4)) {
        error = "more influences than the weight table can address";
        return std::nullopt;
    }
    // Kept as byte offsets into a skin matrix table, which the skinning loop adds as they are.
    for (std::uint32_t& slot : slots_)
        slot = static_cast<std::uint32_t>(finalSlot[slot] * sizeof(Matrix4));
    binding.offsets_ = std::move(offsets_);
    binding.slots_ = std::move(slots_);
    binding.weights_ = std::move(weights_);
    *this = SkinBindingBuilder(geom_);
    return binding;
}

namespace {

// The skinning loop works on whole matrix rows: x, y, z and an unused fourth lane. Where the
// compiler can, it also builds an AVX2 copy chosen at run time. Neither copy contracts to
// fused multiply-adds, so both give the same bits.
//
// (Σ w · (p × S_k)) × G⁻¹ is evaluated as t + Σ w · (p × S_k × L), where L is the linear part
// of G⁻¹ (already in the skin matrices) and t its translation: the same sum, without a
// matrix product per point.
//
// The run-time choice is made while the program is relocated, before a thread sanitizer's
// runtime is up, so sanitized builds keep the single portable copy.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KT_SKIN_THREAD_SANITIZER
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define KT_SKIN_THREAD_SANITIZER
#endif
#if defined(__GNUC__) && defined(__x86_64__) && defined(__ELF__) && \
    !defined(KT_SKIN_THREAD_SANITIZER)
#define KT_SKIN_TARGET_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define KT_SKIN_TARGET_CLONES
#endif

typedef double Row __attribute__((vector_size(32)));
// For reading rows in place: unaligned, and allowed to alias the matrices' doubles.
typedef double RowInMemory __attribute__((vector_size(32), aligned(8), may_alias));

struct WeightedPoints {
    const double* in;
    std::size_t inStride;
    double* out;
    std::size_t outStride;
    const std::uint32_t* offsets;
    const std::uint32_t* slots;
    const double* weights;
    const Matrix4* skin;
    const Matrix4* inverseGeom;
    bool blend;
    double envelope;
};

// Adds one weighted term w · (p × S) to the sum, S at byte offset `slot` of the skin matrices.
__attribute__((always_inline)) inline void addTerm(Row& sum, const char* skin, std::uint32_t slot,
                                                   double weight, double px, double py, double pz) {
    const RowInMemory* s = reinterpret_cast<const RowInMemory*>(skin + slot);
    sum += weight * (px * s[0] + py * s[1] + pz * s[2] + s[3]);
}

// The loop for one envelope case. It is bound by how fast instructions issue rather than by
// arithmetic, so it spends few on bookkeeping: every table sits in a local so that it stays in
// a register across the output stores, the weight cursor runs on from point to point, and
// terms come two at a time (still added in order).
template <bool Blend>
__attribute__((always_inline)) inline void skinWeightedLoop(const WeightedPoints& a,
                                                            std::size_t begin, std::size_t end) {
    const std::uint32_t* const offsets = a.offsets;
    const std::uint32_t* const slots = a.slots;
    const double* const weights = a.weights;
    const char* const skin = reinterpret_cast<const char*>(a.skin);
    const std::size_t inStride = a.inStride, outStride = a.outStride;
    const double envelope = a.envelope;
    const Row translation = {a.inverseGeom->m[3][0], a.inverseGeom->m[3][1], a.inverseGeom->m[3][2],
                             0.0};
    const double* p = a.in + begin * inStride;
    double* out = a.out + begin * outStride;
    std::uint32_t j = offsets[begin];
    for (std::size_t i = begin; i < end; ++i, p += inStride, out += outStride) {
        const double px = p[0], py = p[1], pz = p[2];
        Row o = translation;
        const std::uint32_t last = offsets[i + 1];
        for (; j + 2 <= last; j += 2) {
            addTerm(o, skin, slots[j], weights[j], px, py, pz);
            addTerm(o, skin, slots[j + 1], weights[j + 1], px, py, pz);
        }
        if (j < last) {
            addTerm(o, skin, slots[j], weights[j], px, py, pz);
            ++j;
        }
        if (Blend) {
            const Row input = {px, py, pz, 0.0};
            o = input + (o - input) * envelope;
        }
        out[0] = o[0];
        out[1] = o[1];
        out[2] = o[2];
    }
}

KT_SKIN_TARGET_CLONES
void skinWeightedPoints(const WeightedPoints& a, std::size_t begin, std::size_t end) {
    if (a.blend)
        skinWeightedLoop<true>(a, begin, end);
    else
        skinWeightedLoop<false>(a, begin, end);
}

}  // namespace

void skinRange(const SkinPass& pass, std::size_t begin, std::size_t end) {
    const SkinBinding& binding = *pass.binding;
    end = std::min({end, pass.input.count, pass.output.count});
    const std::size_t weighted = std::min(end, binding.pointCount());
    const WeightedPoints points{pass.input.data,
                                pass.input.stride,
                                pass.output.data,
                                pass.output.stride,
                                binding.offsets_.data(),
                                binding.slots_.data(),
                                binding.weights_.data(),
                                pass.skinMatrices,
                                &binding.inverseGeom_,
                                pass.envelope < 1.0f,
                                pass.envelope};
    if (begin < weighted) skinWeightedPoints(points, begin, weighted);
    for (std::size_t i = std::max(begin, weighted); i < end; ++i) {
        const double* p = pass.input.data + i * pass.input.stride;
        double* o = pass.output.data + i * pass.output.stride;
        o[0] = p[0];
        o[1] = p[1];
        o[2] = p[2];
    }
}

std::vector<TaskRange> partitionTasks(std::size_t pointCount, int numTasks) {
    const std::size_t tasks = static_cast<std::size_t>(std::max(numTasks, 1));
    const auto chunk = static_cast<std::size_t>(
        std::ceil(static_cast<float>(pointCount) / static_cast<float>(tasks)));
    std::vector<TaskRange> ranges;
    if (chunk == 0) return ranges;
    for (std::size_t t = 0; t < tasks && t * chunk < pointCount; ++t) {
        const std::size_t end = t + 1 == tasks ? pointCount : std::min((t + 1) * chunk, pointCount);
        ranges.push_back({t * chunk, end});
    }
    return ranges;
}

const std::vector<TaskRange>& SkinTaskPlan::ranges(std::size_t pointCount, int numTasks) {
    if (!built_ || pointCount != pointCount_ || numTasks != numTasks_) {
        ranges_ = partitionTasks(pointCount, numTasks);
        pointCount_ = pointCount;
        numTasks_ = numTasks;
        built_ = true;
    }
    return ranges_;
}

}  // namespace kt::skin
