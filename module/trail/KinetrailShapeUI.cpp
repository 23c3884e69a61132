// KinetrailShapeUI: the draw requests, their drawing and the picks of a trail.
#include "trail/KinetrailShapeUI.h"

#include "trail/KinetrailShape.h"
#include "trail/MotionGeomDrawing.h"

#include <trail/logic/TrailDrawing.h>

#include <maya/MDagPath.h>
#include <maya/MFnSingleIndexedComponent.h>
#include <maya/MIntArray.h>
#include <maya/MMatrix.h>
#include <maya/MObjectArray.h>
#include <maya/MSelectInfo.h>
#include <maya/MSelectionMask.h>

#include <GL/gl.h>

using namespace kt::trail;

namespace {

// The selection types the trail's picks are reported under.
constexpr int kObjectSelectionType = 26;
constexpr int kComponentSelectionType = 62;

// Request colours (index, table) by display status; false leaves the prototype's colour.
bool statusColor(M3dView::DisplayStatus status, short& index, M3dView::ColorTable& table) {
    // The active table is the default because the active, hilite, lead and affected colours all
    // index it; only kDormant replaces it.
    table = M3dView::kActiveColors;
    switch (status) {
        case M3dView::kActive: index = 15; return true;
        case M3dView::kDormant: index = 4, table = M3dView::kDormantColors; return true;
        case M3dView::kHilite: index = 17; return true;
        case M3dView::kLead: index = 18; return true;
        case M3dView::kActiveAffected: index = 8; return true;
        default: return false;
    }
}

MPoint toPoint(const Vec3& p) { return MPoint(p.x, p.y, p.z); }

// The elements of the first active component when it is single-indexed.
std::vector<int> selectedElements(const KinetrailShape& shape) {
    std::vector<int> out;
    const MObjectArray active = shape.activeComponents();
    // No selection and a component of another kind both give an empty list, so the caller needs no
    // separate case for either.
    if (active.length() == 0 || !active[0].hasFn(MFn::kSingleIndexedComponent)) return out;
    MIntArray elements;
    MFnSingleIndexedComponent(active[0]).getElements(elements);
    for (unsigned int i = 0; i < elements.length(); ++i) out.push_back(elements[i]);
    return out;
}

}  // namespace

KinetrailShapeUI::KinetrailShapeUI() = default;
KinetrailShapeUI::~KinetrailShapeUI() = default;

void* KinetrailShapeUI::creator() { return new KinetrailShapeUI; }

// Whatever draw() must know beyond the geometry is packed into the request's token, since draw()
// reads its options from the request and not from the shape.
void KinetrailShapeUI::getDrawRequests(const MDrawInfo& info, bool objectAndActiveOnly,
                                       MDrawRequestQueue& requests) {
    const M3dView::DisplayStatus status = info.displayStatus();
    auto* shape = static_cast<KinetrailShape*>(surfaceShape());
    if (!shape) return;
    // The rebuild has to come before geometry() goes into the draw data, because draw() uses the
    // geometry it is handed and does not rebuild it.
    shape->rebuildIfDirty();
    const bool tangentsAlways = shape->tangentsAlways();

    MDrawData data;
    // The draw data carries a pointer to the shape's own geometry and both requests below share
    // it, so that geometry must outlive them.
    getDrawData(&shape->geometry(), data);
    MDrawRequest request = info.getPrototype(*this);
    request.setDrawData(data);
    // Frame numbers show while the keys are being edited, whatever showNumbers says.
    request.setToken(trailToken(shape->showNumbers() || status == M3dView::kHilite,
                                shape->rDrawStyle(), tangentsAlways));
    short index = 0;
    M3dView::ColorTable table = M3dView::kActiveColors;
    if (statusColor(status, index, table)) request.setColor(index, table);
    requests.add(request);

    // The hasActiveComponents() test is also what makes the [0] on activeComponents() below valid.
    if (objectAndActiveOnly || !shape->hasActiveComponents()) return;
    MDrawRequest selected = info.getPrototype(*this);
    selected.setDrawData(data);
    selected.setToken(componentToken(tangentsAlways));
    selected.setColor(16, M3dView::kActiveColors);
    MObject component = shape->activeComponents()[0];
    // The component travels with the request: draw() hands it to drawSelectedComponents, which
    // reads the element indices from it.
    selected.setComponent(component);
    requests.add(selected);
}

void KinetrailShapeUI::draw(const MDrawRequest& request, M3dView& view) const {
    const auto* geom = static_cast<const MotionGeom*>(request.drawData().geometry());
    const int token = request.token();
    const RequestKind kind = requestKind(token);
    // This return comes before beginGL(), which keeps beginGL() and endGL() paired. A new early
    // exit further down would have to call endGL() first.
    if (!geom || kind == RequestKind::Ignored) return;

    view.beginGL();
    if (kind == RequestKind::Component) {
        drawSelectedComponents(*geom, view, request.component(), (token & kTangentsAlwaysBit) != 0);
    } else {
        drawTrail(*geom, view, (token & kNumbersBit) != 0);
        // The style bits go on unshifted, because drawTriads tests them at the same positions they
        // have in the token.
        drawTriads(*geom, view, token & kTriadBits);
        if (token & kTangentsAlwaysBit) {
            // In the colour left current: the key colour, or the last triad colour.
            GLfloat pointSize = 1.0f;
            glGetFloatv(GL_POINT_SIZE, &pointSize);
            glPointSize(4.0f);
            // The first key has no in-handle and the last has no out-handle, so a trail of three
            // keys draws four handles here.
            for (std::size_t k = 0; k < geom->keyCount(); ++k) drawBothHandles(*geom, k);
            glPointSize(pointSize);
        }
    }
    view.endGL();
}

bool KinetrailShapeUI::select(MSelectInfo& selectInfo, MSelectionList& selectionList,
                              MPointArray& worldSpaceSelectPts) const {
    const auto* shape = static_cast<const KinetrailShape*>(surfaceShape());
    if (!shape) return false;
    // A pick rebuilds too, since it reads the geometry directly and cannot count on a redraw
    // having come first.
    shape->rebuildIfDirty();
    // When no key or handle is hit, control falls through to the object pick, so the line of a
    // hilited trail can still be picked.
    if (selectInfo.displayStatus() == M3dView::kHilite &&
        selectComponents(*shape, selectInfo, selectionList, worldSpaceSelectPts))
        return true;
    return selectObject(*shape, selectInfo, selectionList, worldSpaceSelectPts);
}

// Picks by drawing the trail between beginSelect() and endSelect(); a positive hit count means
// that some of it fell inside the pick region.
bool KinetrailShapeUI::selectObject(const KinetrailShape& shape, MSelectInfo& selectInfo,
                                    MSelectionList& selectionList,
                                    MPointArray& worldSpaceSelectPts) const {
    const MDagPath path = selectInfo.selectPath();
    MSelectionList item;
    item.add(path);
    MSelectionMask mask(static_cast<MSelectionMask::SelectionType>(kObjectSelectionType));
    MPoint where(0.0, 0.0, 0.0, 1.0);
    // The hit point is worked out only for a single pick, as the centre of the bounding box taken
    // to world space. An area pick reports the origin.
    if (selectInfo.singleSelection()) where = shape.boundingBox().center() * path.inclusiveMatrix();

    M3dView view = selectInfo.view();
    view.beginSelect();
    drawTrail(shape.geometry(), view, false);
    if (view.endSelect() <= 0) return false;
    selectInfo.addSelection(item, where, selectionList, worldSpaceSelectPts, mask, false);
    return true;
}

// Builds one component from the points that are hit. Elements run in three blocks of n: keys,
// in-handles, out-handles. With n = 4, key 1 is element 1, its in-handle 5 and its out-handle 9.
// drawSelectedComponents takes the indices apart the same way, so the two must change together.
bool KinetrailShapeUI::selectComponents(const KinetrailShape& shape, MSelectInfo& selectInfo,
                                        MSelectionList& selectionList,
                                        MPointArray& worldSpaceSelectPts) const {
    const MotionGeom& geom = shape.geometry();
    const std::size_t n = geom.keyCount();
    MFnSingleIndexedComponent fn;
    MObject component = fn.create(MFn::kMeshVertComponent);
    const bool single = selectInfo.singleSelection();
    // The alignment matrix makes z comparable as depth towards the viewer. Only a single pick
    // compares depths, so an area pick leaves it as the identity.
    const MMatrix alignment = single ? selectInfo.getAlignmentMatrix() : MMatrix();

    M3dView view = selectInfo.view();
    ClosestHit closest;
    bool hit = false;
    // Each point gets its own beginSelect() / endSelect() pair, so the hit count alone tells
    // whether this index was hit. An area pick adds the element at once; a single pick only offers
    // it to closest, and the winner is added after both loops.
    const auto test = [&](std::size_t index, auto&& drawPoint) {
        view.beginSelect();
        drawPoint();
        if (view.endSelect() <= 0) return;
        hit = true;
        if (!single) {
            fn.addElement(static_cast<int>(index));
            return;
        }
        MPoint p = toPoint(geom.point(index));
        p.homogenize();
        closest.offer(static_cast<int>(index), (p * alignment).z);
    };

    // Handles first, so that on a tie with their key a handle wins.
    for (std::size_t k : handleCandidates(n, shape.tangentsAlways(), selectedElements(shape))) {
        // Only the handle's point is drawn, so its line to the key cannot be picked. For the first
        // key nothing is drawn at all, which gives no hit, and element n is not reported.
        test(k + n, [&] { drawInHandle(geom, k, true, false); });
        test(k + 2 * n, [&] { drawOutHandle(geom, k, true, false); });
    }
    for (std::size_t k = 0; k < n; ++k) test(k, [&] { drawKeyPoint(geom, k); });
    if (!hit) return false;

    const MDagPath path = selectInfo.selectPath();
    MPoint where(0.0, 0.0, 0.0, 1.0);
    if (single) {
        // closest holds a component here: hit is set and the pick is single, so at least one offer
        // was made.
        fn.addElement(closest.component());
        where = toPoint(geom.point(static_cast<std::size_t>(closest.component()))) * path.inclusiveMatrix();
    }
    MSelectionList item;
    item.add(path, component);
    MSelectionMask mask(static_cast<MSelectionMask::SelectionType>(kComponentSelectionType));
    selectInfo.addSelection(item, where, selectionList, worldSpaceSelectPts, mask, true);
    return true;
}
