// The mirror-symmetry map of a point set, free of the host. For every point i the partner is
// the point nearest to i's mirror image across a coordinate plane through the origin, when
// that nearest distance is within the threshold, and i itself otherwise. The nearest point is
// the strictly nearer one; among points at exactly the same distance the lowest index wins.
// No distance of kMirrorSearchLimit or more is ever accepted, whatever the threshold.
//
// mirrorMap answers through a k-d tree in about n log n steps and gives exactly the result of
// mirrorMapBruteForce, which follows the definition with n² distance evaluations: both compare
// the same floating-point distances, and the tree only skips points whose computed distance
// provably exceeds the best one.
#pragma once

#include "skin/logic/Vec3.h"

#include <cstddef>
#include <vector>

namespace kt::skin {

enum class MirrorAxis { x, y, z };

/// The axis of a mirrorAxis attribute value: 0 is x, 1 is y, any other value z.
MirrorAxis mirrorAxisFromValue(int value);

/// Distances at or above this never make a partner.
constexpr double kMirrorSearchLimit = 1e8;

/// The partner of every point, by the k-d tree. Points with a non-finite coordinate are never
/// anyone's partner and map to themselves. O(n) memory.
std::vector<int> mirrorMap(const std::vector<Vec3>& points, MirrorAxis axis, double threshold);

/// The partner of every point by the definition itself: every point against every point.
std::vector<int> mirrorMapBruteForce(const std::vector<Vec3>& points, MirrorAxis axis,
                                     double threshold);

/// The point table a deformer fills while it walks its geometry. Entries it never sets (gaps
/// below the largest index visited) hold no position, so they map to themselves and are
/// never chosen as anyone's partner.
class MirrorPointTable {
  public:
    /// A table of `count` entries, none set yet.
    explicit MirrorPointTable(std::size_t count);
    /// Stores the point at `index`, growing the table when the index is past its end.
    void set(std::size_t index, const Vec3& point);
    const std::vector<Vec3>& points() const { return points_; }

  private:
    std::vector<Vec3> points_;
};

}  // namespace kt::skin
