// Building the trail geometry: keys and handles, rotation triads, samples, speeds and speed
// colours, in one of three modes (world space, adaptive with cached parent matrices, or the
// matrices evaluated at every time).
#include <trail/logic/MotionGeom.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kt::trail {
namespace {

// The key range before any key is seen: start after end means no range.
constexpr double kNoRangeStart = 100000.0;
constexpr double kNoRangeEnd = -1000.0;

double valueOf(TrailCurve* curve, double frame) { return curve ? curve->evaluate(frame) : 0.0; }

Vec3 channelsAt(const std::array<TrailCurve*, 3>& curves, double frame) {
    return {valueOf(curves[0], frame), valueOf(curves[1], frame), valueOf(curves[2], frame)};
}

// The union of the curves' key times, ascending, each once.
std::vector<double> keyTimesOf(const std::array<TrailCurve*, 3>& curves) {
    std::vector<double> times;
    for (TrailCurve* curve : curves)
        if (curve) curve->appendKeyTimes(times);
    times.erase(std::remove_if(times.begin(), times.end(),
                               [](double t) { return !std::isfinite(t); }),
                times.end());
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    return times;
}

void keepInside(std::vector<double>& times, double start, double end) {
    times.erase(std::remove_if(times.begin(), times.end(),
                               [&](double t) { return t < start || t > end; }),
                times.end());
}

// Keys every curve at `frame` that has none there, keeping the value it passes through.
void addMissingKeys(const std::array<TrailCurve*, 3>& curves, double frame) {
    for (TrailCurve* curve : curves)
        if (curve && !curve->tangentsAt(frame)) curve->addKey(frame, curve->evaluate(frame));
}

Matrix4 rotationXYZ(const Vec3& radians) {
    // Single-precision sines and cosines, as the triads have always been drawn.
    const float cx = std::cos(static_cast<float>(radians.x)), sx = std::sin(static_cast<float>(radians.x));
    const float cy = std::cos(static_cast<float>(radians.y)), sy = std::sin(static_cast<float>(radians.y));
    const float cz = std::cos(static_cast<float>(radians.z)), sz = std::sin(static_cast<float>(radians.z));
    const Matrix4 rx{1, 0, 0, 0, 0, cx, sx, 0, 0, -sx, cx, 0, 0, 0, 0, 1};
    const Matrix4 ry{cy, 0, -sy, 0, 0, 1, 0, 0, sy, 0, cy, 0, 0, 0, 0, 1};
    const Matrix4 rz{cz, sz, 0, 0, -sz, cz, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    return multiply(multiply(rx, ry), rz);
}

float segmentLength(const Float3& a, const Float3& b) {
    const float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

TangentPair tangentVectors(const std::array<TrailCurve*, 3>& translate, double frame,
                           double tangentScale) {
    TangentPair pair;
    double* in[3] = {&pair.in.x, &pair.in.y, &pair.in.z};
    double* out[3] = {&pair.out.x, &pair.out.y, &pair.out.z};
    for (int c = 0; c < 3; ++c) {
        if (!translate[c]) continue;
        const std::optional<KeyTangents> tangents = translate[c]->tangentsAt(frame);
        if (!tangents) continue;
        *in[c] = std::tan(tangents->inAngle) * tangents->inWeight * tangentScale;
        *out[c] = std::tan(tangents->outAngle) * tangents->outWeight * tangentScale;
    }
    return pair;
}

Matrix4 MotionGeom::read(const TrailInputs& inputs, MatrixInput which, double frame) const {
    return inputs.readMatrix ? inputs.readMatrix(which, frame) : identityMatrix();
}

bool MotionGeom::keyTimesChanged(const std::vector<double>& times) const {
    if (m_keys.empty()) return true;
    return std::any_of(times.begin(), times.end(),
                       [&](double t) { return m_keys.find(t) == m_keys.end(); });
}

void MotionGeom::build(TrailInputs& inputs, const BuildOptions& options, bool& keySetChanged) {
    m_tangentScale = options.tangentScale;

    // The playback range trims the keys before they are compared with the last build's,
    // so that the key-matrix cache always belongs to the keys actually on the trail.
    std::vector<double> keyTimes = keyTimesOf(inputs.translate);
    std::vector<double> rotTimes = keyTimesOf(inputs.rotate);
    if (options.useTimeline) {
        keepInside(keyTimes, inputs.playbackStart, inputs.playbackEnd);
        keepInside(rotTimes, inputs.playbackStart, inputs.playbackEnd);
    }
    if (!keySetChanged && !keyTimes.empty() && keyTimesChanged(keyTimes)) keySetChanged = true;

    m_drawOver = options.drawOver;
    m_speedDisplay = options.speedDisplay;
    m_samples.clear();
    m_sampleColors.clear();
    m_sampleSpeeds.clear();
    m_rotKeyPositions.clear();
    for (auto& arm : m_triad) arm.clear();
    m_keys.clear();
    for (double t : keyTimes) m_keys.emplace_hint(m_keys.end(), t, TrailKey{t, {}, {}, {}});
    m_rotKeyTimes = std::move(rotTimes);

    if (keySetChanged || m_keyParentMatrices.size() != m_keys.size()) {
        m_keyParentMatrices.clear();
        keySetChanged = true;
    }

    // The sampled range is the playback range, or the keys' own range.
    Range range{kNoRangeStart, kNoRangeEnd};
    if (options.useTimeline)
        range = {inputs.playbackStart, inputs.playbackEnd};
    else if (!keyTimes.empty())
        range = {keyTimes.front(), keyTimes.back()};

    const Matrix4 parent = read(inputs, MatrixInput::Parent, inputs.currentTime);
    Matrix4 working = parent;
    buildKeys(inputs, options, keySetChanged, parent, working);
    buildTriads(inputs, options, working);
    buildSamples(inputs, options, keySetChanged, parent, range);
    buildSpeedsAndColours();
}

void MotionGeom::buildKeys(TrailInputs& inputs, const BuildOptions& options,
                           bool keySetChanged, const Matrix4& parent, Matrix4& working) {
    const Vec3& pivot = inputs.pivot;
    std::size_t k = 0;
    for (auto& [t, key] : m_keys) {
        if (options.addKeys) addMissingKeys(inputs.translate, t);
        const TangentPair tangent = tangentVectors(inputs.translate, t, options.tangentScale);
        if (!options.worldSpace && !options.adaptive) {
            const Matrix4 world = read(inputs, MatrixInput::World, t);
            const Matrix4 parentInverse = read(inputs, MatrixInput::ParentInverse, t);
            const Matrix4 parentAtT = inverseOrIdentity(parentInverse);
            const Vec3 local = translationOf(multiply(world, parentInverse));
            key.position = transformPoint(pivot, world);
            key.inHandle = transformPoint(local - tangent.in, parentAtT);
            key.outHandle = transformPoint(local + tangent.out, parentAtT);
        } else {
            if (!options.worldSpace) {
                if (keySetChanged)
                    m_keyParentMatrices.push_back(read(inputs, MatrixInput::Parent, t));
                working = m_keyParentMatrices[k];
            }
            const Matrix4& m = options.worldSpace ? parent : working;
            const Vec3 p = channelsAt(inputs.translate, t) + pivot;
            key.position = transformPoint(p, m);
            key.inHandle = transformPoint(p - tangent.in, m);
            key.outHandle = transformPoint(p + tangent.out, m);
        }
        ++k;
    }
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
            const Matrix4 world = read(inputs, MatrixInput::World, t);
            m_rotKeyPositions.push_back(toFloat3(transformPoint(pivot, world)));
            for (int a = 0; a < 3; ++a)
                m_triad[a].push_back(toFloat3(transformPoint(arms[a] + pivot, world)));
        } else {
            // The j-th key's parent matrix stands in for the j-th rotation key's.
            if (options.adaptive && j < m_keyParentMatrices.size()) working = m_keyParentMatrices[j];
            const Vec3 origin = channelsAt(inputs.translate, t) + pivot;
            m_rotKeyPositions.push_back(toFloat3(transformPoint(origin, working)));
            Matrix4 local = rotationXYZ(channelsAt(inputs.rotate, t));
            local[12] = origin.x;
            local[13] = origin.y;
            local[14] = origin.z;
            const Matrix4 toWorld = multiply(local, working);
            for (int a = 0; a < 3; ++a)
                m_triad[a].push_back(toFloat3(transformPoint(arms[a], toWorld)));
        }
        ++j;
    }
}

double MotionGeom::sampleTimes(double step, const Range& range) {
    m_sampleTimes.clear();
    if (!(range.start <= range.end)) return step;
    // A range that would need more samples than the bound is walked with a wider step.
    const double span = range.end - range.start;
    if (span / step > static_cast<double>(kMaxSamples - 1))
        step = span / static_cast<double>(kMaxSamples - 1);
    for (double t = range.start; t <= range.end && m_sampleTimes.size() < kMaxSamples; t += step)
        m_sampleTimes.push_back(t);
    return step;
}

void MotionGeom::buildSamples(TrailInputs& inputs, const BuildOptions& options,
                              bool& keySetChanged, const Matrix4& parent, const Range& range) {
    // A step that is not a positive number would never reach the end of the range.
    if (!(options.step > 0.0) || !std::isfinite(options.step)) return;
    const double step = sampleTimes(options.step, range);
    const Vec3& pivot = inputs.pivot;
    m_samples.reserve(m_sampleTimes.size() + 1);

    if (options.worldSpace) {
        for (double t : m_sampleTimes)
            m_samples.push_back(toFloat3(transformPoint(channelsAt(inputs.translate, t) + pivot, parent)));
    } else if (!options.adaptive) {
        for (double t : m_sampleTimes)
            m_samples.push_back(toFloat3(transformPoint(pivot, read(inputs, MatrixInput::World, t))));
        m_samples.push_back(toFloat3(transformPoint(pivot, read(inputs, MatrixInput::World, range.end))));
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
            keySetChanged = false;
        }
        for (std::size_t k = 0; k < m_sampleTimes.size(); ++k) {
            const double t = m_sampleTimes[k];
            m_samples.push_back(toFloat3(
                transformPoint(channelsAt(inputs.translate, t) + pivot, m_sampleParentMatrices[k])));
        }
    }
}

void MotionGeom::buildSpeedsAndColours() {
    const std::size_t n = m_samples.size();
    if (n < 2) return;
    m_sampleSpeeds.reserve(n);
    double total = 0.0;
    // The true extremes: a fixed starting minimum would be wrong for very fast objects.
    float measuredMax = -1.0f;
    float measuredMin = std::numeric_limits<float>::infinity();
    auto record = [&](float length) {
        m_sampleSpeeds.push_back(length);
        total += length;
        if (length > measuredMax) measuredMax = length;
        if (length < measuredMin) measuredMin = length;
    };
    for (std::size_t i = 0; i + 1 < n; ++i) record(segmentLength(m_samples[i], m_samples[i + 1]));
    record(m_sampleSpeeds.back());

    const DrawSettings& s = settings;
    const bool relative = m_speedDisplay == kSpeedRelative;
    const bool userRange = s.speedMax > s.speedMin && s.speedMax > 0.0;
    const double d = relative ? (total == 0.0 ? 0.01 : total) : measuredMax - measuredMin;
    // Every sample equally fast (or still): the measured range is empty and the mix below
    // would be 0 or 0 / 0, so the whole trail takes the colour of the fastest.
    const bool uniform = !userRange && !relative && d == 0.0;
    const auto& from = s.speedFromColor;
    const auto& to = s.speedToColor;
    m_sampleColors.reserve(n);
    for (float speed : m_sampleSpeeds) {
        const double v = speed;
        double c[3];
        for (int i = 0; i < 3; ++i) {
            if (userRange) {
                const double range = relative ? s.speedMax : s.speedMax - s.speedMin;
                c[i] = (s.speedMax - v) / range * from[i] + (v - s.speedMin) / range * to[i];
            } else if (uniform) {
                c[i] = to[i];
            } else {
                c[i] = (measuredMax - v) * from[i] / d + (v - measuredMin) * to[i] / d;
            }
        }
        m_sampleColors.push_back({static_cast<float>(c[0]), static_cast<float>(c[1]),
                                  static_cast<float>(c[2]), static_cast<float>(s.alpha)});
    }
}

Vec3 MotionGeom::keyPosition(std::size_t k) const {
    if (k >= m_keys.size()) return {};
    return std::next(m_keys.begin(), static_cast<std::ptrdiff_t>(k))->second.position;
}

Vec3 MotionGeom::inHandle(std::size_t k) const {
    if (k >= m_keys.size()) return {};
    return std::next(m_keys.begin(), static_cast<std::ptrdiff_t>(k))->second.inHandle;
}

Vec3 MotionGeom::outHandle(std::size_t k) const {
    if (k >= m_keys.size()) return {};
    return std::next(m_keys.begin(), static_cast<std::ptrdiff_t>(k))->second.outHandle;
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
    if (m_keys.empty()) return 0.0;
    return std::next(m_keys.begin(), static_cast<std::ptrdiff_t>(i % m_keys.size()))->first;
}

Box MotionGeom::boundingBox() const {
    Box box;
    for (const auto& [t, key] : m_keys) box.expand(key.position);
    for (const auto& [t, key] : m_keys) box.expand(key.inHandle);
    for (const auto& [t, key] : m_keys) box.expand(key.outHandle);
    for (const Float3& s : m_samples) box.expand(toVec3(s));
    return box;
}

}  // namespace kt::trail
