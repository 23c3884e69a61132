// The trail geometry of one animated transform: key positions with their tangent handles,
// a rotation triad at every rotation key, the sampled path with a speed and a speed colour
// per sample, the draw settings the shape copies in, and the parent-matrix caches that make
// the adaptive mode cheap. Host-free: curves and matrices come in through TrailSources.h.
//
// Components are numbered 0 ... 3n - 1 for n keys: keys, then in-handles, then out-handles,
// each group in ascending key time; component i belongs to key i mod n, kind i / n.
#pragma once

#include <trail/logic/TrailMath.h>
#include <trail/logic/TrailSources.h>

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

namespace kt::trail {

/// The shape's display settings, stored by the shape before each build.
struct DrawSettings {
    double alpha = 1.0;  // opacity of everything drawn
    double speedMax = 30.0;
    double speedMin = 0.0;
    double tickSize = 6.0;
    double keySize = 10.0;
    double lineWidth = 2.0;
    std::array<double, 3> lineColor{0.0, 0.0, 0.8};
    std::array<double, 3> tickColor{1.0, 0.63, 0.0};
    std::array<double, 3> keyColor{1.0, 1.0, 0.0};
    std::array<double, 3> speedToColor{1.0, 1.0, 1.0};
    std::array<double, 3> speedFromColor{0.0, 0.0, 0.0};
};

/// The speedDisplay code whose colours are relative to the trail's total length.
inline constexpr int kSpeedRelative = 8;

/// One translation key of the trail, in world space.
struct TrailKey {
    double time = 0.0;
    Vec3 position;
    Vec3 inHandle;
    Vec3 outHandle;
};

/// Everything a build reads besides its options. The shape fills it from its plugs.
struct TrailInputs {
    std::array<TrailCurve*, 3> translate{};  // X, Y, Z; null where no curve drives the channel
    std::array<TrailCurve*, 3> rotate{};     // RX, RY, RZ
    MatrixReader readMatrix;
    Vec3 pivot;                // the animated transform's rotate pivot
    double currentTime = 0.0;  // frames
    double playbackStart = 0.0;
    double playbackEnd = 0.0;
};

struct BuildOptions {
    double step = 1.0;         // frames between samples
    bool useTimeline = false;  // sample the playback range instead of the key range
    bool addKeys = false;      // key every channel at every key time on the way
    double tangentScale = 1.0;
    double triadScale = 5.0;
    bool worldSpace = false;  // translate curves carried by the current parent matrix
    bool adaptive = true;     // parent matrices cached per key and sample time
    bool drawOver = false;
    int speedDisplay = 0;
};

/// The most samples one build takes; a longer range is sampled with a wider step so that
/// memory stays bounded whatever the key times or the step.
inline constexpr std::size_t kMaxSamples = 100000;

/// In and out tangent vectors at `frame` from the translate curves: per channel with a key
/// exactly there, tan(angle) x weight x tangentScale; 0 on the others. `channels` limits
/// the curves asked to those whose bit (1 for X, 2 for Y, 4 for Z) is set.
struct TangentPair {
    Vec3 in;
    Vec3 out;
};
TangentPair tangentVectors(const std::array<TrailCurve*, 3>& translate, double frame,
                           double tangentScale, unsigned channels = 7u);

class MotionGeom {
  public:
    DrawSettings settings;

    /// Rebuilds everything but the draw settings. `keySetChanged` is the shape's flag: the
    /// build sets it when the key times differ from the last build's and clears it once an
    /// adaptive build has refreshed its caches.
    void build(TrailInputs& inputs, const BuildOptions& options, bool& keySetChanged);

    // ---- keys and components -----------------------------------------------------------

    std::size_t keyCount() const { return m_keys.size(); }
    std::size_t componentCount() const { return 3 * m_keys.size(); }
    /// Component point i (key, in-handle or out-handle); the origin when out of range.
    Vec3 point(std::size_t i) const;
    /// Time of key i mod n; 0 without keys.
    double keyTime(std::size_t i) const;
    /// The points of key k; the origin when out of range.
    Vec3 keyPosition(std::size_t k) const;
    Vec3 inHandle(std::size_t k) const;
    Vec3 outHandle(std::size_t k) const;
    /// The key records in ascending time.
    const std::vector<TrailKey>& keys() const { return m_keys; }
    /// Index of the key at exactly `time`, or keyCount() when there is none.
    std::size_t findKey(double time) const;
    /// Stores `record` as the key at its time, replacing one that is there, and returns its
    /// index; editing writes through here between builds.
    std::size_t upsertKey(const TrailKey& record);
    /// Moves key k's stored position by `offset` (nothing when k is out of range).
    void offsetKeyPosition(std::size_t k, const Vec3& offset);
    /// The rotation key times, ascending.
    const std::vector<double>& rotationKeyTimes() const { return m_rotKeyTimes; }

    // ---- what is drawn -----------------------------------------------------------------

    const std::vector<Float3>& samples() const { return m_samples; }
    /// One colour per sample, or empty with fewer than two samples.
    const std::vector<ColorRGBA>& sampleColors() const { return m_sampleColors; }
    /// Per sample the length of the segment it starts; the last repeats the last length.
    const std::vector<float>& sampleSpeeds() const { return m_sampleSpeeds; }
    const std::vector<Float3>& rotKeyPositions() const { return m_rotKeyPositions; }
    const std::vector<Float3>& triadX() const { return m_triad[0]; }
    const std::vector<Float3>& triadY() const { return m_triad[1]; }
    const std::vector<Float3>& triadZ() const { return m_triad[2]; }
    double tangentScale() const { return m_tangentScale; }
    bool drawOver() const { return m_drawOver; }
    int speedDisplay() const { return m_speedDisplay; }

    /// The box of all 3n component points and every sample (triads do not count).
    Box boundingBox() const;

    // ---- adaptive caches ---------------------------------------------------------------

    /// Parent matrix at each key time, in key order (adaptive mode).
    const std::vector<Matrix4>& keyParentMatrices() const { return m_keyParentMatrices; }
    /// Parent matrix at each sample time (adaptive mode).
    const std::vector<Matrix4>& sampleParentMatrices() const { return m_sampleParentMatrices; }

  private:
    /// A key time with the translate channels (bits 0, 1, 2) keyed exactly there and,
    /// for each, the index of that key among the channel's gathered keys.
    struct KeyedTime {
        double time;
        unsigned channels;
        std::array<unsigned, 3> key;
    };
    struct Range {
        double start;
        double end;
    };
    // What a speed colour is made of besides the speed: colour = (high - v) / span x from
    // + (v - low) / span x to, in double precision.
    struct ColourMix {
        double high, low, span;
        std::array<double, 3> from, to;
        float alpha;
        double fromWeight(double v) const { return (high - v) / span; }
        double toWeight(double v) const { return (v - low) / span; }
        ColorRGBA colourOf(double a, double b) const {
            return {static_cast<float>(a * from[0] + b * to[0]),
                    static_cast<float>(a * from[1] + b * to[1]),
                    static_cast<float>(a * from[2] + b * to[2]), alpha};
        }
        bool operator==(const ColourMix& o) const {
            return high == o.high && low == o.low && span == o.span && from == o.from &&
                   to == o.to && alpha == o.alpha;
        }
    };

    Matrix4 read(const TrailInputs& inputs, MatrixInput which, double frame) const;
    /// Always-evaluate mode: the world matrix at `frame`, read once per build for a key's time.
    Matrix4 worldAt(const TrailInputs& inputs, double frame) const;
    void gatherKeyTimes(const TrailInputs& inputs, const BuildOptions& options);
    bool keyTimesChanged() const;
    /// Every key's tangent vectors from the tangents gathered with the keys.
    void gatheredTangents(double tangentScale);
    void buildKeys(TrailInputs& inputs, const BuildOptions& options, bool keySetChanged,
                   const Matrix4& parent, Matrix4& working);
    void buildTriads(TrailInputs& inputs, const BuildOptions& options, Matrix4& working);
    void buildSamples(TrailInputs& inputs, const BuildOptions& options, bool& keySetChanged,
                      const Matrix4& parent, const Range& range, double step);
    /// Sample k at its channel values plus the pivot, carried by matrices[k x stride].
    void placeSamples(const Vec3& pivot, const Matrix4* matrices, std::size_t stride);
    /// The translate channels at every sample time, and at every key time `withKeys`, into
    /// m_values at the slots m_keySlot and m_sampleSlot name.
    void evaluateAt(const TrailInputs& inputs, bool withKeys);
    /// Fills m_times with the ascending distinct key and sample times, and the slots.
    void mergeTimes(bool withKeys);
    Vec3 channelValues(std::size_t i) const { return {m_values[0][i], m_values[1][i], m_values[2][i]}; }
    /// Fills m_sampleTimes over the range and returns the step actually taken.
    double sampleTimes(double step, const Range& range);
    void buildSpeedsAndColours();
    /// One colour per speed, kept where the speed and the mix are as the last build's.
    void colourSamples(const ColourMix& mix);
    /// tan of the in and out angles of a channel's key (its index among the gathered keys).
    std::array<double, 2> slopesOf(unsigned channel, std::size_t key, const KeyTangents& tangents);

    std::vector<TrailKey> m_keys;
    std::vector<double> m_rotKeyTimes;
    std::vector<Float3> m_samples;
    std::vector<ColorRGBA> m_sampleColors;
    std::vector<float> m_sampleSpeeds;
    std::vector<Float3> m_rotKeyPositions;
    std::array<std::vector<Float3>, 3> m_triad;
    std::vector<Matrix4> m_keyParentMatrices;
    std::vector<Matrix4> m_sampleParentMatrices;
    // Always-evaluate mode: the world matrix at each key time of this build, in key order.
    std::vector<Matrix4> m_keyWorld;
    std::vector<TangentPair> m_keyTangents;  // per key, from its gathered tangents
    // Scratch, kept for its capacity: this build's key and sample times, one curve's keys,
    // and the translate channels' values at a list of times.
    std::vector<KeyedTime> m_keyTimes;
    std::array<std::vector<CurveKey>, 3> m_channelKeys;
    std::vector<CurveKey> m_curveKeys;
    std::vector<double> m_times;
    std::vector<double> m_sampleTimes;
    std::array<std::vector<double>, 3> m_values;
    std::vector<std::size_t> m_keySlot;
    std::vector<std::size_t> m_sampleSlot;
    std::vector<double> m_mergedKeyTimes;  // the key times m_times was merged from
    // m_sampleTimes changes only with its revision; the one m_times was merged from.
    unsigned long long m_sampleTimesRevision = 0;
    unsigned long long m_mergedSampleRevision = ~0ull;
    // What m_sampleTimes was last made for (the range and step asked) and the step taken.
    struct SampledRange {
        double start, end, step;
        bool operator==(const SampledRange& o) const {
            return start == o.start && end == o.end && step == o.step;
        }
    };
    std::optional<SampledRange> m_sampledFor;
    double m_sampledStep = 0.0;
    std::vector<double> m_mixFrom;  // per sample, the weights of the two speed colours
    std::vector<double> m_mixTo;
    std::optional<ColourMix> m_colourMix;  // the last build's, with its speeds
    std::vector<float> m_previousSpeeds;
    // tan of each channel key's angles, as last taken.
    struct Slopes {
        bool valid = false;
        double inAngle, outAngle, inSlope, outSlope;
    };
    std::array<std::vector<Slopes>, 3> m_slopes;
    // The sample times sampleParentMatrices was taken at: first time and step.
    double m_cachedSampleStart = 0.0;
    double m_cachedSampleStep = 0.0;
    bool m_sampleParentsUniform = false;  // every cached sample parent matrix the same
    bool m_keyParentsUniform = false;     // every cached key parent matrix the same
    double m_tangentScale = 1.0;
    bool m_drawOver = false;
    int m_speedDisplay = 0;
};

}  // namespace kt::trail
