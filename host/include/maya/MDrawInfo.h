// What the viewport tells a surface shape's UI class about one redraw of one path: its
// display status and style, the view, and the prototype of its draw requests.
#pragma once

#include <maya/M3dView.h>
#include <maya/MDagPath.h>
#include <maya/MDrawRequest.h>

class MPxSurfaceShapeUI;

class OPENMAYA_EXPORT MDrawInfo {
  public:
    MDrawInfo() = default;
    MDrawInfo(const MDagPath& path, const M3dView& view, M3dView::DisplayStatus status,
              M3dView::DisplayStyle style)
        : m_path(path), m_view(view), m_status(status), m_style(style) {}

    /// A request already filled with this path, view, status, style and the status colour.
    MDrawRequest getPrototype(const MPxSurfaceShapeUI& drawHandler) const;
    M3dView view() const { return m_view; }
    const MDagPath multiPath() const { return m_path; }
    M3dView::DisplayStatus displayStatus() const { return m_status; }
    M3dView::DisplayStyle displayStyle() const { return m_style; }
    bool inUserInteraction() const { return false; }
    bool userChangingViewContext() const { return false; }
    bool completelyInView() const { return true; }

  private:
    MDagPath m_path;
    M3dView m_view;
    M3dView::DisplayStatus m_status = M3dView::kDormant;
    M3dView::DisplayStyle m_style = M3dView::kWireFrame;
};
