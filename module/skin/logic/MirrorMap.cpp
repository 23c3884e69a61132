#include "skin/logic/MirrorMap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>

namespace kt::skin {
namespace {

constexpr std::size_t kLeafSize = 8;
constexpr int kNoPoint = std::numeric_limits<int>::max();

Vec3 mirrored(const Vec3& p, MirrorAxis axis) {
    switch (axis) {
        case MirrorAxis::x:
            return {-p.x, p.y, p.z};
        case MirrorAxis::y:
            return {p.x, -p.y, p.z};
        case MirrorAxis::z:
            break;
    }
    return {p.x, p.y, -p.z};
}

// The one distance both searches compare, so their ties and threshold tests agree bit for bit.
double squaredDistance(const double q[3], const double p[3]) {
    const double dx = q[0] - p[0], dy = q[1] - p[1], dz = q[2] - p[2];
    return dx * dx + dy * dy + dz * dz;
}
double distanceBetween(const double q[3], const double p[3]) {
    return std::sqrt(squaredDistance(q, p));
}

bool isFinite(const Vec3& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// The definition's acceptance: the nearest distance d (the search limit when nothing is
// nearer) and its point b make the partner unless d exceeds the threshold.
int partnerOf(int self, double nearest, int nearestIndex, double threshold) {
    return nearest > threshold ? self : nearestIndex;
}

// The best candidate so far, with its square for cheap comparisons. Squares are trusted
// only while they cannot underflow; below that every comparison takes the exact root.
class Best {
  public:
    Best(double distance, int index) { set(distance, index); }
    double distance() const { return distance_; }
    int index() const { return index_; }
    void set(double distance, int index) {
        distance_ = distance;
        index_ = index;
        const double square = distance * distance;
        reliable_ = distance >= 1e-150;
        below_ = square * (1 - 1e-12);
        above_ = square * (1 + 1e-12);
    }
    /// Sign of sqrt(squared) - distance(), as the computed root would give it.
    int compareRoot(double squared) const {
        if (reliable_ && squared > above_) return 1;
        if (reliable_ && squared < below_) return -1;
        const double root = std::sqrt(squared);
        return root > distance_ ? 1 : root < distance_ ? -1 : 0;
    }

  private:
    double distance_ = 0.0;
    int index_ = 0;
    bool reliable_ = false;
    double below_ = 0.0;
    double above_ = 0.0;
};

// A k-d tree stored in place: range [lo, hi) splits at its middle entry, which holds the split
// axis; the range's smallest point index is kept at the middle's position, a leaf's at lo.
class MirrorTree {
  public:
    explicit MirrorTree(const std::vector<Vec3>& points) {
        entries_.reserve(points.size());
        for (std::size_t i = 0; i < points.size(); ++i)
            if (isFinite(points[i]))
                entries_.push_back(
                    {{points[i].x, points[i].y, points[i].z}, static_cast<int>(i), 0});
        minIndex_.resize(entries_.size());
        build(0, entries_.size());
    }

    /// Calls visit(point, index) for every entry in tree order, in which neighbours in space
    /// are neighbours in memory: querying in this order keeps the search in cache.
    template <typename Visit>
    void forEachEntry(Visit visit) const {
        for (const Entry& e : entries_) visit(Vec3{e.c[0], e.c[1], e.c[2]}, e.index);
    }

    /// A range of the tree with the cell of space that holds it (open towards infinity at
    /// the root): every entry outside the range lies on or beyond the cell's walls.
    struct Cell {
        std::size_t lo, hi;
        double low[3], high[3];
    };

    /// The cells from the root down to the leaf holding the last query, kept between calls:
    /// queries in tree order fall near each other, so most start in the last query's leaf.
    class Path {
      public:
        explicit Path(const MirrorTree& tree) {
            Cell root{0, tree.entries_.size(), {}, {}};
            for (int a = 0; a < 3; ++a) {
                root.low[a] = -std::numeric_limits<double>::infinity();
                root.high[a] = std::numeric_limits<double>::infinity();
            }
            cells_.push_back(root);
        }

      private:
        friend class MirrorTree;
        std::vector<Cell> cells_;
    };

    /// Nearest entry within `limit` (inclusive), lowest index among equals. The search starts
    /// in the deepest cell of `path` whose walls are all farther than `limit` from q (with a
    /// margin far above rounding), so no entry outside it can be within reach.
    Best nearest(const double q[3], double limit, Path& path) const {
        std::vector<Cell>& cells = path.cells_;
        while (cells.size() > 1 && !holdsBall(cells.back(), q, limit)) cells.pop_back();
        Best best{limit, kNoPoint};
        Cell cell = cells.back();
        search(cell.lo, cell.hi, q, best);
        while (!isLeaf(cell.lo, cell.hi)) {
            const std::size_t mid = middle(cell.lo, cell.hi);
            const int axis = entries_[mid].axis;
            const double split = entries_[mid].c[axis];
            if (q[axis] < split) {
                cell.hi = mid;
                cell.high[axis] = split;
            } else {
                cell.lo = mid + 1;
                cell.low[axis] = split;
            }
            cells.push_back(cell);
        }
        return best;
    }

  private:
    struct Entry {
        double c[3];
        int index;
        std::uint8_t axis;  // split axis when the entry is the middle of an inner range
    };

    static std::size_t middle(std::size_t lo, std::size_t hi) { return lo + (hi - lo) / 2; }

    // Each wall farther from q than the limit: an entry on or beyond a wall is then at a
    // computed distance above the limit, since the margin dwarfs the rounding of the gaps.
    static bool holdsBall(const Cell& cell, const double q[3], double limit) {
        const double margin = limit * (1 + 1e-9);
        for (int a = 0; a < 3; ++a)
            if (!(q[a] - cell.low[a] > margin && cell.high[a] - q[a] > margin)) return false;
        return true;
    }
    static bool isLeaf(std::size_t lo, std::size_t hi) { return hi - lo <= kLeafSize; }

    void build(std::size_t lo, std::size_t hi) {
        if (lo >= hi) return;
        double low[3], high[3];
        int smallest = kNoPoint;
        for (int a = 0; a < 3; ++a) low[a] = high[a] = entries_[lo].c[a];
        for (std::size_t i = lo; i < hi; ++i) {
            for (int a = 0; a < 3; ++a) {
                low[a] = std::min(low[a], entries_[i].c[a]);
                high[a] = std::max(high[a], entries_[i].c[a]);
            }
            smallest = std::min(smallest, entries_[i].index);
        }
        if (isLeaf(lo, hi)) {
            minIndex_[lo] = smallest;
            return;
        }
        int axis = 0;
        for (int a = 1; a < 3; ++a)
            if (high[a] - low[a] > high[axis] - low[axis]) axis = a;
        const std::size_t mid = middle(lo, hi);
        std::nth_element(entries_.begin() + static_cast<std::ptrdiff_t>(lo),
                         entries_.begin() + static_cast<std::ptrdiff_t>(mid),
                         entries_.begin() + static_cast<std::ptrdiff_t>(hi),
                         [axis](const Entry& a, const Entry& b) { return a.c[axis] < b.c[axis]; });
        entries_[mid].axis = static_cast<std::uint8_t>(axis);
        minIndex_[mid] = smallest;
        build(lo, mid);
        build(mid + 1, hi);
    }

    int smallestIndex(std::size_t lo, std::size_t hi) const {
        return minIndex_[isLeaf(lo, hi) ? lo : middle(lo, hi)];
    }

    // Every point of the range is at a computed distance of at least the root of
    // `boundSquared`, so the range can only improve on `best` by being nearer, or equally
    // near with a lower index.
    bool mayImprove(std::size_t lo, std::size_t hi, double boundSquared, const Best& best) const {
        if (lo >= hi) return false;
        const int order = best.compareRoot(boundSquared);
        return order < 0 || (order == 0 && smallestIndex(lo, hi) < best.index());
    }

    static void consider(const Entry& entry, const double q[3], Best& best) {
        const double squared = squaredDistance(q, entry.c);
        const int order = best.compareRoot(squared);
        if (order < 0 || (order == 0 && entry.index < best.index()))
            best.set(std::sqrt(squared), entry.index);
    }

    void search(std::size_t lo, std::size_t hi, const double q[3], Best& best) const {
        if (isLeaf(lo, hi)) {
            for (std::size_t i = lo; i < hi; ++i) consider(entries_[i], q, best);
            return;
        }
        const std::size_t mid = middle(lo, hi);
        const int axis = entries_[mid].axis;
        const double diff = q[axis] - entries_[mid].c[axis];
        // Squared the way squaredDistance squares: rounding is monotonic, so no point beyond
        // the split plane gets a smaller computed distance than the root of this.
        const double planeSquared = diff * diff;
        const bool leftIsNear = diff < 0;
        const std::size_t nearLo = leftIsNear ? lo : mid + 1, nearHi = leftIsNear ? mid : hi;
        const std::size_t farLo = leftIsNear ? mid + 1 : lo, farHi = leftIsNear ? hi : mid;
        if (mayImprove(nearLo, nearHi, 0.0, best)) search(nearLo, nearHi, q, best);
        consider(entries_[mid], q, best);
        if (mayImprove(farLo, farHi, planeSquared, best)) search(farLo, farHi, q, best);
    }

    std::vector<Entry> entries_;
    std::vector<int> minIndex_;
};

}  // namespace

MirrorAxis mirrorAxisFromValue(int value) {
    if (value == 0) return MirrorAxis::x;
    if (value == 1) return MirrorAxis::y;
    return MirrorAxis::z;
}

std::vector<int> mirrorMap(const std::vector<Vec3>& points, MirrorAxis axis, double threshold) {
    const MirrorTree tree(points);
    // A NaN threshold accepts any distance below the limit, as the definition's test does.
    const double limit =
        std::isnan(threshold) ? kMirrorSearchLimit : std::min(threshold, kMirrorSearchLimit);
    // Points left out of the tree (non-finite) have no image in reach and stay their own.
    std::vector<int> partners(points.size());
    std::iota(partners.begin(), partners.end(), 0);
    MirrorTree::Path path(tree);
    tree.forEachEntry([&](const Vec3& point, int self) {
        const Vec3 image = mirrored(point, axis);
        const double q[3] = {image.x, image.y, image.z};
        const Best best = tree.nearest(q, limit, path);
        const bool found = best.index() != kNoPoint && best.distance() < kMirrorSearchLimit;
        partners[static_cast<std::size_t>(self)] =
            partnerOf(self, found ? best.distance() : kMirrorSearchLimit,
                      found ? best.index() : self, threshold);
    });
    return partners;
}

std::vector<int> mirrorMapBruteForce(const std::vector<Vec3>& points, MirrorAxis axis,
                                     double threshold) {
    std::vector<int> partners(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vec3 image = mirrored(points[i], axis);
        const double q[3] = {image.x, image.y, image.z};
        int nearestIndex = static_cast<int>(i);
        double nearest = kMirrorSearchLimit;
        for (std::size_t j = 0; j < points.size(); ++j) {
            const double p[3] = {points[j].x, points[j].y, points[j].z};
            const double d = distanceBetween(q, p);
            if (d < nearest) {
                nearest = d;
                nearestIndex = static_cast<int>(j);
            }
        }
        partners[i] = partnerOf(static_cast<int>(i), nearest, nearestIndex, threshold);
    }
    return partners;
}

MirrorPointTable::MirrorPointTable(std::size_t count)
    : points_(count, Vec3{std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::quiet_NaN()}) {}

void MirrorPointTable::set(std::size_t index, const Vec3& point) {
    if (index >= points_.size())
        points_.resize(index + 1, Vec3{std::numeric_limits<double>::quiet_NaN(),
                                       std::numeric_limits<double>::quiet_NaN(),
                                       std::numeric_limits<double>::quiet_NaN()});
    points_[index] = point;
}

}  // namespace kt::skin
