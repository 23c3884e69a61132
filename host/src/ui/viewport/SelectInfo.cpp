// MSelectInfo: the pick a surface shape's UI class is asked to do.
#include <maya/MSelectInfo.h>

#include "ui/CameraView.h"
#include "ui/Panels.h"
#include "ui/SelectableTypes.h"
#include "ui/viewport/SceneDrawing.h"

MStatus MSelectInfo::selectRect(unsigned int& x, unsigned int& y, unsigned int& width,
                                unsigned int& height) const {
    x = static_cast<unsigned int>(m_x < 0 ? 0 : m_x);
    y = static_cast<unsigned int>(m_y < 0 ? 0 : m_y);
    width = static_cast<unsigned int>(m_width);
    height = static_cast<unsigned int>(m_height);
    return MS::kSuccess;
}

// Object space to the camera's space, where z grows toward the viewer.
MMatrix MSelectInfo::getAlignmentMatrix() const {
    kthost::Panel* panel = kthost::ViewAccess::panel(m_view);
    kthost::CameraView cv;
    std::string ignored;
    if (!panel || !kthost::cameraView(*panel, cv, ignored)) return m_path.inclusiveMatrix();
    return m_path.inclusiveMatrix() * cv.view;
}

// Whether picks may select what the mask names now (selectType).
bool MSelectInfo::selectable(MSelectionMask& mask) const { return mask.intersects(kthost::selectableTypes()); }
bool MSelectInfo::selectableComponent(bool, MSelectionMask& mask) const {
    return m_status == M3dView::kHilite && selectable(mask);
}

// An object picked stands for its transform, as clicking a shape selects the transform.
// Items whose mask selectType turned off are not added.
void MSelectInfo::addSelection(const MSelectionList& item, const MPoint& point, MSelectionList& list,
                               MPointArray& points, const MSelectionMask& mask, bool isComponent) {
    if (!mask.intersects(kthost::selectableTypes())) return;
    for (unsigned int i = 0; i < item.length(); ++i) {
        MDagPath path;
        MObject component;
        if (!item.getDagPath(i, path, component)) continue;
        if (!isComponent && component.isNull() && path.node().hasFn(MFn::kShape) && path.length() > 1)
            path.pop();
        list.add(path, component, true);
        points.append(point);
    }
}
