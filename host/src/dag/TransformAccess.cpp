#include "dag/TransformAccess.h"

#include "dag/DagTypes.h"
#include "dag/Hierarchy.h"
#include "dg/AttributeAccess.h"
#include "dg/PlugAccess.h"
#include "dg/PlugNames.h"

#include <maya/MDataBlock.h>
#include <maya/MPoint.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace kthost {

namespace {

using Reader = std::function<double(const MObject&)>;
using T = TransformAttributes;
using J = JointAttributes;

struct Triple {
    const MObject* children[3];
};

const Triple kTranslate{{&T::translateX, &T::translateY, &T::translateZ}};
const Triple kRotate{{&T::rotateX, &T::rotateY, &T::rotateZ}};
const Triple kScale{{&T::scaleX, &T::scaleY, &T::scaleZ}};
const Triple kShear{{&T::shearXY, &T::shearXZ, &T::shearYZ}};
const Triple kRotatePivot{{&T::rotatePivotX, &T::rotatePivotY, &T::rotatePivotZ}};
const Triple kRotatePivotTranslate{
    {&T::rotatePivotTranslateX, &T::rotatePivotTranslateY, &T::rotatePivotTranslateZ}};
const Triple kScalePivot{{&T::scalePivotX, &T::scalePivotY, &T::scalePivotZ}};
const Triple kScalePivotTranslate{
    {&T::scalePivotTranslateX, &T::scalePivotTranslateY, &T::scalePivotTranslateZ}};
const Triple kRotateAxis{{&T::rotateAxisX, &T::rotateAxisY, &T::rotateAxisZ}};
const Triple kJointOrient{{&J::jointOrientX, &J::jointOrientY, &J::jointOrientZ}};
const Triple kInverseScale{{&J::inverseScaleX, &J::inverseScaleY, &J::inverseScaleZ}};

MVector read(const Reader& get, const Triple& t) {
    return MVector(get(*t.children[0]), get(*t.children[1]), get(*t.children[2]));
}

MEulerRotation::RotationOrder orderFrom(double value) {
    const int order = static_cast<int>(value);
    return order >= MEulerRotation::kXYZ && order <= MEulerRotation::kZYX
               ? static_cast<MEulerRotation::RotationOrder>(order)
               : MEulerRotation::kXYZ;
}

TransformValues readWith(const Reader& get, bool isJoint) {
    TransformValues v;
    v.isJoint = isJoint;
    MTransformationMatrix& x = v.xform;
    x.setTranslation(read(get, kTranslate), MSpace::kTransform);
    x.rotateTo(MEulerRotation(read(get, kRotate), orderFrom(get(T::rotateOrder))));
    const MVector s = read(get, kScale), sh = read(get, kShear);
    const double scale[3] = {s.x, s.y, s.z}, shear[3] = {sh.x, sh.y, sh.z};
    x.setScale(scale, MSpace::kTransform);
    x.setShear(shear, MSpace::kTransform);
    x.setRotatePivot(MPoint(read(get, kRotatePivot)), MSpace::kTransform, false);
    x.setRotatePivotTranslation(read(get, kRotatePivotTranslate), MSpace::kTransform);
    x.setScalePivot(MPoint(read(get, kScalePivot)), MSpace::kTransform, false);
    x.setScalePivotTranslation(read(get, kScalePivotTranslate), MSpace::kTransform);
    x.setRotationOrientation(MEulerRotation(read(get, kRotateAxis)).asQuaternion());
    if (isJoint) {
        v.jointOrient = MEulerRotation(read(get, kJointOrient));
        v.inverseScale = read(get, kInverseScale);
        v.segmentScaleCompensate = get(J::segmentScaleCompensate) != 0.0;
    }
    return v;
}

PlugPath pathTo(const MObject& attribute) {
    return PlugPath(sharedAs<Attribute>(attribute));
}

double graphValue(Node& node, const MObject& attribute, EvalContext* context) {
    Slot* slot = evaluateAttribute(node, attribute, context);
    return slot ? slot->value.asDouble() : 0.0;
}

// One attribute write: the child attribute and its new internal value.
struct Write {
    const MObject* attribute;
    double value;
};

void compare(const Triple& t, const MVector& now, const MVector& wanted, std::vector<Write>& out) {
    for (int i = 0; i < 3; ++i)
        if (now[i] != wanted[i]) out.push_back({t.children[i], wanted[i]});
}

// The rotate axis is kept as angles; they change only when the rotation they make does.
void compareAxis(Node& node, const MQuaternion& now, const MQuaternion& wanted,
                 std::vector<Write>& out) {
    if (now.isEquivalent(wanted) || now.isEquivalent(-wanted)) return;
    const MEulerRotation current(
        read([&](const MObject& a) { return graphValue(node, a, nullptr); }, kRotateAxis));
    MEulerRotation e;
    e = wanted;
    compare(kRotateAxis, current.asVector(), e.closestSolution(current).asVector(), out);
}

std::vector<Write> changes(Node& node, const TransformValues& now, const TransformValues& v) {
    std::vector<Write> out;
    const MTransformationMatrix &a = now.xform, &b = v.xform;
    compare(kTranslate, a.getTranslation(MSpace::kTransform), b.getTranslation(MSpace::kTransform),
            out);
    compare(kRotate, a.eulerRotation().asVector(), b.eulerRotation().asVector(), out);
    if (a.eulerRotation().order != b.eulerRotation().order)
        out.push_back({&T::rotateOrder, static_cast<double>(b.eulerRotation().order)});
    double s0[3], s1[3], h0[3], h1[3];
    a.getScale(s0, MSpace::kTransform);
    b.getScale(s1, MSpace::kTransform);
    a.getShear(h0, MSpace::kTransform);
    b.getShear(h1, MSpace::kTransform);
    compare(kScale, MVector(s0), MVector(s1), out);
    compare(kShear, MVector(h0), MVector(h1), out);
    compare(kRotatePivot, a.rotatePivot(MSpace::kTransform), b.rotatePivot(MSpace::kTransform),
            out);
    compare(kRotatePivotTranslate, a.rotatePivotTranslation(MSpace::kTransform),
            b.rotatePivotTranslation(MSpace::kTransform), out);
    compare(kScalePivot, a.scalePivot(MSpace::kTransform), b.scalePivot(MSpace::kTransform), out);
    compare(kScalePivotTranslate, a.scalePivotTranslation(MSpace::kTransform),
            b.scalePivotTranslation(MSpace::kTransform), out);
    compareAxis(node, a.rotationOrientation(), b.rotationOrientation(), out);
    if (now.isJoint && v.isJoint) {
        compare(kJointOrient, now.jointOrient.asVector(), v.jointOrient.asVector(), out);
        compare(kInverseScale, now.inverseScale, v.inverseScale, out);
        if (now.segmentScaleCompensate != v.segmentScaleCompensate)
            out.push_back({&J::segmentScaleCompensate, v.segmentScaleCompensate ? 1.0 : 0.0});
    }
    return out;
}

MMatrix matrixOutput(Node& node, const MObject& attribute, unsigned int instance) {
    const std::vector<int> indices{static_cast<int>(instance)};  // a top-level array
    Slot* slot = Graph::instance().evaluate(node, PlugView(attributeOf(attribute), indices));
    return slot ? slot->value.asMatrix() : MMatrix();
}

}  // namespace

TransformValues readTransform(Node& node, EvalContext* context) {
    return readWith([&](const MObject& a) { return graphValue(node, a, context); },
                    node.type().isA("joint"));
}

TransformValues readTransform(MDataBlock& block, bool isJoint) {
    return readWith([&](const MObject& a) { return block.inputValue(a).asDouble(); }, isJoint);
}

bool writeTransform(Node& node, const TransformValues& values, std::string& error,
                    bool skipDriven) {
    std::vector<Write> writes = changes(node, readTransform(node), values);
    Graph& graph = Graph::instance();
    if (skipDriven)
        writes.erase(std::remove_if(writes.begin(), writes.end(),
                                    [&](const Write& w) {
                                        return graph.isDriven(node, pathTo(*w.attribute));
                                    }),
                     writes.end());
    for (const Write& w : writes)
        if (graph.isDriven(node, pathTo(*w.attribute))) {
            error = "'" + plugName(node, pathTo(*w.attribute)) +
                    "' is driven by a connection and cannot be changed";
            return false;
        }
    for (const Write& w : writes) {
        Value value(attributeOf(*w.attribute)->valueType);
        value.setDouble(w.value);
        graph.setValue(node, pathTo(*w.attribute), value);
    }
    return true;
}

MMatrix worldMatrixOf(Node& node, unsigned int instance) {
    return isWorld(node) ? MMatrix() : matrixOutput(node, DagAttributes::worldMatrix, instance);
}

MMatrix parentMatrixOf(Node& node, unsigned int instance) {
    return isWorld(node) ? MMatrix() : matrixOutput(node, DagAttributes::parentMatrix, instance);
}

}  // namespace kthost
