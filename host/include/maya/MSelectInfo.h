// What the viewport tells a surface shape's UI class about one pick: the path picked at,
// whether it is a single (click) selection, the pick rectangle, and where to put what it
// picks (addSelection).
#pragma once

#include <maya/M3dView.h>
#include <maya/MDagPath.h>
#include <maya/MMatrix.h>
#include <maya/MPoint.h>
#include <maya/MPointArray.h>
#include <maya/MSelectionList.h>
#include <maya/MSelectionMask.h>

class OPENMAYA_EXPORT MSelectInfo {
  public:
    MSelectInfo() = default;
    MSelectInfo(const M3dView& view, const MDagPath& path, M3dView::DisplayStatus status,
                bool single, short x, short y, short width, short height)
        : m_view(view), m_path(path), m_status(status), m_single(single), m_x(x), m_y(y),
          m_width(width), m_height(height) {}

    M3dView view() { return m_view; }
    MDagPath selectPath() const { return m_path; }
    M3dView::DisplayStatus displayStatus() const { return m_status; }
    bool singleSelection() const { return m_single; }
    bool selectClosest() const { return m_single; }
    bool selectable(MSelectionMask& mask) const;
    bool selectableComponent(bool displayed, MSelectionMask& mask) const;
    bool selectForHilite(const MSelectionMask&) const { return m_status == M3dView::kHilite; }
    bool selectOnHilitedOnly() const { return false; }
    bool isRay() const { return false; }
    /// The pick rectangle in port pixels.
    MStatus selectRect(unsigned int& x, unsigned int& y, unsigned int& width, unsigned int& height) const;
    /// The matrix that takes a homogeneous pick point into a space whose z grows toward the
    /// viewer, to find the closest of several hits.
    MMatrix getAlignmentMatrix() const;
    /// Adds what was picked to `list`, with the world point it was picked at.
    void addSelection(const MSelectionList& item, const MPoint& point, MSelectionList& list,
                      MPointArray& points, const MSelectionMask& mask, bool isComponent);

  private:
    M3dView m_view;
    MDagPath m_path;
    M3dView::DisplayStatus m_status = M3dView::kDormant;
    bool m_single = true;
    short m_x = 0, m_y = 0, m_width = 1, m_height = 1;
};
