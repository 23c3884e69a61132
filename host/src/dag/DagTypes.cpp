#include "dag/DagTypes.h"

#include "dag/Hierarchy.h"
#include "dag/ShapeBounds.h"
#include "dag/TransformAccess.h"
#include "dg/AttributeAccess.h"
#include "dg/BuiltinTypes.h"
#include "dg/PluginBaseTypes.h"
#include "dg/PlugAccess.h"

#include <maya/MDataBlock.h>
#include <maya/MFnCompoundAttribute.h>
#include <maya/MFnMatrixAttribute.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnUnitAttribute.h>
#include <maya/MFnEnumAttribute.h>
#include <maya/MPlug.h>
#include <maya/MPxLocatorNode.h>

#include <cctype>
#include <initializer_list>
#include <string>

namespace kthost {

MObject DagAttributes::visibility, DagAttributes::templated, DagAttributes::intermediateObject;
MObject DagAttributes::matrix, DagAttributes::inverseMatrix, DagAttributes::worldMatrix,
    DagAttributes::worldInverseMatrix, DagAttributes::parentMatrix,
    DagAttributes::parentInverseMatrix;
MObject DagAttributes::boundingBox, DagAttributes::boundingBoxMin, DagAttributes::boundingBoxMax,
    DagAttributes::boundingBoxSize, DagAttributes::center;

MObject TransformAttributes::translate, TransformAttributes::translateX,
    TransformAttributes::translateY, TransformAttributes::translateZ;
MObject TransformAttributes::rotate, TransformAttributes::rotateX, TransformAttributes::rotateY,
    TransformAttributes::rotateZ;
MObject TransformAttributes::rotateOrder;
MObject TransformAttributes::scale, TransformAttributes::scaleX, TransformAttributes::scaleY,
    TransformAttributes::scaleZ;
MObject TransformAttributes::shear, TransformAttributes::shearXY, TransformAttributes::shearXZ,
    TransformAttributes::shearYZ;
MObject TransformAttributes::rotatePivot, TransformAttributes::rotatePivotX,
    TransformAttributes::rotatePivotY, TransformAttributes::rotatePivotZ;
MObject TransformAttributes::rotatePivotTranslate, TransformAttributes::rotatePivotTranslateX,
    TransformAttributes::rotatePivotTranslateY, TransformAttributes::rotatePivotTranslateZ;
MObject TransformAttributes::scalePivot, TransformAttributes::scalePivotX,
    TransformAttributes::scalePivotY, TransformAttributes::scalePivotZ;
MObject TransformAttributes::scalePivotTranslate, TransformAttributes::scalePivotTranslateX,
    TransformAttributes::scalePivotTranslateY, TransformAttributes::scalePivotTranslateZ;
MObject TransformAttributes::rotateAxis, TransformAttributes::rotateAxisX,
    TransformAttributes::rotateAxisY, TransformAttributes::rotateAxisZ;
MObject TransformAttributes::inheritsTransform;

MObject JointAttributes::jointOrient, JointAttributes::jointOrientX, JointAttributes::jointOrientY,
    JointAttributes::jointOrientZ;
MObject JointAttributes::segmentScaleCompensate;
MObject JointAttributes::inverseScale, JointAttributes::inverseScaleX,
    JointAttributes::inverseScaleY, JointAttributes::inverseScaleZ;
MObject JointAttributes::radius;

MObject LocatorAttributes::localPosition, LocatorAttributes::localPositionX,
    LocatorAttributes::localPositionY, LocatorAttributes::localPositionZ;
MObject LocatorAttributes::localScale, LocatorAttributes::localScaleX,
    LocatorAttributes::localScaleY, LocatorAttributes::localScaleZ;

namespace {

// ---------------------------------------------------------------------------------------
// Schema helpers

enum class Kind { Distance, Angle, Plain };

MObject child(const char* longName, const char* shortName, Kind kind, double defaultValue) {
    if (kind == Kind::Plain)
        return MFnNumericAttribute().create(longName, shortName, MFnNumericData::kDouble,
                                            defaultValue);
    const auto unit =
        kind == Kind::Distance ? MFnUnitAttribute::kDistance : MFnUnitAttribute::kAngle;
    return MFnUnitAttribute().create(longName, shortName, unit, defaultValue);
}

// How the three children of a compound are named: translate (t) has translateX (tx), …;
// shear (sh) has shearXY (shxy), …; localScale (los) has localScaleX (lsx), ….
struct Names {
    const char* longName;
    const char* shortName;
    const char* childShortStem = nullptr;  // default: the short name
    bool shearAxes = false;
};

MStatus add3(MObject& parent, MObject& x, MObject& y, MObject& z, const Names& names, Kind kind,
             double defaultValue, bool keyable) {
    static const char* const axes[2][3] = {{"X", "Y", "Z"}, {"XY", "XZ", "YZ"}};
    MObject* children[] = {&x, &y, &z};
    for (int i = 0; i < 3; ++i) {
        const std::string suffix = axes[names.shearAxes][i];
        std::string lower = suffix;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const std::string stem = names.childShortStem ? names.childShortStem : names.shortName;
        *children[i] =
            child((names.longName + suffix).c_str(), (stem + lower).c_str(), kind, defaultValue);
        MFnAttribute(*children[i]).setKeyable(keyable);
    }
    MFnNumericAttribute fn;
    parent = fn.create(names.longName, names.shortName, x, y, z);
    fn.setKeyable(keyable);
    return MPxNode::addAttribute(parent);
}

MStatus addBool(MObject& attribute, const char* longName, const char* shortName, bool value,
                bool keyable) {
    MFnNumericAttribute fn;
    attribute = fn.create(longName, shortName, MFnNumericData::kBoolean, value ? 1.0 : 0.0);
    fn.setKeyable(keyable);
    return MPxNode::addAttribute(attribute);
}

MStatus addDouble(MObject& attribute, const char* longName, const char* shortName, double value,
                  Kind kind = Kind::Plain) {
    attribute = child(longName, shortName, kind, value);
    return MPxNode::addAttribute(attribute);
}

// Outputs: readable, not writable, not stored; the world-space ones one element per instance.
MStatus addMatrixOutput(MObject& attribute, const char* longName, const char* shortName,
                        bool perInstance) {
    MFnMatrixAttribute fn;
    attribute = fn.create(longName, shortName, MFnMatrixAttribute::kDouble);
    fn.setWritable(false);
    fn.setStorable(false);
    if (perInstance) {
        fn.setArray(true);
        fn.setUsesArrayDataBuilder(true);
    }
    return MPxNode::addAttribute(attribute);
}

// A distance triple output named parent + X/Y/Z (short: stem + x/y/z).
MObject boxOutput(const char* longName, const char* shortName, const char* childLong,
                  const char* childShort) {
    MObject axes[3];
    for (int i = 0; i < 3; ++i) {
        const std::string axis(1, "XYZ"[i]), lower(1, "xyz"[i]);
        axes[i] = child((childLong + axis).c_str(), (childShort + lower).c_str(), Kind::Distance, 0);
    }
    MFnNumericAttribute fn;
    MObject parent = fn.create(longName, shortName, axes[0], axes[1], axes[2]);
    fn.setWritable(false);
    fn.setStorable(false);
    return parent;
}

// The box outputs are derived from geometry the graph does not track (a plug-in shape's own
// state, a mesh's points, the children's matrices): every level is recomputed when read.
void markRecomputed(Attribute& a) {
    a.computed = true;
    a.recomputedOnRead = true;
    for (const auto& c : a.children) markRecomputed(*c);
}

MStatus addBoxOutputs() {
    DagAttributes::boundingBoxMin = boxOutput("boundingBoxMin", "bbmn", "boundingBoxMin", "bbn");
    DagAttributes::boundingBoxMax = boxOutput("boundingBoxMax", "bbmx", "boundingBoxMax", "bbx");
    DagAttributes::boundingBoxSize = boxOutput("boundingBoxSize", "bbsi", "boundingBoxSize", "bbs");
    DagAttributes::center = boxOutput("center", "c", "boundingBoxCenter", "bc");
    MFnCompoundAttribute box;
    DagAttributes::boundingBox = box.create("boundingBox", "bb");
    for (const MObject* c : {&DagAttributes::boundingBoxMin, &DagAttributes::boundingBoxMax, &DagAttributes::boundingBoxSize})
        box.addChild(*c);
    box.setWritable(false);
    box.setStorable(false);
    for (const MObject* a : {&DagAttributes::boundingBox, &DagAttributes::center}) {
        const MStatus s = MPxNode::addAttribute(*a);
        if (!s) return s;
        markRecomputed(*attributeOf(*a));
    }
    return MS::kSuccess;
}

MStatus affectsAll(const MObject& input, std::initializer_list<const MObject*> outputs) {
    for (const MObject* out : outputs) {
        MStatus s = MPxNode::attributeAffects(input, *out);
        if (!s) return s;
    }
    return MS::kSuccess;
}

MStatus checked(std::initializer_list<MStatus> steps) {
    for (const MStatus& s : steps)
        if (!s) return s;
    return MS::kSuccess;
}

// ---------------------------------------------------------------------------------------
// The matrix outputs

using D = DagAttributes;

bool inheritsFromParent(Node& node, MDataBlock& block) {
    return !isTransformNode(node) ||
           block.inputValue(TransformAttributes::inheritsTransform).asBool();
}

MMatrix localOf(Node& node, MDataBlock& block) {
    if (!isTransformNode(node)) return MMatrix();
    return localMatrix(readTransform(block, node.type().isA("joint")));
}

// Chains may be deeper than evaluation can recurse: the dirty world matrices above `node`
// are evaluated from the top down first, so each one finds its parent's ready.
void evaluateDirtyAncestorsFirst(Node& node, unsigned int instance, EvalContext* context) {
    Graph& graph = Graph::instance();
    std::vector<std::pair<Node*, unsigned int>> dirty;
    Node* at = &node;
    unsigned int atInstance = instance;
    for (;;) {
        Node* parent = nullptr;
        unsigned int parentInstance = 0;
        if (!instanceParent(*at, atInstance, parent, parentInstance) || isWorld(*parent)) break;
        PlugPath path(sharedAs<Attribute>(D::worldMatrix));
        path.indices.back() = static_cast<int>(parentInstance);
        Slot* slot = graph.storedSlot(*parent, path, context);
        if (!slot || !slot->dirty) break;
        dirty.emplace_back(parent, parentInstance);
        at = parent;
        atInstance = parentInstance;
    }
    for (auto it = dirty.rbegin(); it != dirty.rend(); ++it) {
        PlugPath path(sharedAs<Attribute>(D::worldMatrix));
        path.indices.back() = static_cast<int>(it->second);
        graph.evaluate(*it->first, path, context);
    }
}

// The world matrix instance i hangs under, read through the graph in this block's context so
// that a read at another time is right all the way up.
MMatrix parentOf(Node& node, unsigned int instance, MDataBlock& block) {
    Node* parent = nullptr;
    unsigned int parentInstance = 0;
    if (!inheritsFromParent(node, block) ||
        !instanceParent(node, instance, parent, parentInstance) || isWorld(*parent))
        return MMatrix();
    PlugPath path(sharedAs<Attribute>(D::worldMatrix));
    path.indices.back() = static_cast<int>(parentInstance);
    evaluateDirtyAncestorsFirst(*parent, parentInstance, block.hostContext());
    Slot* slot = Graph::instance().evaluate(*parent, path, block.hostContext());
    return slot ? slot->value.asMatrix() : MMatrix();
}

MMatrix instanceOutput(const Attribute* a, Node& node, unsigned int instance, MDataBlock& block) {
    const MMatrix parent = parentOf(node, instance, block);
    if (a == attributeOf(D::parentMatrix)) return parent;
    if (a == attributeOf(D::parentInverseMatrix)) return parent.inverse();
    const MMatrix world = localOf(node, block) * parent;
    return a == attributeOf(D::worldMatrix) ? world : world.inverse();
}

bool isBoxOutput(const Attribute* a) {
    for (; a; a = a->parent)
        if (a == attributeOf(D::boundingBox) || a == attributeOf(D::center)) return true;
    return false;
}

// Every box output at once, whichever of them is read.
MStatus computeBox(Node& node, const MObject& object, MDataBlock& block) {
    const MBoundingBox box = objectBox(node);
    const MPoint values[] = {box.min(), box.max(), MPoint(box.width(), box.height(), box.depth()),
                             box.center()};
    const MObject* triples[] = {&D::boundingBoxMin, &D::boundingBoxMax, &D::boundingBoxSize, &D::center};
    for (int t = 0; t < 4; ++t) {
        const MPlug triple(object, *triples[t]);
        for (unsigned int i = 0; i < 3; ++i) {
            block.outputValue(triple.child(i)).set(values[t][i]);
            block.setClean(triple.child(i));
        }
        block.setClean(triple);
    }
    block.setClean(MPlug(object, D::boundingBox));
    return MS::kSuccess;
}

MStatus computeDagOutputs(const MPlug& plug, MDataBlock& block) {
    Node* node = nodeOf(plug.node());
    const Attribute* a = attributeOf(plug.attribute());
    if (!node || !a) return MS::kUnknownParameter;
    if (isBoxOutput(a)) return computeBox(*node, plug.node(), block);
    if (a == attributeOf(D::matrix) || a == attributeOf(D::inverseMatrix)) {
        const MMatrix local = localOf(*node, block);
        block.outputValue(plug).set(a == attributeOf(D::matrix) ? local : local.inverse());
        block.setClean(plug);
        return MS::kSuccess;
    }
    const bool perInstance =
        a == attributeOf(D::worldMatrix) || a == attributeOf(D::worldInverseMatrix) ||
        a == attributeOf(D::parentMatrix) || a == attributeOf(D::parentInverseMatrix);
    if (!perInstance) return MS::kUnknownParameter;
    const int index = plug.indices().empty() ? -1 : plug.indices().back();
    if (index >= 0) {
        block.outputValue(plug).set(
            instanceOutput(a, *node, static_cast<unsigned int>(index), block));
        block.setClean(plug);
        return MS::kSuccess;
    }
    // The whole array: one element per instance.
    const unsigned int count = static_cast<unsigned int>(dagPathCount(*node));
    for (unsigned int i = 0; i < count; ++i) {
        MPlug element(plug.node(), plug.attribute(), {static_cast<int>(i)});
        block.outputValue(element).set(instanceOutput(a, *node, i, block));
        block.setClean(element);
    }
    block.outputArrayValue(plug).setAllClean();
    return MS::kSuccess;
}

// ---------------------------------------------------------------------------------------
// The types

MPxNode* plainNode() {
    return new MPxNode;
}

MStatus initDagNode() {
    using F = std::initializer_list<const MObject*>;
    const F worldOutputs{&D::inverseMatrix, &D::worldMatrix, &D::worldInverseMatrix};
    MStatus status = checked({
        addBool(D::visibility, "visibility", "v", true, true),
        addBool(D::templated, "template", "tmp", false, false),
        addBool(D::intermediateObject, "intermediateObject", "io", false, false),
        addMatrixOutput(D::matrix, "matrix", "m", false),
        addMatrixOutput(D::inverseMatrix, "inverseMatrix", "im", false),
        addMatrixOutput(D::worldMatrix, "worldMatrix", "wm", true),
        addMatrixOutput(D::worldInverseMatrix, "worldInverseMatrix", "wim", true),
        addMatrixOutput(D::parentMatrix, "parentMatrix", "pm", true),
        addMatrixOutput(D::parentInverseMatrix, "parentInverseMatrix", "pim", true),
        // The parent's world matrix is no attribute (the hierarchy reaches it); declaring
        // the local matrix as an input marks the matrix outputs that follow it as computed.
        affectsAll(D::matrix, worldOutputs),
        addBoxOutputs(),
    });
    // The parent matrices follow only the parent: were the local matrix declared to affect
    // them, a node driven through its own parent matrix (a constraint) would close a cycle.
    for (const MObject* a : {&D::parentMatrix, &D::parentInverseMatrix})
        if (Attribute* attribute = attributeOf(*a)) attribute->computed = true;
    return status;
}

using T = TransformAttributes;

MStatus initTransform() {
    const std::initializer_list<const MObject*> outputs{&D::matrix, &D::inverseMatrix,
                                                        &D::worldMatrix, &D::worldInverseMatrix};
    MFnEnumAttribute order;
    T::rotateOrder = order.create("rotateOrder", "ro", 0);
    short field = 0;
    for (const char* name : {"xyz", "yzx", "zxy", "xzy", "yxz", "zyx"})
        order.addField(name, field++);
    const MStatus schema = checked({
        add3(T::translate, T::translateX, T::translateY, T::translateZ, {"translate", "t"},
             Kind::Distance, 0, true),
        add3(T::rotate, T::rotateX, T::rotateY, T::rotateZ, {"rotate", "r"}, Kind::Angle, 0, true),
        MPxNode::addAttribute(T::rotateOrder),
        add3(T::scale, T::scaleX, T::scaleY, T::scaleZ, {"scale", "s"}, Kind::Plain, 1, true),
        add3(T::shear, T::shearXY, T::shearXZ, T::shearYZ, {"shear", "sh", nullptr, true},
             Kind::Plain, 0, false),
        add3(T::rotatePivot, T::rotatePivotX, T::rotatePivotY, T::rotatePivotZ,
             {"rotatePivot", "rp"}, Kind::Distance, 0, false),
        add3(T::rotatePivotTranslate, T::rotatePivotTranslateX, T::rotatePivotTranslateY,
             T::rotatePivotTranslateZ, {"rotatePivotTranslate", "rpt"}, Kind::Distance, 0, false),
        add3(T::scalePivot, T::scalePivotX, T::scalePivotY, T::scalePivotZ, {"scalePivot", "sp"},
             Kind::Distance, 0, false),
        add3(T::scalePivotTranslate, T::scalePivotTranslateX, T::scalePivotTranslateY,
             T::scalePivotTranslateZ, {"scalePivotTranslate", "spt"}, Kind::Distance, 0, false),
        add3(T::rotateAxis, T::rotateAxisX, T::rotateAxisY, T::rotateAxisZ, {"rotateAxis", "ra"},
             Kind::Angle, 0, false),
        addBool(T::inheritsTransform, "inheritsTransform", "it", true, false),
    });
    if (!schema) return schema;
    return checked({
        affectsAll(T::translate, outputs),
        affectsAll(T::rotate, outputs),
        affectsAll(T::rotateOrder, outputs),
        affectsAll(T::scale, outputs),
        affectsAll(T::shear, outputs),
        affectsAll(T::rotatePivot, outputs),
        affectsAll(T::rotatePivotTranslate, outputs),
        affectsAll(T::scalePivot, outputs),
        affectsAll(T::scalePivotTranslate, outputs),
        affectsAll(T::rotateAxis, outputs),
        affectsAll(T::inheritsTransform, {&D::worldMatrix, &D::worldInverseMatrix, &D::parentMatrix,
                                          &D::parentInverseMatrix}),
    });
}

using J = JointAttributes;

MStatus initJoint() {
    const std::initializer_list<const MObject*> outputs{&D::matrix, &D::inverseMatrix,
                                                        &D::worldMatrix, &D::worldInverseMatrix};
    return checked({
        add3(J::jointOrient, J::jointOrientX, J::jointOrientY, J::jointOrientZ,
             {"jointOrient", "jo"}, Kind::Angle, 0, false),
        addBool(J::segmentScaleCompensate, "segmentScaleCompensate", "ssc", true, false),
        add3(J::inverseScale, J::inverseScaleX, J::inverseScaleY, J::inverseScaleZ,
             {"inverseScale", "is"}, Kind::Plain, 1, false),
        addDouble(J::radius, "radius", "radi", 1.0),
        affectsAll(J::jointOrient, outputs),
        affectsAll(J::segmentScaleCompensate, outputs),
        affectsAll(J::inverseScale, outputs),
    });
}

using L = LocatorAttributes;

MStatus initLocator() {
    const MStatus s = checked({
        add3(L::localPosition, L::localPositionX, L::localPositionY, L::localPositionZ,
             {"localPosition", "lp"}, Kind::Distance, 0, false),
        add3(L::localScale, L::localScaleX, L::localScaleY, L::localScaleZ,
             {"localScale", "los", "ls"}, Kind::Distance, 1, false),
    });
    // Plug-in locators reach the same attributes through their base class.
    MPxLocatorNode::localPosition = L::localPosition;
    MPxLocatorNode::localPositionX = L::localPositionX;
    MPxLocatorNode::localPositionY = L::localPositionY;
    MPxLocatorNode::localPositionZ = L::localPositionZ;
    MPxLocatorNode::localScale = L::localScale;
    MPxLocatorNode::localScaleX = L::localScaleX;
    MPxLocatorNode::localScaleY = L::localScaleY;
    MPxLocatorNode::localScaleZ = L::localScaleZ;
    MPxLocatorNode::matrix = D::matrix;
    MPxLocatorNode::inverseMatrix = D::inverseMatrix;
    MPxLocatorNode::worldMatrix = D::worldMatrix;
    MPxLocatorNode::worldInverseMatrix = D::worldInverseMatrix;
    MPxLocatorNode::parentMatrix = D::parentMatrix;
    MPxLocatorNode::parentInverseMatrix = D::parentInverseMatrix;
    MPxLocatorNode::visibility = D::visibility;
    MPxLocatorNode::intermediateObject = D::intermediateObject;
    MPxLocatorNode::isTemplated = D::templated;
    return s;
}

MStatus initCamera() {
    MObject a;
    return checked({
        addDouble(a, "focalLength", "fl", 35.0),
        addDouble(a, "horizontalFilmAperture", "hfa", 1.41732),
        addDouble(a, "verticalFilmAperture", "vfa", 0.94488),
        addDouble(a, "nearClipPlane", "ncp", 0.1, Kind::Distance),
        addDouble(a, "farClipPlane", "fcp", 10000.0, Kind::Distance),
        addBool(a, "orthographic", "o", false, false),
        addDouble(a, "orthographicWidth", "ow", 30.0, Kind::Distance),
        addDouble(a, "centerOfInterest", "coi", 5.0, Kind::Distance),
    });
}

struct BuiltinType {
    const char* name;
    const char* base;
    MFn::Type apiType;
    const char* fourCC;  // the type id, as the package's built-in ids are written
    bool abstract;
    bool shape;
    MStatus (*init)();
};

unsigned int fourCC(const char* code) {
    unsigned int id = 0;
    for (int i = 0; i < 4; ++i) id = (id << 8) | static_cast<unsigned char>(code[i]);
    return id;
}

void registerType(const BuiltinType& entry) {
    auto type = std::make_unique<NodeType>();
    type->name = entry.name;
    type->id = MTypeId(fourCC(entry.fourCC));
    type->apiType = entry.apiType;
    type->abstract = entry.abstract;
    type->dag = true;
    type->shape = entry.shape;
    if (!entry.abstract) type->creator = plainNode;
    if (type->name == "dagNode") type->hostCompute = computeDagOutputs;
    NodeTypeRegistry::instance().registerType(std::move(type), entry.base, entry.init);
}

// Manipulator containers are graph nodes outside the DAG; the ui layer gives them their
// behaviour, but a plug-in may register one in any host state.
void registerManipContainerBase() {
    auto type = std::make_unique<NodeType>();
    type->name = "manipContainer";
    type->id = MTypeId(0x4D4E4950);  // 'MNIP'
    type->apiType = MFn::kManipContainer;
    type->abstract = true;
    NodeTypeRegistry::instance().registerType(std::move(type), kDependNodeTypeName, nullptr);
    setPluginBaseType(MPxNode::kManipContainer, "manipContainer", MFn::kPluginManipContainer);
}

}  // namespace

void registerDagTypes() {
    NodeTypeRegistry& registry = NodeTypeRegistry::instance();
    if (registry.find("dagNode")) return;
    registerDependNodeType();
    const BuiltinType types[] = {
        {"world", kDependNodeTypeName, MFn::kWorld, "WRLD", true, false, nullptr},
        {"dagNode", kDependNodeTypeName, MFn::kDagNode, "DAGN", true, false, initDagNode},
        {"transform", "dagNode", MFn::kTransform, "XFRM", false, false, initTransform},
        {"joint", "transform", MFn::kJoint, "JOIN", false, false, initJoint},
        {"shape", "dagNode", MFn::kShape, "SHAP", true, true, nullptr},
        {"locator", "shape", MFn::kLocator, "LOCA", false, true, initLocator},
        {"camera", "shape", MFn::kCamera, "DCAM", false, true, initCamera},
    };
    for (const BuiltinType& entry : types) registerType(entry);
    setPluginBaseType(MPxNode::kLocatorNode, "locator", MFn::kPluginLocatorNode);
    registerManipContainerBase();
}

}  // namespace kthost
