// A small plug-in surface shape for testing the host's shape machinery without the module:
// a row of points (its "vtx" components, matched through matchComponent) that it moves
// through transformUsing, deletes and puts back through deleteComponents /
// undeleteComponents, logging every call; and its UI class, which draws the points (the
// selected ones in a second, component request) and picks the shape or, hilited, its points.
#pragma once

#include "dg/NodeType.h"
#include "dg/PluginBaseTypes.h"

#include <maya/MDataHandle.h>
#include <maya/MDrawData.h>
#include <maya/MDrawInfo.h>
#include <maya/MDrawRequestQueue.h>
#include <maya/MFnSingleIndexedComponent.h>
#include <maya/MIntArray.h>
#include <maya/MPxSurfaceShape.h>
#include <maya/MPxSurfaceShapeUI.h>
#include <maya/MSelectInfo.h>

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace kttest {

struct TestShape : MPxSurfaceShape {
    static inline std::vector<std::string> calls;  // "transformUsing kSavePoints", …
    std::vector<MPoint> points{MPoint(0, 0, 0), MPoint(1, 0, 0), MPoint(2, 0, 0), MPoint(3, 0, 0)};

    static MStatus initialize() { return MS::kSuccess; }

    bool match(const MSelectionMask& mask, const MObjectArray& components) const override {
        if (components.length() == 0) return mask.intersects(MSelectionMask::kSelectMeshes);
        return components[0].apiType() == MFn::kMeshVertComponent &&
               mask.intersects(MSelectionMask::kSelectMeshVerts);
    }

    MatchResult matchComponent(const MSelectionList& item, const MAttributeSpecArray& specs,
                               MSelectionList& list) override {
        calls.push_back("matchComponent");
        if (specs.length() != 1 || specs[0].name() != "vtx" || specs[0].dimensions() < 1)
            return MPxSurfaceShape::matchComponent(item, specs, list);
        const MAttributeIndex index = specs[0][0];
        int lower = 0, upper = static_cast<int>(points.size()) - 1;
        if (index.hasLowerBound()) index.getLower(lower);
        if (index.hasUpperBound()) index.getUpper(upper);
        if (upper < lower || upper >= static_cast<int>(points.size())) return kMatchInvalidAttributeRange;
        MFnSingleIndexedComponent fn;
        MObject component = fn.create(MFn::kMeshVertComponent);
        for (int i = lower; i <= upper; ++i) fn.addElement(i);
        MDagPath path;
        item.getDagPath(0, path);
        list.add(path, component);
        return kMatchOk;
    }

    static std::vector<int> elements(const MObjectArray& components) {
        std::vector<int> out;
        for (unsigned int k = 0; k < components.length(); ++k) {
            MIntArray e;
            MFnSingleIndexedComponent(components[k]).getElements(e);
            for (unsigned int i = 0; i < e.length(); ++i) out.push_back(e[i]);
        }
        return out;
    }

    void transformUsing(const MMatrix& m, const MObjectArray& components, MVertexCachingMode mode,
                        MPointArray* cache) override {
        static const char* const names[] = {"kNoPointCaching", "kSavePoints", "kRestorePoints", "kUpdatePoints"};
        calls.push_back(std::string("transformUsing ") + names[mode]);
        unsigned int next = 0;
        for (int i : elements(components)) {
            if (i >= static_cast<int>(points.size())) continue;
            if (mode == kRestorePoints) {
                if (cache && next < cache->length()) points[static_cast<size_t>(i)] = (*cache)[next++];
                continue;
            }
            if (mode == kSavePoints && cache) cache->append(points[static_cast<size_t>(i)]);
            if (mode != kNoPointCaching) points[static_cast<size_t>(i)] = points[static_cast<size_t>(i)] * m;
        }
    }

    // The undo info holds (index, x, y, z) per deleted point, in ascending index order.
    bool deleteComponents(const MObjectArray& components, MDoubleArray& undoInfo) override {
        calls.push_back("deleteComponents");
        std::vector<int> doomed = elements(components);
        std::sort(doomed.begin(), doomed.end());
        for (int i : doomed)
            if (i < static_cast<int>(points.size()))
                for (double v : {double(i), points[i].x, points[i].y, points[i].z}) undoInfo.append(v);
        for (auto it = doomed.rbegin(); it != doomed.rend(); ++it)
            if (*it < static_cast<int>(points.size())) points.erase(points.begin() + *it);
        return true;
    }

    bool undeleteComponents(const MObjectArray&, MDoubleArray& undoInfo) override {
        calls.push_back("undeleteComponents");
        for (unsigned int g = 0; g + 3 < undoInfo.length(); g += 4) {
            const auto at = std::min(points.size(), static_cast<size_t>(undoInfo[g]));
            points.insert(points.begin() + static_cast<long>(at),
                          MPoint(undoInfo[g + 1], undoInfo[g + 2], undoInfo[g + 3]));
        }
        return true;
    }

    // controlPoints[i] reads as point i (its children through it); a write of either keeps
    // the point.
    bool getInternalValue(const MPlug& plug, MDataHandle& handle) override {
        if (plug.attribute() != mControlPoints || !plug.isElement() || plug.logicalIndex() >= points.size())
            return MPxSurfaceShape::getInternalValue(plug, handle);
        const MPoint& p = points[plug.logicalIndex()];
        handle.set3Double(p.x, p.y, p.z);
        return true;
    }
    bool setInternalValue(const MPlug& plug, const MDataHandle& handle) override {
        calls.push_back("setInternalValue " + std::string(plug.partialName().asChar()));
        auto& h = const_cast<MDataHandle&>(handle);
        const bool element = plug.attribute() == mControlPoints && plug.isElement();
        const bool child = !element && plug.isChild() && plug.parent().attribute() == mControlPoints;
        const unsigned int i = element ? plug.logicalIndex() : child ? plug.parent().logicalIndex() : 0;
        if ((!element && !child) || i >= points.size()) return MPxSurfaceShape::setInternalValue(plug, handle);
        if (element) {
            const double3& v = h.asDouble3();
            points[i] = MPoint(v[0], v[1], v[2]);
        } else {
            points[i][plug.attribute() == mControlValueX ? 0 : plug.attribute() == mControlValueY ? 1 : 2] = h.asDouble();
        }
        return true;
    }
    bool isBounded() const override { return true; }
    MBoundingBox boundingBox() const override {
        MBoundingBox box;
        for (const MPoint& p : points) box.expand(p);
        return box;
    }
};

// Token 0: every point; token 1: the selected points of the request's component.
struct TestShapeUI : MPxSurfaceShapeUI {
    static inline std::vector<M3dView::DisplayStatus> statuses;  // of each getDrawRequests
    static void* creator() { return new TestShapeUI; }

    void getDrawRequests(const MDrawInfo& info, bool objectAndActiveOnly,
                         MDrawRequestQueue& queue) override {
        statuses.push_back(info.displayStatus());
        auto* shape = static_cast<TestShape*>(surfaceShape());
        MDrawData data;
        getDrawData(&shape->points, data);
        MDrawRequest request = info.getPrototype(*this);
        request.setDrawData(data);
        request.setToken(0);
        queue.add(request);
        const MObjectArray active = shape->activeComponents();
        if (!objectAndActiveOnly && active.length() > 0) {
            MDrawRequest selected = info.getPrototype(*this);
            selected.setDrawData(data);
            selected.setToken(1);
            selected.setColor(16, M3dView::kActiveColors);
            MObject component = active[0];
            selected.setComponent(component);
            queue.add(selected);
        }
    }

    void draw(const MDrawRequest& request, M3dView& view) const override {
        const auto& points = *static_cast<std::vector<MPoint>*>(request.drawData().geometry());
        std::vector<int> shown;
        if (request.token() == 1) {
            MObjectArray one;
            one.append(request.component());
            shown = TestShape::elements(one);
        } else {
            for (size_t i = 0; i < points.size(); ++i) shown.push_back(static_cast<int>(i));
        }
        view.beginGL();
        glPointSize(request.token() == 1 ? 9.0F : 5.0F);
        glBegin(GL_POINTS);
        for (int i : shown)
            if (i < static_cast<int>(points.size())) glVertex3d(points[i].x, points[i].y, points[i].z);
        glEnd();
        view.endGL();
    }

    // Hilited: the points under the pick (the closest to the viewer for a click); otherwise
    // the whole shape when any point is under it.
    bool select(MSelectInfo& info, MSelectionList& list, MPointArray& worldPoints) const override {
        auto* shape = static_cast<TestShape*>(surfaceShape());
        M3dView view = info.view();
        const MMatrix align = info.getAlignmentMatrix();
        MFnSingleIndexedComponent fn;
        MObject component = fn.create(MFn::kMeshVertComponent);
        int best = -1;
        double bestZ = 0;
        for (size_t i = 0; i < shape->points.size(); ++i) {
            view.beginSelect();
            glBegin(GL_POINTS);
            glVertex3d(shape->points[i].x, shape->points[i].y, shape->points[i].z);
            glEnd();
            if (view.endSelect() <= 0) continue;
            const double z = (shape->points[i] * align).z;
            if (info.singleSelection()) {
                if (best < 0 || z > bestZ) best = static_cast<int>(i), bestZ = z;
            } else {
                fn.addElement(static_cast<int>(i));
            }
        }
        if (info.singleSelection() && best >= 0) fn.addElement(best);
        if (fn.elementCount() == 0) return false;
        const MDagPath path = info.selectPath();
        const int first = best >= 0 ? best : fn.element(0);
        const MPoint where = shape->points[static_cast<size_t>(first)] * path.inclusiveMatrix();
        MSelectionList item;
        const bool components = info.displayStatus() == M3dView::kHilite;
        if (components)
            item.add(path, component);
        else
            item.add(path);
        info.addSelection(item, where, list, worldPoints,
                          MSelectionMask(components ? MSelectionMask::kSelectComponentsMask
                                                    : MSelectionMask::kSelectMeshes),
                          components);
        return true;
    }
};

/// Registers "testShape" with its UI class, as MFnPlugin::registerShape does (idempotent).
inline void registerTestShape() {
    kthost::NodeTypeRegistry& registry = kthost::NodeTypeRegistry::instance();
    if (registry.find("testShape")) return;
    auto type = std::make_unique<kthost::NodeType>();
    type->name = "testShape";
    type->id = MTypeId(0x7f013);
    type->kind = MPxNode::kSurfaceShape;
    type->apiType = kthost::pluginApiType(MPxNode::kSurfaceShape);
    type->creator = [] { return new TestShape; };
    type->pluginName = "testPlugin";
    using Creator = void* (*)();
    type->extension = std::make_shared<Creator>(&TestShapeUI::creator);
    ASSERT_TRUE(registry.registerType(std::move(type), kthost::pluginBaseType(MPxNode::kSurfaceShape),
                                      TestShape::initialize));
}

}  // namespace kttest
