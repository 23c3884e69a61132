// Building the trail geometry: keys and handles, rotation triads, samples, speeds and speed
// colours, in one of three modes (world space, adaptive with cached parent matrices, or the
// matrices evaluated at every time).
#include <trail/logic/MotionGeom.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace kt::trail {
namespace {

// The key range before any key is seen: start after end means no range.
constexpr double kNoRangeStart = 100000.0;
constexpr double kNoRangeEnd = -1000.0;

double valueOf(TrailCurve* curve, double frame) { return curve ? curve->evaluate(frame) : 0.0; }

Vec3 channelsAt(const std::array<TrailCurve*, 3>& curves, double frame) {
    return {valueOf(curves[0], frame), valueOf(curves[1], frame), valueOf(curves[2], frame)};
}

// Appends a curve's keys at finite times to `keys`, ascending whatever order it gave them in.
void appendSortedKeys(const TrailCurve& curve, std::vector<CurveKey>& keys) {
    keys.clear();
    curve.appendKeys(keys);
    // One look over the keys finds the usual case: every time finite, in ascending order.
    bool finite = true, sorted = true;
    const CurveKey* last = nullptr;
    for (const CurveKey& key : keys) {
        if (!std::isfinite(key.time)) {
            finite = false;
            continue;
        }
        sorted = sorted && !(last && key.time < last->time);
        last = &key;
    }
    if (!finite)
        keys.erase(std::remove_if(keys.begin(), keys.end(),
                                  [](const CurveKey& k) { return !std::isfinite(k.time); }),
                   keys.end());
    if (!sorted)
        std::sort(keys.begin(), keys.end(),
                  [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

bool outside(double t, double start, double end) { return t < start || t > end; }

// Keys every curve at `frame` that has none there, keeping the value it passes through.
void addMissingKeys(const std::array<TrailCurve*, 3>& curves, double frame) {
    for (TrailCurve* curve : curves)
        if (curve && !curve->tangentsAt(frame)) curve->addKey(frame, curve->evaluate(frame));
}

Matrix4 rotationXYZ(const Vec3& radians) {
    // The triads take their sines and cosines in single precision.
    const float cx = std::cos(static_cast<float>(radians.x)), sx = std::sin(static_cast<float>(radians.x));
    const float cy = std::cos(static_cast<float>(radians.y)), sy = std::sin(static_cast<float>(radians.y));
    const float cz = std::cos(static_cast<float>(radians.z)), sz = std::sin(static_cast<float>(radians.z));
    const Matrix4 rx{1, 0, 0, 0, 0, cx, sx, 0, 0, -sx, cx, 0, 0, 0, 0, 1};
    const Matrix4 ry{cy, 0, -sy, 0, 0, 1, 0, 0, sy, 0, cy, 0, 0, 0, 0, 1};
    const Matrix4 rz{cz, sz, 0, 0, -sz, cz, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    return multiply(multiply(rx, ry), rz);
}

// True when m only moves points: its rotation and scale rows are the identity's. Adding its
// translation then gives the point transformPoint gives, up to the sign of a zero.
bool translatesOnly(const Matrix4& m) {
    return m[0] == 1.0 && m[1] == 0.0 && m[2] == 0.0 && m[4] == 0.0 && m[5] == 1.0 &&
           m[6] == 0.0 && m[8] == 0.0 && m[9] == 0.0 && m[10] == 1.0;
}

// Calls place(carry) with carry(p, k) = p carried by one matrix, fastest for a matrix that
// only translates (the parent of an object at the root, or of a group that only moved).
template <typename Place>
void carryByOne(const Matrix4& m, const Place& place) {
    if (translatesOnly(m)) {
        const Vec3 t = translationOf(m);
        place([t](const Vec3& p, std::size_t) { return p + t; });
    } else {
        place([&m](const Vec3& p, std::size_t) { return transformPoint(p, m); });
    }
}

bool allSame(const std::vector<Matrix4>& matrices) {
    return std::all_of(matrices.begin(), matrices.end(),
                       [&](const Matrix4& m) { return m == matrices.front(); });
}

// The largest and the smallest of `n` lengths (-1 and infinity when there are none). Four
// running extremes side by side, so that no comparison waits on the one before; the order
// the lengths are met in does not change the extremes.
std::pair<float, float> extremesOf(const float* lengths, std::size_t n) {
    constexpr std::size_t kLanes = 4;
    std::array<float, kLanes> highs, lows;
    highs.fill(-1.0f);
    lows.fill(std::numeric_limits<float>::infinity());
    std::size_t i = 0;
    for (; i + kLanes <= n; i += kLanes)
        for (std::size_t l = 0; l < kLanes; ++l) {
            highs[l] = std::max(highs[l], lengths[i + l]);
            lows[l] = std::min(lows[l], lengths[i + l]);
        }
    for (; i < n; ++i) {
        highs[0] = std::max(highs[0], lengths[i]);
        lows[0] = std::min(lows[0], lengths[i]);
    }
    for (std::size_t l = 1; l < kLanes; ++l) {
        highs[0] = std::max(highs[0], highs[l]);
        lows[0] = std::min(lows[0], lows[l]);
    }
    return {highs[0], lows[0]};
}

float segmentLength(const Float3& a, const Float3& b) {
    const float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// One channel's components of the tangent vectors: tan(angle) x weight x scale per side.
void setTangentComponents(const KeyTangents& tangents, double scale, double& in, double& out) {
    in = std::tan(tangents.inAngle) * tangents.inWeight * scale;
    out = std::tan(tangents.outAngle) * tangents.outWeight * scale;
}

}  // namespace

TangentPair tangentVectors(const std::array<TrailCurve*, 3>& translate, double frame,
                           double tangentScale, unsigned channels) {
    TangentPair pair;
    double* in[3] = {&pair.in.x, &pair.in.y, &pair.in.z};
    double* out[3] = {&pair.out.x, &pair.out.y, &pair.out.z};
    for (int c = 0; c < 3; ++c) {
        if (!translate[c] || !(channels & (1u << c))) continue;
        const std::optional<KeyTangents> tangents = translate[c]->tangentsAt(frame);
        if (tangents) setTangentComponents(*tangents, tangentScale, *in[c], *out[c]);
    }
    return pair;
}

Matrix4 MotionGeom::read(const TrailInputs& inputs, MatrixInput which, double frame) const {
    return inputs.readMatrix ? inputs.readMatrix(which, frame) : identityMatrix();
}

void MotionGeom::gatherKeyTimes(const TrailInputs& inputs, const BuildOptions& options) {
    // Translation keys: the union of the three curves' times, each time with the channels
    // keyed there, so that tangents are only asked of curves that have a key.
    for (unsigned c = 0; c < 3; ++c) {
        m_channelKeys[c].clear();
        if (inputs.translate[c]) appendSortedKeys(*inputs.translate[c], m_channelKeys[c]);
    }
    // Each record names the channels keyed at its time and where their keys are, so that
    // tangents are only read where a curve has a key. Records are overwritten in place. An
    // infinite time closes each channel's list, so the merge needs no end tests.
    constexpr double kClosed = std::numeric_limits<double>::infinity();
    std::size_t most = 0;
    const CurveKey *at[3], *first[3];
    for (unsigned c = 0; c < 3; ++c) {
        most += m_channelKeys[c].size();
        if (m_slopes[c].size() < m_channelKeys[c].size()) m_slopes[c].resize(m_channelKeys[c].size());
        m_channelKeys[c].push_back({kClosed, {}});
        first[c] = at[c] = m_channelKeys[c].data();
    }
    m_keyTimes.resize(most);
    KeyedTime* out = m_keyTimes.data();
    for (;; ++out) {
        const double t = std::min(std::min(at[0]->time, at[1]->time), at[2]->time);
        if (t == kClosed) break;
        out->time = t;
        unsigned channels = 0u;
        for (unsigned c = 0; c < 3; ++c)
            for (; at[c]->time == t; ++at[c]) {
                channels |= 1u << c;
                out->key[c] = static_cast<unsigned>(at[c] - first[c]);
            }
        out->channels = channels;
    }
    m_keyTimes.resize(static_cast<std::size_t>(out - m_keyTimes.data()));

    m_rotKeyTimes.clear();
    for (TrailCurve* curve : inputs.rotate) {
        if (!curve) continue;
        appendSortedKeys(*curve, m_curveKeys);
        for (const CurveKey& key : m_curveKeys) m_rotKeyTimes.push_back(key.time);
    }
    std::sort(m_rotKeyTimes.begin(), m_rotKeyTimes.end());
    m_rotKeyTimes.erase(std::unique(m_rotKeyTimes.begin(), m_rotKeyTimes.end()), m_rotKeyTimes.end());

    if (options.useTimeline) {
        const double start = inputs.playbackStart, end = inputs.playbackEnd;
        m_keyTimes.erase(std::remove_if(m_keyTimes.begin(), m_keyTimes.end(),
                                        [&](const KeyedTime& k) { return outside(k.time, start, end); }),
                         m_keyTimes.end());
        m_rotKeyTimes.erase(std::remove_if(m_rotKeyTimes.begin(), m_rotKeyTimes.end(),
                                           [&](double t) { return outside(t, start, end); }),
                            m_rotKeyTimes.end());
    }
}

bool MotionGeom::keyTimesChanged() const {
    // Both lists ascend: one pass finds a gathered time that the last build had no key at.
    if (m_keys.empty()) return true;
    auto previous = m_keys.begin();
    for (const KeyedTime& k : m_keyTimes) {
        while (previous != m_keys.end() && previous->time < k.time) ++previous;
        if (previous == m_keys.end() || previous->time != k.time) return true;
    }
    return false;
}

void MotionGeom::build(TrailInputs& inputs, const BuildOptions& options, bool& keySetChanged) {
    m_tangentScale = options.tangentScale;

    // The playback range trims the keys before they are compared with the last build's,
    // so that the key-matrix cache always belongs to the keys actually on the trail.
    gatherKeyTimes(inputs, options);
    // Mostly the key times are the last build's, which needs one look and no writes.
    const bool sameTimes =
        m_keys.size() == m_keyTimes.size() &&
        std::equal(m_keyTimes.begin(), m_keyTimes.end(), m_keys.begin(),
                   [](const KeyedTime& k, const TrailKey& key) { return k.time == key.time; });
    if (!keySetChanged && !m_keyTimes.empty() && !sameTimes && keyTimesChanged()) keySetChanged = true;

    m_drawOver = options.drawOver;
    m_speedDisplay = options.speedDisplay;
    m_rotKeyPositions.clear();
    for (auto& arm : m_triad) arm.clear();
    // Only the times are set here: buildKeys writes every key's points.
    if (!sameTimes) {
        m_keys.resize(m_keyTimes.size());
        for (std::size_t k = 0; k < m_keys.size(); ++k) m_keys[k].time = m_keyTimes[k].time;
    }

    if (keySetChanged || m_keyParentMatrices.size() != m_keys.size()) {
        m_keyParentMatrices.clear();
        keySetChanged = true;
    }

    // The sampled range is the playback range, or the keys' own range.
    Range range{kNoRangeStart, kNoRangeEnd};
    if (options.useTimeline)
        range = {inputs.playbackStart, inputs.playbackEnd};
    else if (!m_keys.empty())
        range = {m_keys.front().time, m_keys.back().time};

    // A step that is not a positive number would never reach the end of the range.
    const bool sampling = options.step > 0.0 && std::isfinite(options.step);
    double step = options.step;
    if (sampling) {
        step = sampleTimes(options.step, range);
    } else if (m_sampledFor) {
        m_sampleTimes.clear();
        m_sampledFor.reset();
        ++m_sampleTimesRevision;
    }
    const bool alwaysEvaluate = !options.worldSpace && !options.adaptive;
    // Unless keys are inserted on the way, the curves hold still: one ascending pass over
    // key and sample times together evaluates each curve segment once.
    if (!alwaysEvaluate && !options.addKeys) evaluateAt(inputs, true);

    const Matrix4 parent = read(inputs, MatrixInput::Parent, inputs.currentTime);
    Matrix4 working = parent;
    buildKeys(inputs, options, keySetChanged, parent, working);
    buildTriads(inputs, options, working);
    if (sampling) {
        if (!alwaysEvaluate && options.addKeys) evaluateAt(inputs, false);
        buildSamples(inputs, options, keySetChanged, parent, range, step);
    } else {
        m_samples.clear();
    }
    buildSpeedsAndColours();
}

void MotionGeom::mergeTimes(bool withKeys) {
    const std::size_t keys = withKeys ? m_keys.size() : 0;
    // Between builds the key and sample times mostly stay: so does their merge.
    const bool sameKeys =
        m_mergedKeyTimes.size() == keys &&
        std::equal(m_mergedKeyTimes.begin(), m_mergedKeyTimes.end(), m_keys.begin(),
                   [](double t, const TrailKey& key) { return t == key.time; });
    if (sameKeys && m_mergedSampleRevision == m_sampleTimesRevision) return;
    m_mergedKeyTimes.resize(keys);
    for (std::size_t k = 0; k < keys; ++k) m_mergedKeyTimes[k] = m_keys[k].time;
    m_mergedSampleRevision = m_sampleTimesRevision;

    m_times.clear();
    m_keySlot.clear();
    m_sampleSlot.clear();
    m_times.reserve(keys + m_sampleTimes.size());
    m_keySlot.reserve(keys);
    m_sampleSlot.reserve(m_sampleTimes.size());
    // Each time once: a key at a sample's time shares its slot.
    const auto slotOf = [this](double t) {
        if (m_times.empty() || m_times.back() != t) m_times.push_back(t);
        return m_times.size() - 1;
    };
    std::size_t k = 0;
    for (const double sample : m_sampleTimes) {
        for (; k < keys && m_keys[k].time <= sample; ++k) m_keySlot.push_back(slotOf(m_keys[k].time));
        m_sampleSlot.push_back(slotOf(sample));
    }
    for (; k < keys; ++k) m_keySlot.push_back(slotOf(m_keys[k].time));
}

void MotionGeom::evaluateAt(const TrailInputs& inputs, bool withKeys) {
    mergeTimes(withKeys);
    for (int c = 0; c < 3; ++c) {
        m_values[c].resize(m_times.size());
        if (inputs.translate[c])
            inputs.translate[c]->evaluate(m_times.data(), m_times.size(), m_values[c].data());
        else
            std::fill(m_values[c].begin(), m_values[c].end(), 0.0);
    }
}

inline std::array<double, 2> MotionGeom::slopesOf(unsigned channel, std::size_t key,
                                           const KeyTangents& tangents) {
    // Between builds most angles stay as they were: their tangents are kept, not taken again.
    Slopes& cached = m_slopes[channel][key];  // sized by gatherKeyTimes
    if (!cached.valid || cached.inAngle != tangents.inAngle || cached.outAngle != tangents.outAngle)
        cached = {true, tangents.inAngle, tangents.outAngle, std::tan(tangents.inAngle),
                  std::tan(tangents.outAngle)};
    return {cached.inSlope, cached.outSlope};
}

inline TangentPair MotionGeom::gatheredTangent(std::size_t k, double tangentScale) {
    // Each component is set on its own: a vector filled through an index is stored in
    // pieces and then read whole, which the processor cannot forward and waits for.
    const KeyedTime& keyed = m_keyTimes[k];
    const auto channel = [&](unsigned c) -> std::array<double, 2> {
        if (!(keyed.channels & (1u << c))) return {0.0, 0.0};
        const KeyTangents& tangents = m_channelKeys[c][keyed.key[c]].tangents;
        const std::array<double, 2> slopes = slopesOf(c, keyed.key[c], tangents);
        return {slopes[0] * tangents.inWeight * tangentScale,
                slopes[1] * tangents.outWeight * tangentScale};
    };
    const std::array<double, 2> x = channel(0), y = channel(1), z = channel(2);
    return {{x[0], y[0], z[0]}, {x[1], y[1], z[1]}};
}

void MotionGeom::buildKeys(TrailInputs& inputs, const BuildOptions& options,
                           bool keySetChanged, const Matrix4& parent, Matrix4& working) {
    const Vec3& pivot = inputs.pivot;
    m_keyWorld.clear();
    // Without key insertion the curves hold still, so the tangents gathered with the keys
    // are current; an inserted key changes its neighbours' computed tangents, so then each
    // key is read afresh after its insertions.
    const auto keyTangents = [&](std::size_t k) {
        if (!options.addKeys) return gatheredTangent(k, options.tangentScale);
        addMissingKeys(inputs.translate, m_keys[k].time);
        return tangentVectors(inputs.translate, m_keys[k].time, options.tangentScale);
    };
    if (!options.worldSpace && !options.adaptive) {
        for (std::size_t k = 0; k < m_keys.size(); ++k) {
            TrailKey& key = m_keys[k];
            const TangentPair tangent = keyTangents(k);
            const Matrix4 world = read(inputs, MatrixInput::World, key.time);
            m_keyWorld.push_back(world);
            const Matrix4 parentInverse = read(inputs, MatrixInput::ParentInverse, key.time);
            const Matrix4 parentAtT = inverseOrIdentity(parentInverse);
            const Vec3 local = translationOf(multiply(world, parentInverse));
            key.position = transformPoint(pivot, world);
            key.inHandle = transformPoint(local - tangent.in, parentAtT);
            key.outHandle = transformPoint(local + tangent.out, parentAtT);
        }
    } else {
        const auto place = [&](const auto& carry) {
            const std::size_t count = m_keys.size();
            for (std::size_t k = 0; k < count; ++k) {
                TrailKey& key = m_keys[k];
                const TangentPair tangent = keyTangents(k);
                if (!options.worldSpace && keySetChanged)
                    m_keyParentMatrices.push_back(read(inputs, MatrixInput::Parent, key.time));
                const Vec3 p = (options.addKeys ? channelsAt(inputs.translate, key.time)
                                                : channelValues(m_keySlot[k])) + pivot;
                key.position = carry(p, k);
                key.inHandle = carry(p - tangent.in, k);
                key.outHandle = carry(p + tangent.out, k);
            }
        };
        // One matrix for every key (the current parent, or a parent that held still) is
        // kept at hand for the whole loop.
        const bool uniform = !keySetChanged && m_keyParentsUniform && !m_keyParentMatrices.empty();
        if (options.worldSpace || uniform) {
            const Matrix4 m = options.worldSpace ? parent : m_keyParentMatrices[0];
            carryByOne(m, place);
        } else {
            place([this](const Vec3& p, std::size_t k) { return transformPoint(p, m_keyParentMatrices[k]); });
        }
    }
    if (!options.worldSpace && keySetChanged) m_keyParentsUniform = allSame(m_keyParentMatrices);
    // The triads carry on from the last key's parent matrix.
    if (options.adaptive && !options.worldSpace && !m_keyParentMatrices.empty())
        working = m_keyParentMatrices.back();
}

Matrix4 MotionGeom::worldAt(const TrailInputs& inputs, double frame) const {
    // A time that is also a key's was read with the keys: the graph gives the same again.
    const std::size_t k = findKey(frame);
    if (k < m_keyWorld.size()) return m_keyWorld[k];
    return read(inputs, MatrixInput::World, frame);
}

void MotionGeom::buildTriads(TrailInputs& inputs, const BuildOptions& options,
                             Matrix4& working) {
    const Vec3& pivot = inputs.pivot;
    const double s = options.triadScale;
    const Vec3 arms[3] = {{s, 0, 0}, {0, s, 0}, {0, 0, s}};
    std::size_t j = 0;
    for (double t : m_rotKeyTimes) {
        if (options.addKeys) addMissingKeys(inputs.rotate, t);
        if (!options.worldSpace && !options.adaptive) {
            const Matrix4 world = worldAt(inputs, t);
            m_rotKeyPositions.push_back(toFloat3(transformPoint(pivot, world)));
            for (int a = 0; a < 3; ++a)
                m_triad[a].push_back(toFloat3(transformPoint(arms[a] + pivot, world)));
        } else {
            // The j-th key's parent matrix stands in for the j-th rotation key's.
            if (options.adaptive && j < m_keyParentMatrices.size()) working = m_keyParentMatrices[j];
            const Vec3 origin = channelsAt(inputs.translate, t) + pivot;
            m_rotKeyPositions.push_back(toFloat3(transformPoint(origin, working)));
            const Matrix4 local = withTranslation(rotationXYZ(channelsAt(inputs.rotate, t)), origin);
            const Matrix4 toWorld = multiply(local, working);
            for (int a = 0; a < 3; ++a)
                m_triad[a].push_back(toFloat3(transformPoint(arms[a], toWorld)));
        }
        ++j;
    }
}

double MotionGeom::sampleTimes(double step, const Range& range) {
    // The same range and step give the times of the last build again.
    const SampledRange asked{range.start, range.end, step};
    if (m_sampledFor && *m_sampledFor == asked) return m_sampledStep;
    m_sampledFor = asked;
    m_sampledStep = step;
    m_sampleTimes.clear();
    ++m_sampleTimesRevision;
    if (!(range.start <= range.end)) return step;
    // A range that would need more samples than the bound is walked with a wider step.
    const double span = range.end - range.start;
    if (span / step > static_cast<double>(kMaxSamples - 1))
        step = span / static_cast<double>(kMaxSamples - 1);
    // Times are start + k step, with the end taken within rounding, as the host's tick-exact
    // time arithmetic walks a range whose length is a whole number of steps.
    const double last = range.end + 1e-9 * std::fmax(1.0, std::fabs(range.end));
    for (std::size_t k = 0; k < kMaxSamples; ++k) {
        const double t = range.start + static_cast<double>(k) * step;
        if (!(t <= last)) break;
        m_sampleTimes.push_back(t);
    }
    m_sampledStep = step;
    return step;
}

void MotionGeom::buildSamples(TrailInputs& inputs, const BuildOptions& options,
                              bool& keySetChanged, const Matrix4& parent, const Range& range,
                              double step) {
    const Vec3& pivot = inputs.pivot;
    if (options.worldSpace) {
        placeSamples(pivot, &parent, 0);
    } else if (!options.adaptive) {
        m_samples.clear();
        m_samples.reserve(m_sampleTimes.size() + 1);
        for (double t : m_sampleTimes)
            m_samples.push_back(toFloat3(transformPoint(pivot, worldAt(inputs, t))));
        m_samples.push_back(toFloat3(transformPoint(pivot, worldAt(inputs, range.end))));
    } else {
        const bool cacheMatches =
            m_sampleParentMatrices.size() == m_sampleTimes.size() &&
            (m_sampleTimes.empty() ||
             (m_cachedSampleStart == m_sampleTimes.front() && m_cachedSampleStep == step));
        if (keySetChanged || !cacheMatches) {
            m_sampleParentMatrices.clear();
            m_sampleParentMatrices.reserve(m_sampleTimes.size());
            for (double t : m_sampleTimes)
                m_sampleParentMatrices.push_back(read(inputs, MatrixInput::Parent, t));
            m_cachedSampleStart = m_sampleTimes.empty() ? 0.0 : m_sampleTimes.front();
            m_cachedSampleStep = step;
            m_sampleParentsUniform = allSame(m_sampleParentMatrices);
            keySetChanged = false;
        }
        // A parent that holds still carries every sample by one matrix.
        const bool uniform = m_sampleParentsUniform && !m_sampleParentMatrices.empty();
        placeSamples(pivot, m_sampleParentMatrices.data(), uniform ? 0 : 1);
    }
}

void MotionGeom::placeSamples(const Vec3& pivot, const Matrix4* matrices, std::size_t stride) {
    // Written in place: the vector keeps last build's samples, so nothing is filled twice.
    m_samples.resize(m_sampleTimes.size());
    const double *xs = m_values[0].data(), *ys = m_values[1].data(), *zs = m_values[2].data();
    const std::size_t* slots = m_sampleSlot.data();
    Float3* out = m_samples.data();
    const auto place = [&](const auto& carry) {
        const std::size_t count = m_samples.size();
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t i = slots[k];
            out[k] = toFloat3(carry(Vec3{xs[i], ys[i], zs[i]} + pivot, k));
        }
    };
    // One matrix for all keeps its entries at hand for the whole loop.
    if (stride == 0) {
        const Matrix4 m = matrices[0];
        carryByOne(m, place);
    } else {
        place([matrices, stride](const Vec3& p, std::size_t k) { return transformPoint(p, matrices[k * stride]); });
    }
}

void MotionGeom::buildSpeedsAndColours() {
    const std::size_t n = m_samples.size();
    // Speeds and colours are overwritten in place: clearing them would refill both first.
    if (n < 2) {
        m_sampleSpeeds.clear();
        m_sampleColors.clear();
        return;
    }
    // The last build's speeds stay beside the new ones, to tell which colours still hold.
    std::swap(m_sampleSpeeds, m_previousSpeeds);
    m_sampleSpeeds.resize(n);
    // Through plain pointers the compiler knows the arrays apart and runs these loops
    // several samples at a time.
    const Float3* samples = m_samples.data();
    float* speeds = m_sampleSpeeds.data();
    for (std::size_t i = 0; i + 1 < n; ++i) speeds[i] = segmentLength(samples[i], samples[i + 1]);
    // The last sample repeats the last segment's length.
    speeds[n - 1] = speeds[n - 2];
    // The true extremes: a fixed starting minimum would be wrong for very fast objects.
    const auto [measuredMax, measuredMin] = extremesOf(speeds, n);
    const bool relative = m_speedDisplay == kSpeedRelative;
    const DrawSettings& s = settings;
    const bool userRange = s.speedMax > s.speedMin && s.speedMax > 0.0;
    // Only the relative display of the measured range divides by the total; its sum runs
    // in sample order, one addition after another.
    double total = 0.0;
    if (relative && !userRange)
        for (std::size_t i = 0; i < n; ++i) total += speeds[i];

    double high = measuredMax, low = measuredMin;
    double span = relative ? (total == 0.0 ? 0.01 : total) : measuredMax - measuredMin;
    if (userRange) {
        high = s.speedMax;
        low = s.speedMin;
        span = relative ? s.speedMax : s.speedMax - s.speedMin;
    } else if (span == 0.0) {
        // Every sample equally fast (or still): the measured range is empty, and the mix
        // would be 0 or 0 / 0, so the whole trail takes the colour of the fastest (b = 1).
        low = measuredMax - 1.0;
        span = 1.0;
    }
    colourSamples({high, low, span, s.speedFromColor, s.speedToColor, static_cast<float>(s.alpha)});
}

void MotionGeom::colourSamples(const ColourMix& mix) {
    const std::size_t n = m_sampleSpeeds.size();
    const float* speeds = m_sampleSpeeds.data();
    // Between builds most samples keep their speed, and with the same mix, their colour.
    const bool sameMix = m_colourMix && *m_colourMix == mix && m_sampleColors.size() == n &&
                         m_previousSpeeds.size() == n;
    m_colourMix = mix;
    if (sameMix) {
        ColorRGBA* colors = m_sampleColors.data();
        const float* previous = m_previousSpeeds.data();
        for (std::size_t i = 0; i < n; ++i)
            if (speeds[i] != previous[i])
                colors[i] = mix.colourOf(mix.fromWeight(speeds[i]), mix.toWeight(speeds[i]));
        return;
    }
    // The mix weights take a pass of their own over plain arrays, where the divisions
    // run several at a time.
    m_mixFrom.resize(n);
    m_mixTo.resize(n);
    double* mixFrom = m_mixFrom.data();
    double* mixTo = m_mixTo.data();
    for (std::size_t i = 0; i < n; ++i) {
        mixFrom[i] = mix.fromWeight(speeds[i]);
        mixTo[i] = mix.toWeight(speeds[i]);
    }
    m_sampleColors.resize(n);
    ColorRGBA* colors = m_sampleColors.data();
    for (std::size_t i = 0; i < n; ++i) colors[i] = mix.colourOf(mixFrom[i], mixTo[i]);
}

Vec3 MotionGeom::keyPosition(std::size_t k) const {
    return k < m_keys.size() ? m_keys[k].position : Vec3{};
}

Vec3 MotionGeom::inHandle(std::size_t k) const {
    return k < m_keys.size() ? m_keys[k].inHandle : Vec3{};
}

Vec3 MotionGeom::outHandle(std::size_t k) const {
    return k < m_keys.size() ? m_keys[k].outHandle : Vec3{};
}

Vec3 MotionGeom::point(std::size_t i) const {
    const std::size_t n = m_keys.size();
    if (i >= 3 * n) return {};
    switch (i / n) {
        case 0: return keyPosition(i % n);
        case 1: return inHandle(i % n);
        default: return outHandle(i % n);
    }
}

double MotionGeom::keyTime(std::size_t i) const {
    return m_keys.empty() ? 0.0 : m_keys[i % m_keys.size()].time;
}

std::size_t MotionGeom::findKey(double time) const {
    const auto found = std::lower_bound(m_keys.begin(), m_keys.end(), time,
                                        [](const TrailKey& k, double t) { return k.time < t; });
    if (found == m_keys.end() || found->time != time) return m_keys.size();
    return static_cast<std::size_t>(found - m_keys.begin());
}

std::size_t MotionGeom::upsertKey(const TrailKey& record) {
    const auto at = std::lower_bound(m_keys.begin(), m_keys.end(), record.time,
                                     [](const TrailKey& k, double t) { return k.time < t; });
    if (at != m_keys.end() && at->time == record.time) {
        *at = record;
        return static_cast<std::size_t>(at - m_keys.begin());
    }
    const auto index = at - m_keys.begin();
    m_keys.insert(at, record);
    return static_cast<std::size_t>(index);
}

void MotionGeom::offsetKeyPosition(std::size_t k, const Vec3& offset) {
    if (k < m_keys.size()) m_keys[k].position = m_keys[k].position + offset;
}

Box MotionGeom::boundingBox() const {
    Box box;
    for (const TrailKey& key : m_keys) box.expand(key.position);
    for (const TrailKey& key : m_keys) box.expand(key.inHandle);
    for (const TrailKey& key : m_keys) box.expand(key.outHandle);
    for (const Float3& s : m_samples) box.expand(toVec3(s));
    return box;
}

}  // namespace kt::trail
