#include "geometry/accel/MeshTriangles.h"

#include <cmath>
#include <cstddef>

namespace kthost::geometry {
namespace {

struct Vec2 {
    double u;
    double v;
};

double cross2(const Vec2& a, const Vec2& b, const Vec2& c) {
    return (b.u - a.u) * (c.v - a.v) - (b.v - a.v) * (c.u - a.u);
}

// Newell's normal: robust for non-planar and nearly degenerate polygons.
Vec3 newellNormal(const std::vector<Vec3>& points, const int* loop, std::size_t n) {
    Vec3 normal;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3& a = points[loop[i]];
        const Vec3& b = points[loop[(i + 1) % n]];
        normal.x += (a.y - b.y) * (a.z + b.z);
        normal.y += (a.z - b.z) * (a.x + b.x);
        normal.z += (a.x - b.x) * (a.y + b.y);
    }
    return normal;
}

// Projects onto the plane that best preserves the polygon's area, oriented so that the
// polygon winds counter-clockwise (positive area).
std::vector<Vec2> projectPolygon(const std::vector<Vec3>& points, const int* loop, std::size_t n,
                                 const Vec3& normal) {
    const double ax = std::fabs(normal.x), ay = std::fabs(normal.y), az = std::fabs(normal.z);
    std::vector<Vec2> projected(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3& p = points[loop[i]];
        if (az >= ax && az >= ay)
            projected[i] = normal.z >= 0 ? Vec2{p.x, p.y} : Vec2{p.y, p.x};
        else if (ax >= ay)
            projected[i] = normal.x >= 0 ? Vec2{p.y, p.z} : Vec2{p.z, p.y};
        else
            projected[i] = normal.y >= 0 ? Vec2{p.z, p.x} : Vec2{p.x, p.z};
    }
    return projected;
}

bool isConvex(const std::vector<Vec2>& polygon) {
    const std::size_t n = polygon.size();
    for (std::size_t i = 0; i < n; ++i)
        if (cross2(polygon[i], polygon[(i + 1) % n], polygon[(i + 2) % n]) < 0) return false;
    return true;
}

// Boundary points count: a reflex vertex touching the cut would leave a pinched remainder.
bool insideOrOn(const Vec2& p, const Vec2& a, const Vec2& b, const Vec2& c) {
    return cross2(a, b, p) >= 0 && cross2(b, c, p) >= 0 && cross2(c, a, p) >= 0;
}

class TriangleSink {
  public:
    TriangleSink(std::vector<MeshTriangle>& out, int face) : out_(out), face_(face) {}
    void add(int a, int b, int c) {
        MeshTriangle t;
        t.vertex[0] = a;
        t.vertex[1] = b;
        t.vertex[2] = c;
        t.face = face_;
        t.faceTriangle = next_++;
        out_.push_back(t);
    }

  private:
    std::vector<MeshTriangle>& out_;
    int face_;
    int next_ = 0;
};

void fan(const int* loop, std::size_t n, TriangleSink& sink) {
    for (std::size_t i = 1; i + 1 < n; ++i) sink.add(loop[0], loop[i], loop[i + 1]);
}

// Ear clipping over the projected outline. When no ear is found (a self-intersecting or
// collapsed outline) the current corner is cut anyway, so the loop always ends.
void clipEars(const int* loop, const std::vector<Vec2>& polygon, TriangleSink& sink) {
    std::vector<std::size_t> remaining(polygon.size());
    for (std::size_t i = 0; i < remaining.size(); ++i) remaining[i] = i;
    std::size_t corner = 0;
    std::size_t failures = 0;
    while (remaining.size() > 3) {
        const std::size_t m = remaining.size();
        const std::size_t prev = remaining[(corner + m - 1) % m];
        const std::size_t cur = remaining[corner % m];
        const std::size_t next = remaining[(corner + 1) % m];
        bool ear = cross2(polygon[prev], polygon[cur], polygon[next]) > 0;
        for (std::size_t k = 0; ear && k < m; ++k) {
            const std::size_t other = remaining[k];
            if (other != prev && other != cur && other != next)
                ear = !insideOrOn(polygon[other], polygon[prev], polygon[cur], polygon[next]);
        }
        if (ear || failures >= m) {
            sink.add(loop[prev], loop[cur], loop[next]);
            remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(corner % m));
            corner = corner % (m - 1);
            failures = 0;
        } else {
            corner = (corner + 1) % m;
            ++failures;
        }
    }
    sink.add(loop[remaining[0]], loop[remaining[1]], loop[remaining[2]]);
}

void triangulateOne(const std::vector<Vec3>& points, const int* loop, std::size_t n,
                    TriangleSink& sink) {
    if (n == 3) {
        sink.add(loop[0], loop[1], loop[2]);
        return;
    }
    const Vec3 normal = newellNormal(points, loop, n);
    if (normal.x == 0 && normal.y == 0 && normal.z == 0) {
        fan(loop, n, sink);
        return;
    }
    const std::vector<Vec2> polygon = projectPolygon(points, loop, n, normal);
    if (isConvex(polygon))
        fan(loop, n, sink);
    else
        clipEars(loop, polygon, sink);
}

}  // namespace

std::optional<std::vector<MeshTriangle>> triangulatePolygons(const std::vector<Vec3>& points,
                                                             const std::vector<int>& counts,
                                                             const std::vector<int>& connects,
                                                             std::string& error) {
    std::size_t total = 0;
    for (std::size_t f = 0; f < counts.size(); ++f) {
        if (counts[f] < 3) {
            error = "polygon " + std::to_string(f) + " has fewer than three vertices";
            return std::nullopt;
        }
        total += static_cast<std::size_t>(counts[f]);
    }
    if (total != connects.size()) {
        error = "polygon counts list " + std::to_string(total) + " vertices but " +
                std::to_string(connects.size()) + " are given";
        return std::nullopt;
    }
    for (std::size_t i = 0; i < connects.size(); ++i) {
        if (connects[i] < 0 || static_cast<std::size_t>(connects[i]) >= points.size()) {
            error = "polygon vertex " + std::to_string(i) + " refers to point " +
                    std::to_string(connects[i]) + " of " + std::to_string(points.size());
            return std::nullopt;
        }
    }
    std::vector<MeshTriangle> triangles;
    triangles.reserve(total >= 2 * counts.size() ? total - 2 * counts.size() : 0);
    std::size_t offset = 0;
    for (std::size_t f = 0; f < counts.size(); ++f) {
        TriangleSink sink(triangles, static_cast<int>(f));
        const std::size_t n = static_cast<std::size_t>(counts[f]);
        triangulateOne(points, connects.data() + offset, n, sink);
        offset += n;
    }
    return triangles;
}

std::string validateMesh(const TriangleMesh& mesh) {
    const std::size_t n = mesh.points.size();
    for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
        for (int v : mesh.triangles[t].vertex) {
            if (v < 0 || static_cast<std::size_t>(v) >= n)
                return "triangle " + std::to_string(t) + " refers to point " + std::to_string(v) +
                       " of " + std::to_string(n);
        }
    }
    return {};
}

}  // namespace kthost::geometry
