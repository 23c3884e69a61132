#include <maya/MBoundingBox.h>

#include <algorithm>
#include <ostream>

namespace {

MPoint cartesian(MPoint p) {
    return p.cartesianize();
}

MPoint lower(const MPoint& a, const MPoint& b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}

MPoint upper(const MPoint& a, const MPoint& b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

}  // namespace

MBoundingBox::MBoundingBox(const MPoint& corner1, const MPoint& corner2) {
    expand(corner1);
    expand(corner2);
}

void MBoundingBox::clear() {
    *this = MBoundingBox();
}

void MBoundingBox::transformUsing(const MMatrix& m) {
    if (m_empty) return;
    const MBoundingBox original = *this;
    clear();
    for (int corner = 0; corner < 8; ++corner) {
        const MPoint p(corner & 1 ? original.m_max.x : original.m_min.x,
                       corner & 2 ? original.m_max.y : original.m_min.y,
                       corner & 4 ? original.m_max.z : original.m_min.z);
        expand(p * m);
    }
}

void MBoundingBox::expand(const MPoint& point) {
    const MPoint p = cartesian(point);
    if (m_empty) {
        m_min = m_max = MPoint(p.x, p.y, p.z);
        m_empty = false;
        return;
    }
    m_min = lower(m_min, p);
    m_max = upper(m_max, p);
}

void MBoundingBox::expand(const MBoundingBox& box) {
    if (box.m_empty) return;
    expand(box.m_min);
    expand(box.m_max);
}

bool MBoundingBox::contains(const MPoint& point) const {
    if (m_empty) return false;
    const MPoint p = cartesian(point);
    return p.x >= m_min.x && p.x <= m_max.x && p.y >= m_min.y && p.y <= m_max.y && p.z >= m_min.z &&
           p.z <= m_max.z;
}

bool MBoundingBox::intersects(const MBoundingBox& box, double tolerance) const {
    if (m_empty || box.m_empty) return false;
    return m_min.x <= box.m_max.x + tolerance && box.m_min.x <= m_max.x + tolerance &&
           m_min.y <= box.m_max.y + tolerance && box.m_min.y <= m_max.y + tolerance &&
           m_min.z <= box.m_max.z + tolerance && box.m_min.z <= m_max.z + tolerance;
}

double MBoundingBox::width() const {
    return m_max.x - m_min.x;
}
double MBoundingBox::height() const {
    return m_max.y - m_min.y;
}
double MBoundingBox::depth() const {
    return m_max.z - m_min.z;
}

MPoint MBoundingBox::center() const {
    return {(m_min.x + m_max.x) / 2.0, (m_min.y + m_max.y) / 2.0, (m_min.z + m_max.z) / 2.0};
}

MPoint MBoundingBox::min() const {
    return m_min;
}
MPoint MBoundingBox::max() const {
    return m_max;
}

std::ostream& operator<<(std::ostream& os, const MBoundingBox& box) {
    if (box.isEmpty()) return os << "[empty]";
    return os << "[" << box.min() << ", " << box.max() << "]";
}
