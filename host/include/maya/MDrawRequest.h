// One thing a surface shape's UI class asks the viewport to draw: a token the class reads
// back in draw, its geometry, colour, display state and, for component requests, the
// component.
#pragma once

#include <maya/M3dView.h>
#include <maya/MColor.h>
#include <maya/MDagPath.h>
#include <maya/MDrawData.h>
#include <maya/MObject.h>

class OPENMAYA_EXPORT MDrawRequest {
  public:
    MDrawRequest() = default;

    int token() const { return m_token; }
    void setToken(int token) { m_token = token; }
    MDrawData drawData() const { return m_data; }
    void setDrawData(MDrawData& data) { m_data = data; }
    MObject component() const { return m_component; }
    void setComponent(MObject& component) { m_component = component; }
    MDagPath multiPath() const { return m_path; }
    void setMultiPath(MDagPath& path) { m_path = path; }
    M3dView view() const { return m_view; }
    void setView(M3dView& view) { m_view = view; }
    M3dView::DisplayStatus displayStatus() const { return m_status; }
    void setDisplayStatus(M3dView::DisplayStatus status) { m_status = status; }
    M3dView::DisplayStyle displayStyle() const { return m_style; }
    void setDisplayStyle(M3dView::DisplayStyle style) { m_style = style; }
    /// The colour as a table entry (the table is the one given last).
    int color() const { return m_colorIndex; }
    M3dView::ColorTable colorTable() const { return m_table; }
    void setColor(short colorIndex, int table = M3dView::kActiveColors);
    void setColor(const MColor& color) { m_rgb = color, m_hasRgb = true; }
    MColor colorRGB() const;
    bool isTransparent() const { return m_transparent; }
    void setIsTransparent(bool transparent) { m_transparent = transparent; }

  private:
    int m_token = 0;
    MDrawData m_data;
    MObject m_component;
    MDagPath m_path;
    M3dView m_view;
    M3dView::DisplayStatus m_status = M3dView::kDormant;
    M3dView::DisplayStyle m_style = M3dView::kWireFrame;
    int m_colorIndex = 0;
    M3dView::ColorTable m_table = M3dView::kDormantColors;
    MColor m_rgb;
    bool m_hasRgb = false;
    bool m_transparent = false;
};
