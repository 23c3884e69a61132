// A 3D view of the scene: one model panel of the offscreen viewport. Locators draw through
// it, the module's viewport callbacks find it by panel name, and it answers the panel's
// port size, camera, matrices and colour tables.
//
// A default-constructed view, or any view while the viewport is off (batch state, or no EGL
// display), is bound to no panel: every call then reports kFailure (or an empty value with
// *status kFailure) and draws nothing.
//
// Colour tables: the active and the dormant table hold the same 32 colours (index: colour):
//   0 (0.471 0.471 0.471)  1 (0 0 0)              2 (0.251 0.251 0.251)  3 (0.6 0.6 0.6)
//   4 (0.608 0 0.157)      5 (0 0.016 0.376)      6 (0 0 1)              7 (0 0.275 0.098)
//   8 (0.149 0 0.263)      9 (0.784 0 0.784)     10 (0.541 0.282 0.2)   11 (0.247 0.137 0.122)
//  12 (0.6 0.149 0)       13 (1 0 0)             14 (0 1 0)             15 (0 0.255 0.6)
//  16 (1 1 1)             17 (1 1 0)             18 (0.392 0.863 1)     19 (0.263 1 0.639)
//  20 (1 0.69 0.69)       21 (0.894 0.675 0.475) 22 (1 1 0.388)         23 (0 0.6 0.329)
//  24 (0.631 0.416 0.188) 25 (0.624 0.631 0.188) 26 (0.408 0.631 0.188) 27 (0.188 0.631 0.365)
//  28 (0.188 0.631 0.631) 29 (0.188 0.404 0.631) 30 (0.435 0.188 0.631) 31 (0.631 0.188 0.412)
// The template table has one colour, index 0 (0.471 0.471 0.471); the background table one,
// index 0 (0.631 0.631 0.631). The scene draws dormant geometry in 5, active in 16, the lead
// in 19, hilited in 18, templates in 0, active templates in 20 and active-affected in 9.
#pragma once

#include <maya/MColor.h>
#include <maya/MPoint.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypes.h>
#include <maya/MVector.h>

class MDagPath;
class MMatrix;

namespace kthost {
struct Panel;
struct ViewAccess;
}  // namespace kthost

class OPENMAYA_EXPORT M3dView {
  public:
    enum DisplayStyle { kBoundingBox, kFlatShaded, kGouraudShaded, kWireFrame, kPoints };
    enum DisplayStatus {
        kActive,
        kLive,
        kDormant,
        kInvisible,
        kHilite,
        kTemplate,
        kActiveTemplate,
        kActiveComponent,
        kLead,
        kIntermediateObject,
        kActiveAffected,
        kNoStatus
    };
    enum ColorTable {
        kActiveColors = kActive,
        kDormantColors = kDormant,
        kTemplateColor = kTemplate,
        kBackgroundColor
    };
    enum TextPosition { kLeft, kCenter, kRight };

    M3dView();
    virtual ~M3dView();

    /// The view of the panel with the focus. Taking a view (here, by panel name or by index)
    /// makes its GL context current on its panel, as beginGL does.
    static M3dView active3dView(MStatus* status = nullptr);
    /// The view of a model panel by name; kFailure for a name that is not one.
    static MStatus getM3dViewFromModelPanel(const MString& modelPanel, M3dView& view);
    /// How many model panels have a view (0 while the viewport is off).
    static unsigned int numberOf3dViews();
    /// The index-th view, in panel order (modelPanel1 first).
    static MStatus get3dView(unsigned int index, M3dView& view);
    /// How the scene draws the object at `path` now: selection, template, visibility.
    static DisplayStatus displayStatus(const MDagPath& path, MStatus* status = nullptr);

    /// Makes the view's GL context current on its panel's surface; GL calls up to endGL
    /// draw into it with whatever matrices are loaded.
    MStatus beginGL();
    MStatus endGL();
    /// Sets the current GL colour (glColor4f); allowed between glBegin and glEnd.
    MStatus setDrawColor(const MColor& color);
    MStatus setDrawColor(unsigned int index, ColorTable table = kActiveColors);
    /// A colour of one of the tables above; kFailure for an index outside the table.
    MColor colorAtIndex(unsigned int index, ColorTable table = kActiveColors,
                        MStatus* status = nullptr) const;
    /// Draws text in the current colour at `position`, taken through the loaded model-view
    /// and projection (a locator's draw passes local coordinates). kLeft starts the text at
    /// the point, kCenter centres it there, kRight ends it there; the baseline passes
    /// through the point. DejaVu Sans, 12 pixels, not antialiased.
    MStatus drawText(const MString& text, const MPoint& position,
                     TextPosition textPosition = kLeft);
    /// Redraws this view (all = false) or every view; a view already drawing is left alone.
    MStatus refresh(bool all = false, bool force = false);
    int portWidth(MStatus* status = nullptr);
    int portHeight(MStatus* status = nullptr);
    /// The camera shape the view looks through.
    MStatus getCamera(MDagPath& camera);
    MStatus setCamera(MDagPath& camera);
    DisplayStyle displayStyle(MStatus* status = nullptr) const;
    /// The camera's projection, and the model-view now loaded (the camera's view matrix
    /// outside a draw), both in the row-vector convention.
    MStatus projectionMatrix(MMatrix& matrix) const;
    MStatus modelViewMatrix(MMatrix& matrix) const;
    /// The world points on the near and far clip planes under port pixel (x, y).
    MStatus viewToWorld(short x, short y, MPoint& nearPoint, MPoint& farPoint) const;
    MStatus viewToWorld(short x, short y, MPoint& worldPoint, MVector& worldVector) const;
    /// The port pixel a world point lands on; false when it lies outside the port or behind
    /// the camera.
    bool worldToView(const MPoint& point, short& x, short& y, MStatus* status = nullptr) const;

    /// GL_SELECT picking: hits of what is drawn up to endSelect (inside the panel's pick
    /// region when one is set). With no buffer the view uses its own of 4096 entries.
    MStatus beginSelect(unsigned int* buffer = nullptr, int size = 0);
    int endSelect();
    bool selectMode() const;
    MStatus loadName(unsigned int name);
    MStatus pushName(unsigned int name);
    MStatus popName();
    MStatus initNames();

  private:
    friend struct kthost::ViewAccess;
    kthost::Panel* m_panel = nullptr;
};
