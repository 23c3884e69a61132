/*
 * Answers ray and nearest-point queries on a triangle mesh by walking a tree of boxes. The static
 * build checks the mesh, boxes each triangle, makes a binary tree over a reordered index list,
 * copies the triangles into packed_ in leaf order, and then collapses the binary tree into
 * four-wide nodes. Queries only read these arrays: intersect and closestHit share one stack-based
 * ray walk and differ in what they do at a leaf, while closestPoint runs its own walk ordered by
 * distance. The two loops at the end take a bare mesh, use the same per-triangle tests and need no
 * tree.
 */
#include "geometry/accel/TriangleBvh.h"

#include "geometry/accel/TriangleTests.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <type_traits>
#include <utility>

namespace kthost::geometry {
namespace {

// Surface-area heuristic: a box test costs about what one triangle test does.
constexpr double kTraversalCost = 1.0;
// A larger range is split even if the cost estimate favours a leaf. A range this size or smaller
// is split only when that is estimated to be cheaper.
constexpr std::size_t kMaxLeafSize = 8;
constexpr int kBins = 16;
// Below this depth the heuristic chooses the splits; deeper ranges are halved, which bounds
// the depth by kSahDepth + 32 for any 32-bit count.
constexpr int kSahDepth = 64;
// Must exceed the greatest depth the build can reach, 64 + 32 = 96 levels, because the walks do
// not check for a full stack.
constexpr std::size_t kStackSize = kSahDepth + 40;

constexpr double kInf = std::numeric_limits<double>::infinity();

double coordinate(const Vec3& v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

// NaN sorts last so the median split keeps a strict weak order on any input.
double sortKey(double value) {
    // Centres can be NaN, for example when a triangle has no usable coordinate on an axis and its
    // box stays at +inf and -inf there.
    return std::isnan(value) ? kInf : value;
}

// Starts inside out, so the first point grown sets both sides and merging in an empty Bounds
// changes nothing.
struct Bounds {
    double lo[3] = {kInf, kInf, kInf};
    double hi[3] = {-kInf, -kInf, -kInf};

    void grow(const Vec3& p) {
        for (int a = 0; a < 3; ++a) {
            const double c = coordinate(p, a);
            if (c < lo[a]) lo[a] = c;  // written so that NaN coordinates are skipped
            if (c > hi[a]) hi[a] = c;
        }
    }
    void grow(const Bounds& b) {
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], b.lo[a]);
            hi[a] = std::max(hi[a], b.hi[a]);
        }
    }
    Vec3 centre() const { return {(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2}; }
    double extent(int a) const { return hi[a] - lo[a]; }
    int widestAxis() const {
        int axis = 0;
        // Starting below zero lets a zero extent win, while NaN and the -inf of an empty axis
        // never do. If no axis qualifies the result is axis 0, so callers always get a valid axis.
        double widest = -1.0;
        for (int a = 0; a < 3; ++a) {
            if (extent(a) > widest) {
                widest = extent(a);
                axis = a;
            }
        }
        return axis;
    }
    double halfArea() const {
        // An inside-out box has extents of -inf whose products would be +inf, so it is reported as
        // having no area. Half the surface is enough because areas are only compared or divided by
        // one another.
        if (!(lo[0] <= hi[0] && lo[1] <= hi[1] && lo[2] <= hi[2])) return 0.0;
        const double x = extent(0), y = extent(1), z = extent(2);
        return x * y + y * z + z * x;
    }
};

double maxAbs(const Vec3& v) {
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

// The cast rounds to nearest and may land above the value, which would shrink a box. For 0.1 the
// nearest float is about 0.1000000015, so this steps to the float below it, while roundUp keeps
// it.
float roundDown(double value) {
    const float f = static_cast<float>(value);
    return f > value ? std::nextafter(f, -std::numeric_limits<float>::infinity()) : f;
}
float roundUp(double value) {
    const float f = static_cast<float>(value);
    return f < value ? std::nextafter(f, std::numeric_limits<float>::infinity()) : f;
}

}  // namespace

// Top-down build over per-triangle boxes: binned surface-area splits on the centroids, and
// a median split where the heuristic finds none (coincident centroids) or the tree is deep.
struct TriangleBvh::Builder {
    TriangleBvh& bvh;
    std::vector<Bounds> boxes;
    std::vector<Vec3> centres;
    // A permutation of the triangle indices. Every subtree owns one contiguous range of it, and
    // splitting only reorders entries inside that range.
    std::vector<std::uint32_t> order;
    // Scratch tree that collapse reads. It goes away with the builder and is not kept in the
    // finished hierarchy.
    std::vector<Node<2>> binary;

    static Box toBox(const Bounds& b) {
        Box box;
        for (int a = 0; a < 3; ++a) {
            box.lo[a] = roundDown(b.lo[a]);
            box.hi[a] = roundUp(b.hi[a]);
        }
        return box;
    }

    // The default, axis -1 with infinite cost, means no split was found. A small range then
    // becomes a leaf and a large one is halved.
    struct Split {
        int axis = -1;
        int bin = 0;  // centroids in bins below this go left
        double cost = kInf;
    };

    // Maps a centre to one of 16 bins. With lo 0 and extent 8 the scale is 2, so 3.3 falls in bin
    // 6, and 8 itself gives 16 and is clamped to 15. NaN goes to bin 0, so the result is always a
    // valid index.
    static int binOf(double c, double lo, double scale) {
        const double x = (c - lo) * scale;
        if (!(x >= 0)) return 0;
        return x >= kBins - 1 ? kBins - 1 : static_cast<int>(x);
    }

    // Tries the 15 borders between bins on each axis and keeps the cheapest. The cost is in units
    // of one triangle test, so build can compare it with the triangle count of a leaf. With box
    // area 10, a left side of area 4 holding 3 triangles and a right side of area 5 holding 5, it
    // is 1 + (12 + 25) / 10 = 4.7, which beats a leaf of 8.
    Split bestSplit(std::size_t begin, std::size_t end, const Bounds& box,
                    const Bounds& centreBox) const {
        Split best;
        const double area = box.halfArea();
        // The cost divides by this area, so a zero or non-finite area leaves no meaningful
        // comparison and the default result is returned.
        if (!(area > 0) || !std::isfinite(area)) return best;
        for (int a = 0; a < 3; ++a) {
            const double extent = centreBox.extent(a);
            // Centres that coincide on this axis cannot be separated along it, and the scale below
            // would divide by zero.
            if (!(extent > 0) || !std::isfinite(extent)) continue;
            const double scale = kBins / extent;
            Bounds binBox[kBins];
            std::size_t binCount[kBins] = {};
            for (std::size_t i = begin; i < end; ++i) {
                const int b = binOf(coordinate(centres[order[i]], a), centreBox.lo[a], scale);
                binBox[b].grow(boxes[order[i]]);
                ++binCount[b];
            }
            double rightArea[kBins];
            std::size_t rightCount[kBins];
            Bounds right;
            std::size_t count = 0;
            // Sweeps from the right first, so that entry b describes bins b to 15 together. The
            // left sweep can then price each border without visiting the triangles again.
            for (int b = kBins - 1; b > 0; --b) {
                right.grow(binBox[b]);
                count += binCount[b];
                rightArea[b] = right.halfArea();
                rightCount[b] = count;
            }
            Bounds left;
            std::size_t leftCount = 0;
            for (int b = 1; b < kBins; ++b) {
                left.grow(binBox[b - 1]);
                leftCount += binCount[b - 1];
                // A split with an empty side would hand the whole range to one child and make no
                // progress.
                if (leftCount == 0 || rightCount[b] == 0) continue;
                const double cost =
                    kTraversalCost + (left.halfArea() * static_cast<double>(leftCount) +
                                      rightArea[b] * static_cast<double>(rightCount[b])) /
                                         area;
                if (cost < best.cost) best = {a, b, cost};
            }
        }
        return best;
    }

    // Copies the vertices next to each other so a leaf is tested without going through the mesh's
    // index lists. The range must not be empty, because a count of 0 marks an inner node.
    Ref leaf(std::size_t begin, std::size_t end) {
        const Ref ref{static_cast<std::uint32_t>(bvh.packed_.size()),
                      static_cast<std::uint32_t>(end - begin)};
        for (std::size_t i = begin; i < end; ++i) {
            const MeshTriangle& tri = bvh.mesh_.triangles[order[i]];
            Packed packed;
            for (int k = 0; k < 3; ++k)
                packed.v[k] = bvh.mesh_.points[static_cast<std::size_t>(tri.vertex[k])];
            // packed_ is in leaf order, so the original index is kept for reporting hits and
            // settling ties.
            packed.triangle = order[i];
            packed.face = tri.face;
            packed.faceTriangle = tri.faceTriangle;
            bvh.packed_.push_back(packed);
        }
        return ref;
    }

    // Builds the subtree for order[begin, end) and returns its reference. The caller passes an
    // empty box, which is grown here to cover the range and then stored in the parent.
    Ref build(std::size_t begin, std::size_t end, int depth, Bounds& box) {
        Bounds centreBox;
        for (std::size_t i = begin; i < end; ++i) {
            box.grow(boxes[order[i]]);
            centreBox.grow(centres[order[i]]);
        }
        const std::size_t n = end - begin;
        const Split split =
            depth < kSahDepth && n > 1 ? bestSplit(begin, end, box, centreBox) : Split{};
        // A single triangle, or a small range with no split found, has infinite split cost and
        // always ends here. Larger ranges go on even without a split.
        if (n <= kMaxLeafSize && !(split.cost < static_cast<double>(n))) return leaf(begin, end);

        std::size_t mid;
        if (split.axis >= 0) {
            // Must be the same origin and scale that bestSplit used. Each centre then falls in the
            // bin it was counted in, which guarantees that both sides get at least one triangle.
            const double lo = centreBox.lo[split.axis];
            const double scale = kBins / centreBox.extent(split.axis);
            const auto first = order.begin() + static_cast<std::ptrdiff_t>(begin);
            const auto middle = std::partition(
                first, order.begin() + static_cast<std::ptrdiff_t>(end), [&](std::uint32_t t) {
                    return binOf(coordinate(centres[t], split.axis), lo, scale) < split.bin;
                });
            mid = begin + static_cast<std::size_t>(middle - first);
        } else {
            const int axis = centreBox.widestAxis();
            // More than eight triangles remain here, so both halves are non-empty; nine give four
            // and five. Only the halves matter, not the order within them, so a full sort is not
            // needed.
            mid = begin + n / 2;
            std::nth_element(order.begin() + static_cast<std::ptrdiff_t>(begin),
                             order.begin() + static_cast<std::ptrdiff_t>(mid),
                             order.begin() + static_cast<std::ptrdiff_t>(end),
                             [&](std::uint32_t a, std::uint32_t b) {
                                 return sortKey(coordinate(centres[a], axis)) <
                                        sortKey(coordinate(centres[b], axis));
                             });
        }
        // The slot is taken before the recursion and filled after it by index. The children append
        // to the same vector, which may move its storage, so a reference held across the calls
        // could dangle.
        const auto index = static_cast<std::uint32_t>(binary.size());
        binary.emplace_back();
        Bounds leftBox, rightBox;
        const Ref left = build(begin, mid, depth + 1, leftBox);
        const Ref right = build(mid, end, depth + 1, rightBox);
        binary[index] = Node<2>{{toBox(leftBox), toBox(rightBox)}, {left, right}};
        return Ref{index, 0};
    }

    static double halfArea(const Box& box) {
        const double x = double{box.hi[0]} - box.lo[0], y = double{box.hi[1]} - box.lo[1],
                     z = double{box.hi[2]} - box.lo[2];
        return x * y + y * z + z * x;
    }

    // The binary node `ref` as a kWidth-wide one: its largest inner children are opened until
    // the slots are filled, so a walk takes fewer steps and waits on memory less often.
    Ref collapse(Ref ref) {
        // Leaves refer to packed_, not to binary, so they carry over unchanged. A small mesh can
        // therefore have a leaf as its root and no nodes at all.
        if (ref.count > 0) return ref;
        Box box[kWidth];
        Ref child[kWidth];
        int n = 0;
        for (int k = 0; k < 2; ++k, ++n) {
            box[n] = binary[ref.index].box[k];
            child[n] = binary[ref.index].child[k];
        }
        while (n < kWidth) {
            // Opens the inner child with the largest box, the one a query is most likely to enter.
            // If L is larger than R, the slots become L0, R, L1; if L0 is then the largest, they
            // become L00, R, L1, L01. Leaves cannot be opened, so slots may stay unused.
            int open = -1;
            for (int k = 0; k < n; ++k)
                if (child[k].count == 0 && (open < 0 || halfArea(box[k]) > halfArea(box[open])))
                    open = k;
            if (open < 0) break;
            const Node<2>& inner = binary[child[open].index];
            box[n] = inner.box[1];
            child[n++] = inner.child[1];
            box[open] = inner.box[0];
            child[open] = inner.child[0];
        }
        // Reserving the slot before the recursion places every parent ahead of its children and
        // the root at 0. Ref::exists relies on this, since an index of 0 with count 0 means an
        // unused slot.
        const auto index = static_cast<std::uint32_t>(bvh.nodes_.size());
        bvh.nodes_.emplace_back();
        WideNode node;
        for (int k = 0; k < kWidth; ++k) {
            // Used slots come first, so the walks can stop at the first one that does not exist.
            node.box[k] = k < n ? box[k] : kEmptyBox;
            node.child[k] = k < n ? collapse(child[k]) : kNoChild;
        }
        bvh.nodes_[index] = node;
        return Ref{index, 0};
    }
};

// Leaves the tree arrays empty; build fills them.
TriangleBvh::TriangleBvh(TriangleMesh mesh) : mesh_(std::move(mesh)) {}

std::optional<TriangleBvh> TriangleBvh::build(TriangleMesh mesh, std::string& error) {
    // The rest of the build indexes points by vertex number without checking, so this has to come
    // first.
    error = validateMesh(mesh);
    if (!error.empty()) return std::nullopt;
    // Below this limit every triangle index fits both the 32-bit references and the int used in
    // hits.
    if (mesh.triangles.size() >= (std::size_t{1} << 31)) {
        error = "a mesh of " + std::to_string(mesh.triangles.size()) + " triangles is too large";
        return std::nullopt;
    }
    TriangleBvh bvh(std::move(mesh));
    bvh.scale_ = detail::coordinateScale(bvh.mesh_.points);
    const std::size_t n = bvh.mesh_.triangles.size();
    // With no triangles packed_ stays empty, which is the sign the queries test before touching
    // the root.
    if (n == 0) return bvh;

    Builder builder{
        bvh, std::vector<Bounds>(n), std::vector<Vec3>(n), std::vector<std::uint32_t>(n), {}};
    for (std::size_t t = 0; t < n; ++t) {
        for (int v : bvh.mesh_.triangles[t].vertex)
            builder.boxes[t].grow(bvh.mesh_.points[static_cast<std::size_t>(v)]);
        // The middle of the box, not the mean of the vertices: x values 0, 0 and 6 give 3 rather
        // than 2.
        builder.centres[t] = builder.boxes[t].centre();
    }
    std::iota(builder.order.begin(), builder.order.end(), 0u);
    // A starting size only; a tree of single-triangle leaves has n - 1 inner nodes and makes the
    // vector grow. The reserve for packed_ is exact, as each triangle lands in one leaf.
    builder.binary.reserve(n / 2 + 1);
    bvh.packed_.reserve(n);
    Bounds box;
    const Ref binaryRoot = builder.build(0, n, 0, box);
    bvh.rootBox_ = Builder::toBox(box);
    bvh.root_ = builder.collapse(binaryRoot);
    return bvh;
}

// Boxes are widened at query time by far more than the rounding of any test, so the
// hierarchy never skips a triangle that the per-triangle loop would accept.
double TriangleBvh::queryPadding(const Vec3& query) const {
    // Relative to the larger of mesh and query, since rounding error grows with the coordinates. A
    // mesh reaching 1000 queried from 10 is padded by 1e-6.
    return 1e-9 * std::max(scale_, maxAbs(query));
}

// Walks the boxes the ray enters, nearest first, and hands each leaf's packed range to
// `leaf`. With `Prune`, subtrees entered beyond `tFar` are skipped, so a caller that lowers
// it as it finds hits cuts off everything behind them; without, the stack holds bare
// references, which the every-hit walk measures faster with.
template <bool Prune, typename Leaf>
void TriangleBvh::walk(const Ray& ray, const detail::RayFrame& frame, const double& tFar,
                       Leaf&& leaf) const {
    const double pad = queryPadding(ray.origin);
    const double origin[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
    const double direction[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
    // Per axis: the reciprocal, which box side the ray meets first, and the padded origin
    // each side is measured from.
    double inverse[3], nearOrigin[3], farOrigin[3];
    int nearSide[3];
    for (int a = 0; a < 3; ++a) {
        // A zero component gives an infinity. An origin inside that slab then yields -inf and +inf
        // and sets no limit, while one outside yields a miss. Taking the sign from the reciprocal
        // also treats -0.0 consistently.
        inverse[a] = 1.0 / direction[a];
        const bool negative = std::signbit(inverse[a]);
        nearSide[a] = negative ? 3 : 0;
        // Moving the origin has the same effect as widening the box. With origin 0, direction 1
        // and a pad of 0.1, a box from 2 to 3 is entered at 1.9 and left at 3.1.
        nearOrigin[a] = negative ? origin[a] - pad : origin[a] + pad;
        farOrigin[a] = negative ? origin[a] + pad : origin[a] - pad;
    }
    // The entry parameter of the padded box, or infinity when the ray misses it.
    auto entry = [&](const Box& box, double tOut) {
        const float* sides = box.lo;  // lo[0..2] then hi[0..2]
        double tNear = frame.tMin;
        for (int a = 0; a < 3; ++a) {
            const double t0 = (double{sides[nearSide[a] + a]} - nearOrigin[a]) * inverse[a];
            const double t1 = (double{sides[3 - nearSide[a] + a]} - farOrigin[a]) * inverse[a];
            // NaN (a ray lying in a slab plane) leaves the interval as it is.
            tNear = t0 > tNear ? t0 : tNear;
            tOut = t1 < tOut ? t1 : tOut;
        }
        return tNear <= tOut ? tNear : kInf;
    };

    auto prefetch = [&](Ref ref) {
        if (ref.count == 0) {
            const char* node = reinterpret_cast<const char*>(&nodes_[ref.index]);
            // A four-wide node takes 128 bytes, two cache lines of 64, so one prefetch would cover
            // only half of it.
            for (std::size_t line = 0; line < sizeof(WideNode); line += 64)
                __builtin_prefetch(node + line);
        } else {
            const char* first = reinterpret_cast<const char*>(&packed_[ref.index]);
            const char* last = reinterpret_cast<const char*>(&packed_[ref.index + ref.count]);
            for (; first < last; first += 64) __builtin_prefetch(first);
        }
    };
    struct Entered {
        Ref ref;
        double t;
    };
    using Item = std::conditional_t<Prune, Entered, Ref>;
    // Descending a level leaves at most three siblings waiting, hence 3 * 104 entries plus one for
    // the root.
    Item stack[(kWidth - 1) * kStackSize + 1];
    std::size_t top = 0;
    auto push = [&](Ref ref, double t) {
        if constexpr (Prune)
            stack[top++] = {ref, t};
        else
            stack[top++] = ref;
    };
    if (const double t = entry(rootBox_, tFar); t < kInf) push(root_, t);
    while (top > 0) {
        // Read once per subtree: the leaves lower it only between subtrees.
        const double far = tFar;
        Ref ref;
        if constexpr (Prune) {
            const Entered next = stack[--top];
            // The limit may have dropped since this entry was pushed. The comparison is strict so
            // that a subtree entered exactly at the limit is still searched for ties.
            if (next.t > far) continue;
            ref = next.ref;
        } else {
            ref = stack[--top];
        }
        // Goes straight on into the nearest child and pushes only its siblings, which saves a push
        // and a pop per level.
        while (ref.count == 0) {
            const WideNode& node = nodes_[ref.index];
            // Children are fetched while the boxes are tested: the walk waits on memory.
            for (const Ref& child : node.child)
                if (child.exists()) prefetch(child);
            // The children entered, nearest first.
            double t[kWidth];
            Ref entered[kWidth];
            int n = 0;
            for (int k = 0; k < kWidth && node.child[k].exists(); ++k) {
                const double tk = entry(node.box[k], far);
                if (!(tk < kInf)) continue;
                // Insertion sort by entry parameter, which suits at most four items; equal
                // parameters keep their slot order.
                int at = n++;
                for (; at > 0 && t[at - 1] > tk; --at) {
                    t[at] = t[at - 1];
                    entered[at] = entered[at - 1];
                }
                t[at] = tk;
                entered[at] = node.child[k];
            }
            // Leaves with ref still an inner node, whose count is 0, so the call below receives an
            // empty range and the callbacks do nothing.
            if (n == 0) break;
            // Farthest first, so the nearest sibling is on top of the stack and is taken next.
            for (int k = n - 1; k > 0; --k) push(entered[k], t[k]);
            ref = entered[0];
        }
        leaf(ref.index, ref.index + ref.count);
    }
}

std::vector<RayHit> TriangleBvh::intersect(const Ray& ray, const RayOptions& options) const {
    std::vector<RayHit> hits;
    const std::optional<detail::RayFrame> frame = detail::makeRayFrame(ray, options);
    if (!frame || packed_.empty()) return hits;
    walk<false>(ray, *frame, frame->tMax, [&](std::uint32_t begin, std::uint32_t end) {
        for (std::uint32_t i = begin; i < end; ++i) {
            const Packed& tri = packed_[i];
            if (auto hit = detail::intersectTriangle(*frame, tri.v[0], tri.v[1], tri.v[2]))
                hits.push_back(detail::makeHit(*frame, static_cast<int>(tri.triangle), tri.face,
                                               tri.faceTriangle, *hit));
        }
    });
    // Hits were gathered in the order the leaves were visited, so ordering them and merging a
    // polygon's duplicates has to wait until all are known.
    detail::finishHits(hits, detail::crossingTolerance(scale_, *frame));
    return hits;
}

// The first hit in the order of `intersect` is the least raw hit by (parameter, face,
// triangle): merging a polygon's duplicate crossings only ever drops later ones. Boxes
// entered at exactly the best parameter are still searched, for its ties.
std::optional<RayHit> TriangleBvh::closestHit(const Ray& ray, const RayOptions& options) const {
    const std::optional<detail::RayFrame> frame = detail::makeRayFrame(ray, options);
    if (!frame || packed_.empty()) return std::nullopt;
    // The walk holds a reference to this variable as its far limit, so each lowering in the
    // callback prunes later subtrees.
    double best = frame->tMax;
    const Packed* bestTriangle = nullptr;
    detail::TriangleHit bestHit{};
    walk<true>(ray, *frame, best, [&](std::uint32_t begin, std::uint32_t end) {
        for (std::uint32_t i = begin; i < end; ++i) {
            const Packed& tri = packed_[i];
            const auto hit = detail::intersectTriangle(*frame, tri.v[0], tri.v[1], tri.v[2]);
            if (!hit || hit->t > best) continue;
            // At equal parameters the lower face wins, then the lower triangle, whatever the
            // visiting order. If face 3, triangle 7 is held at t = 2 and face 1, triangle 9
            // arrives at t = 2, the newcomer replaces it.
            if (bestTriangle && hit->t == best &&
                std::pair(tri.face, tri.triangle) >
                    std::pair(bestTriangle->face, bestTriangle->triangle))
                continue;
            best = hit->t;
            bestTriangle = &tri;
            bestHit = *hit;
        }
    });
    if (!bestTriangle) return std::nullopt;
    // The full hit record is built once, for the winner only.
    return detail::makeHit(*frame, static_cast<int>(bestTriangle->triangle), bestTriangle->face,
                           bestTriangle->faceTriangle, bestHit);
}

std::optional<ClosestPoint> TriangleBvh::closestPoint(const Vec3& query) const {
    if (!detail::isFinite(query) || packed_.empty()) return std::nullopt;
    const double pad = queryPadding(query);
    const double q[3] = {query.x, query.y, query.z};
    // Squared distance from the query to the padded box, 0 inside it, and so a lower bound for
    // everything the box holds. On an axis where the box spans 2 to 3 and the query is at 5, the
    // gap is 2 less the pad.
    auto boundSquared = [&](const Box& box) {
        double sum = 0.0;
        for (int a = 0; a < 3; ++a) {
            double d = double{box.lo[a]} - pad - q[a];
            if (!(d > 0)) d = std::max(0.0, q[a] - double{box.hi[a]} - pad);
            sum += d * d;
        }
        return sum;
    };

    // Triangle -1 marks that nothing has been found yet, and the infinite distance lets every box
    // through until something is.
    detail::Candidate best{kInf, 0, -1};
    detail::TriangleClosest bestPoint{};
    struct Entry {
        Ref ref;
        double bound;
    };
    // Each inner node popped is replaced by up to four children, a net gain of three per level, so
    // the size used in the ray walk fits here too.
    Entry stack[(kWidth - 1) * kStackSize + 1];
    std::size_t top = 0;
    stack[top++] = {root_, boundSquared(rootBox_)};
    while (top > 0) {
        const Entry entry = stack[--top];
        // Strict, so a box at exactly the best distance is still opened; it may hold a triangle
        // with a lower face or index that wins the tie.
        if (entry.bound > best.distanceSquared) continue;
        if (entry.ref.count == 0) {
            const WideNode& node = nodes_[entry.ref.index];
            // The children within reach, pushed farthest first so the nearest is searched
            // first and tightens the bound.
            Entry near[kWidth];
            int n = 0;
            for (int k = 0; k < kWidth && node.child[k].exists(); ++k) {
                const Entry e{node.child[k], boundSquared(node.box[k])};
                if (e.bound > best.distanceSquared) continue;
                int at = n++;
                for (; at > 0 && near[at - 1].bound < e.bound; --at) near[at] = near[at - 1];
                near[at] = e;
            }
            for (int k = 0; k < n; ++k) stack[top++] = near[k];
            continue;
        }
        for (std::uint32_t i = entry.ref.index; i < entry.ref.index + entry.ref.count; ++i) {
            const Packed& tri = packed_[i];
            const detail::TriangleClosest c =
                detail::closestOnTriangle(query, tri.v[0], tri.v[1], tri.v[2]);
            const detail::Candidate candidate{c.distanceSquared, tri.face,
                                              static_cast<int>(tri.triangle)};
            if (detail::closerThan(candidate, best)) {
                best = candidate;
                bestPoint = c;
            }
        }
    }
    if (best.triangle < 0) return std::nullopt;
    return detail::makeClosest(mesh_, best.triangle, bestPoint);
}

// Expects vertex indices that are already valid, as it does not call validateMesh itself.
std::vector<RayHit> intersectEachTriangle(const TriangleMesh& mesh, const Ray& ray,
                                          const RayOptions& options) {
    std::vector<RayHit> hits;
    const std::optional<detail::RayFrame> frame = detail::makeRayFrame(ray, options);
    if (!frame) return hits;
    for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
        const MeshTriangle& tri = mesh.triangles[t];
        const Vec3& a = mesh.points[static_cast<std::size_t>(tri.vertex[0])];
        const Vec3& b = mesh.points[static_cast<std::size_t>(tri.vertex[1])];
        const Vec3& c = mesh.points[static_cast<std::size_t>(tri.vertex[2])];
        if (auto hit = detail::intersectTriangle(*frame, a, b, c))
            hits.push_back(
                detail::makeHit(*frame, static_cast<int>(t), tri.face, tri.faceTriangle, *hit));
    }
    // Uses the same scale function as the tree's build, so both ways merge duplicate crossings
    // with the same tolerance. Here it is worked out anew on each call.
    detail::finishHits(hits,
                       detail::crossingTolerance(detail::coordinateScale(mesh.points), *frame));
    return hits;
}

// Like the ray loop, it relies on valid vertex indices. Candidates carry face and triangle, so
// ties do not depend on the order in which triangles are visited.
std::optional<ClosestPoint> closestPointEachTriangle(const TriangleMesh& mesh, const Vec3& query) {
    if (!detail::isFinite(query)) return std::nullopt;
    detail::Candidate best{std::numeric_limits<double>::infinity(), 0, -1};
    detail::TriangleClosest bestPoint{};
    for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
        const MeshTriangle& tri = mesh.triangles[t];
        const detail::TriangleClosest c =
            detail::closestOnTriangle(query, mesh.points[static_cast<std::size_t>(tri.vertex[0])],
                                      mesh.points[static_cast<std::size_t>(tri.vertex[1])],
                                      mesh.points[static_cast<std::size_t>(tri.vertex[2])]);
        const detail::Candidate candidate{c.distanceSquared, tri.face, static_cast<int>(t)};
        if (detail::closerThan(candidate, best)) {
            best = candidate;
            bestPoint = c;
        }
    }
    // Still -1 for an empty mesh, or when no candidate was accepted as closer than the infinite
    // start.
    if (best.triangle < 0) return std::nullopt;
    return detail::makeClosest(mesh, best.triangle, bestPoint);
}

}  // namespace kthost::geometry
