#include "geometry/SurfaceShape.h"

#include "dag/DagTypes.h"
#include "dag/ShapeBounds.h"
#include "dg/ActiveSelection.h"
#include "dg/NodeType.h"
#include "dg/PlugAccess.h"
#include "dg/PluginBaseTypes.h"
#include "geometry/Component.h"
#include "geometry/ComponentMovers.h"

#include <maya/MDataHandle.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnUnitAttribute.h>
#include <maya/MPlug.h>
#include <maya/MPointArray.h>
#include <maya/MPxGeometryIterator.h>
#include <maya/MPxSurfaceShape.h>

namespace kthost {

namespace {

using D = DagAttributes;

MStatus initSurfaceShape() {
    MFnUnitAttribute unit;
    MObject* values[] = {&MPxSurfaceShape::mControlValueX, &MPxSurfaceShape::mControlValueY,
                         &MPxSurfaceShape::mControlValueZ};
    const char* names[3][2] = {{"xValue", "xv"}, {"yValue", "yv"}, {"zValue", "zv"}};
    for (int i = 0; i < 3; ++i)
        *values[i] = unit.create(names[i][0], names[i][1], MFnUnitAttribute::kDistance, 0.0);
    MFnNumericAttribute numeric;
    MPxSurfaceShape::mControlPoints =
        numeric.create("controlPoints", "cp", MPxSurfaceShape::mControlValueX,
                       MPxSurfaceShape::mControlValueY, MPxSurfaceShape::mControlValueZ);
    numeric.setArray(true);
    numeric.setUsesArrayDataBuilder(true);
    // A shape may keep its points itself and answer for them (getInternalValue).
    numeric.setInternal(true);
    MPxSurfaceShape::mHasHistoryOnCreate =
        numeric.create("hasHistoryOnCreate", "hhoc", MFnNumericData::kBoolean, 0.0);
    numeric.setHidden(true);
    for (const MObject& a : {MPxSurfaceShape::mControlPoints, MPxSurfaceShape::mHasHistoryOnCreate}) {
        MStatus status = MPxNode::addAttribute(a);
        if (!status) return status;
    }
    MPxSurfaceShape::matrix = D::matrix;
    MPxSurfaceShape::inverseMatrix = D::inverseMatrix;
    MPxSurfaceShape::worldMatrix = D::worldMatrix;
    MPxSurfaceShape::worldInverseMatrix = D::worldInverseMatrix;
    MPxSurfaceShape::parentMatrix = D::parentMatrix;
    MPxSurfaceShape::parentInverseMatrix = D::parentInverseMatrix;
    MPxSurfaceShape::visibility = D::visibility;
    MPxSurfaceShape::intermediateObject = D::intermediateObject;
    MPxSurfaceShape::isTemplated = D::templated;
    return MS::kSuccess;
}

// Control point i as the base operations read and write it.
MPlug controlPoint(const MObject& node, unsigned int i) {
    return MPlug(node, MPxSurfaceShape::mControlPoints).elementByLogicalIndex(i);
}

MPoint readPoint(const MPlug& element) {
    MPoint p;
    for (unsigned int c = 0; c < 3; ++c) p[c] = element.child(c).asDouble();
    return p;
}

void writePoint(MPlug element, const MPoint& p) {
    for (unsigned int c = 0; c < 3; ++c) element.child(c).setValue(p[c]);
}

MPxSurfaceShape* liveShape(const NodePtr& node) {
    return node->alive() ? surfaceShapeOf(*node) : nullptr;
}

// One transformUsing of `components` by `matrix` (shape space), recorded: kSavePoints fills
// the cache undo puts back exactly (kRestorePoints), redo moves again (kUpdatePoints).
void transformRecorded(GeometryEdit& edit, const NodePtr& node, const MObjectArray& components,
                       const MMatrix& matrix) {
    auto cache = std::make_shared<MPointArray>();
    auto apply = [node, matrix, components, cache](MPxSurfaceShape::MVertexCachingMode mode) {
        if (MPxSurfaceShape* shape = liveShape(node)) shape->transformUsing(matrix, components, mode, cache.get());
    };
    apply(MPxSurfaceShape::kSavePoints);
    edit.record([apply] { apply(MPxSurfaceShape::kRestorePoints); },
                [apply] { apply(MPxSurfaceShape::kUpdatePoints); });
}

// The named points as the shape answers for its control points.
std::vector<MPoint> surfaceComponentPoints(const ShapeComponents& target) {
    std::vector<MPoint> out;
    for (int i : target.elements()) out.push_back(readPoint(controlPoint(MObject(target.shape), static_cast<unsigned int>(i))));
    return out;
}

// A relative change is one matrix for every point; an absolute move takes each point to its
// own place, so each goes by its own translation.
bool changeSurfaceComponents(GeometryEdit& edit, const ShapeComponents& target, const PointChange& change,
                             std::string&) {
    const MMatrix inverse = target.space.inverse();
    if (!change.absolute) {
        transformRecorded(edit, target.shape, target.components, target.space * change.matrix * inverse);
        return true;
    }
    const std::vector<int> elements = target.elements();
    const std::vector<MPoint> points = surfaceComponentPoints(target);
    for (size_t k = 0; k < elements.size(); ++k) {
        const MPoint from = points[k] * target.space;
        const MVector by = change.apply(from) - from;
        MMatrix offset;
        for (int a = 0; a < 3; ++a) offset.matrix[3][a] = by[a];
        MObjectArray one;
        one.append(makeComponent(MFn::kMeshVertComponent, {elements[k]}));
        transformRecorded(edit, target.shape, one, target.space * offset * inverse);
    }
    return true;
}

}  // namespace

void registerSurfaceShapeType() {
    NodeTypeRegistry& registry = NodeTypeRegistry::instance();
    if (registry.find(kSurfaceShapeTypeName)) return;
    registerDagTypes();
    auto type = std::make_unique<NodeType>();
    type->name = kSurfaceShapeTypeName;
    type->id = MTypeId(0x53534850);  // 'SSHP'
    type->apiType = MFn::kSurface;
    type->abstract = true;
    type->dag = true;
    type->shape = true;
    registry.registerType(std::move(type), "shape", initSurfaceShape);
    setPluginBaseType(MPxNode::kSurfaceShape, kSurfaceShapeTypeName, MFn::kPluginShape);
    // A bounded plug-in shape's box is its own boundingBox().
    addShapeBounds([](Node& node, const MMatrix& toSpace, MBoundingBox& box) {
        const MPxSurfaceShape* shape = surfaceShapeOf(node);
        if (!shape || !shape->isBounded()) return false;
        box = shape->boundingBox();
        box.transformUsing(toSpace);
        return true;
    });
    addComponentMover({[](Node& node) { return surfaceShapeOf(node) != nullptr; }, surfaceComponentPoints,
                       changeSurfaceComponents});
}

MPxSurfaceShape* surfaceShapeOf(const Node& node) {
    return dynamic_cast<MPxSurfaceShape*>(node.impl());
}

}  // namespace kthost

using namespace kthost;

MObject MPxSurfaceShape::mControlPoints, MPxSurfaceShape::mControlValueX,
    MPxSurfaceShape::mControlValueY, MPxSurfaceShape::mControlValueZ,
    MPxSurfaceShape::mHasHistoryOnCreate;
MObject MPxSurfaceShape::matrix, MPxSurfaceShape::inverseMatrix, MPxSurfaceShape::worldMatrix,
    MPxSurfaceShape::worldInverseMatrix, MPxSurfaceShape::parentMatrix,
    MPxSurfaceShape::parentInverseMatrix, MPxSurfaceShape::visibility,
    MPxSurfaceShape::intermediateObject, MPxSurfaceShape::isTemplated;

MPxSurfaceShape::MPxSurfaceShape() = default;
MPxSurfaceShape::~MPxSurfaceShape() = default;

bool MPxSurfaceShape::isBounded() const { return false; }
MBoundingBox MPxSurfaceShape::boundingBox() const { return MBoundingBox(); }
// Views draw from the shape's state at every redraw, so there is nothing to forward.
MStatus MPxSurfaceShape::childChanged(MChildChanged) { return MS::kSuccess; }

bool MPxSurfaceShape::match(const MSelectionMask&, const MObjectArray&) const { return false; }

MPxSurfaceShape::MatchResult MPxSurfaceShape::matchComponent(const MSelectionList&,
                                                             const MAttributeSpecArray& spec,
                                                             MSelectionList&) {
    return spec.length() == 0 ? kMatchNone : kMatchInvalidAttribute;
}

void MPxSurfaceShape::componentToPlugs(MObject& component, MSelectionList& list) const {
    IndexedComponent* c = componentOf(component);
    if (!c) return;
    for (int i : c->elements()) list.add(controlPoint(thisMObject(), static_cast<unsigned int>(i)));
}

// Control points moved by the matrix, cached first (kSavePoints) or put back from the
// cache (kRestorePoints).
void MPxSurfaceShape::transformUsing(const MMatrix& m, const MObjectArray& componentList,
                                     MVertexCachingMode mode, MPointArray* cache) {
    if (mode == kNoPointCaching) return;
    unsigned int next = 0;
    for (unsigned int k = 0; k < componentList.length(); ++k) {
        IndexedComponent* c = componentOf(componentList[k]);
        if (!c) continue;
        for (int i : c->elements()) {
            MPlug element = controlPoint(thisMObject(), static_cast<unsigned int>(i));
            if (mode == kRestorePoints) {
                if (!cache || next >= cache->length()) return;
                writePoint(element, (*cache)[next++]);
                continue;
            }
            const MPoint p = readPoint(element);
            if (mode == kSavePoints && cache) cache->append(p);
            writePoint(element, p * m);
        }
    }
}

bool MPxSurfaceShape::deleteComponents(const MObjectArray&, MDoubleArray&) { return false; }
bool MPxSurfaceShape::undeleteComponents(const MObjectArray&, MDoubleArray&) { return false; }
MPxGeometryIterator* MPxSurfaceShape::geometryIteratorSetup(MObjectArray&, MObject&, bool) {
    return nullptr;
}
bool MPxSurfaceShape::acceptsGeometryIterator(bool) { return false; }
bool MPxSurfaceShape::acceptsGeometryIterator(MObject&, bool, bool) { return false; }
bool MPxSurfaceShape::getInternalValue(const MPlug&, MDataHandle&) { return false; }
bool MPxSurfaceShape::setInternalValue(const MPlug&, const MDataHandle&) { return false; }
bool MPxSurfaceShape::getInternalValueInContext(const MPlug& plug, MDataHandle& handle,
                                                MDGContext&) {
    return getInternalValue(plug, handle);
}
bool MPxSurfaceShape::setInternalValueInContext(const MPlug& plug, const MDataHandle& handle,
                                                MDGContext&) {
    return setInternalValue(plug, handle);
}

MObjectArray MPxSurfaceShape::activeComponents() const {
    MObjectArray out;
    for (const MSelectionList::Item& item : activeSelection().items())
        if (!item.component.isNull() && nodeOf(item.node) == hostNode()) out.append(item.component);
    return out;
}

bool MPxSurfaceShape::hasActiveComponents() const { return activeComponents().length() > 0; }

bool MPxSurfaceShape::convertToTweakNodePlug(MPlug&) { return false; }
