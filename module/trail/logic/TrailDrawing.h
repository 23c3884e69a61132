// The decisions behind the trail's drawing and picking, without GL: what a draw-request
// token asks for, which samples get a tick, the speed numbers as the viewport shows them,
// which keys offer their handles to a pick, and which of several hits a click keeps.
#pragma once

#include <trail/logic/MotionGeom.h>

#include <cstddef>
#include <vector>

namespace kt::trail {

// ---- draw-request tokens ---------------------------------------------------------------

inline constexpr int kComponentBit = 0x1;       // selected keys and handles
inline constexpr int kTriadBits = 0xE;          // the rDrawStyle bits
inline constexpr int kTangentsAlwaysBit = 0x800;  // handles of every key
inline constexpr int kNumbersBit = 0x8000;      // frame numbers at the keys
/// A token with any of these bits is not a trail request.
inline constexpr int kNonTrailBits = 0x7771;

/// The triad style bits of rDrawStyle.
inline constexpr int kTriadBackward = 0x2;  // arms mirrored through the key
inline constexpr int kTriadForward = 0x4;   // arms from the key
inline constexpr int kTriadStrips = 0x8;    // one strip through every key's arm end per axis

enum class RequestKind { Trail, Component, Ignored };

RequestKind requestKind(int token);
/// The trail request's token; rDrawStyle goes in unchanged.
int trailToken(bool numbers, int drawStyle, bool tangentsAlways);
/// The selected-components request's token.
int componentToken(bool tangentsAlways);

// ---- ticks -----------------------------------------------------------------------------

/// How far (in each coordinate) a sample may lie from a key and still count as on it.
inline constexpr double kOnKeyTolerance = 0.001;

/// The samples that get a tick: every sample not within kOnKeyTolerance of a key position.
std::vector<Float3> tickPoints(const std::vector<Float3>& samples, const std::vector<TrailKey>& keys);

// ---- speed numbers ---------------------------------------------------------------------

/// True for the codes that draw a number at every sample (m/s, km/h, ft/s, miles/h).
inline bool drawsSpeedNumbers(int speedDisplay) { return speedDisplay > kSpeedRelative; }
/// A sample speed (centimetres per one-frame step at 24 fps) in the display's unit,
/// truncated to two decimals in single precision as the viewport shows it.
float displayedSpeed(float speed, int speedDisplay);

// ---- picking ---------------------------------------------------------------------------

/// The keys whose handles a component pick may hit, ascending: every key with
/// tangentsAlways, otherwise the keys of the selected components (element mod n).
std::vector<std::size_t> handleCandidates(std::size_t keyCount, bool tangentsAlways,
                                          const std::vector<int>& selectedElements);

/// The hit a click keeps: the largest aligned z; a later hit replaces it only when its z is
/// strictly larger, so on a tie the first tested wins.
class ClosestHit {
  public:
    void offer(int component, double z) {
        if (m_found && !(z > m_z)) return;
        m_found = true;
        m_component = component;
        m_z = z;
    }
    bool found() const { return m_found; }
    int component() const { return m_component; }

  private:
    bool m_found = false;
    int m_component = -1;
    double m_z = 0.0;
};

}  // namespace kt::trail
