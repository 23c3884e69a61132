// Axis-aligned bounding box. A box starts empty (it contains nothing and is not enlarged by
// anything until the first expand); an empty box reports the origin as min, max and center
// and zero sizes.
#pragma once

#include <maya/MMatrix.h>
#include <maya/MPoint.h>
#include <maya/MTypes.h>
#include <iosfwd>

class OPENMAYA_EXPORT MBoundingBox {
  public:
    /// An empty box.
    MBoundingBox() = default;
    MBoundingBox(const MBoundingBox&) = default;
    /// The box spanned by two opposite corners, in any order (rational points are
    /// cartesianized).
    MBoundingBox(const MPoint& corner1, const MPoint& corner2);
    MBoundingBox& operator=(const MBoundingBox&) = default;

    /// Empties the box.
    void clear();
    /// Replaces the box by the box around its eight corners transformed by m; an empty box
    /// stays empty.
    void transformUsing(const MMatrix& m);
    /// Grows the box to contain point (cartesianized).
    void expand(const MPoint& point);
    /// Grows the box to contain box; an empty box adds nothing.
    void expand(const MBoundingBox& box);
    /// Inclusive on the faces; false for an empty box.
    bool contains(const MPoint& point) const;
    /// True when the boxes overlap with each grown by tolerance; false if either is empty.
    bool intersects(const MBoundingBox& box, double tolerance = 0.0) const;

    /// Extents along X, Y and Z, the centre and the corners (see the note on empty boxes).
    double width() const;
    double height() const;
    double depth() const;
    MPoint center() const;
    MPoint min() const;
    MPoint max() const;

    /// Host convenience: true until something has been added.
    bool isEmpty() const { return m_empty; }

  private:
    bool m_empty = true;
    MPoint m_min;
    MPoint m_max;
};

/// "[min, max]" or "[empty]".
OPENMAYA_EXPORT std::ostream& operator<<(std::ostream& os, const MBoundingBox& box);
