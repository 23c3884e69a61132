#include "rigging/ConstraintTypes.h"

#include "dg/AttributeAccess.h"
#include "dg/PlugAccess.h"
#include "rigging/ConstraintMath.h"

#include <maya/MArrayDataHandle.h>
#include <maya/MDataBlock.h>
#include <maya/MFnCompoundAttribute.h>
#include <maya/MFnEnumAttribute.h>
#include <maya/MFnMatrixAttribute.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnUnitAttribute.h>
#include <maya/MPlug.h>
#include <maya/MPxNode.h>
#include <maya/MVector.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <initializer_list>
#include <memory>
#include <set>
#include <vector>

namespace kthost {

namespace {

using K = ConstraintKind;

ConstraintSchema schemaFor(K kind, const char* typeName, MFn::Type apiType, const char* fourCC) {
    ConstraintSchema s;
    s.kind = kind;
    s.typeName = typeName;
    s.apiType = apiType;
    s.fourCC = fourCC;
    return s;
}

// Filled in by each type's initialiser; never moved, the node types point into it.
std::array<ConstraintSchema, 4>& schemas() {
    static std::array<ConstraintSchema, 4> all = {
        schemaFor(K::Point, "pointConstraint", MFn::kPointConstraint, "DPTC"),
        schemaFor(K::Orient, "orientConstraint", MFn::kOrientConstraint, "DOTC"),
        schemaFor(K::Parent, "parentConstraint", MFn::kParentConstraint, "DPAC"),
        schemaFor(K::Aim, "aimConstraint", MFn::kAimConstraint, "DAMC"),
    };
    return all;
}

// ---------------------------------------------------------------------------------------
// Schema helpers

enum class Unit { Distance, Angle, Plain };

// A three-number compound named as the package names them: targetTranslate (tt) has
// targetTranslateX (ttx), ….
MObject triple(const char* longName, const char* shortName, Unit unit, const MVector& defaults,
               bool keyable = false) {
    MObject children[3];
    const char* axes[] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i) {
        const std::string ln = std::string(longName) + axes[i];
        std::string sn = std::string(shortName) + axes[i];
        sn.back() = static_cast<char>(std::tolower(static_cast<unsigned char>(sn.back())));
        if (unit == Unit::Plain) {
            children[i] = MFnNumericAttribute().create(ln.c_str(), sn.c_str(),
                                                       MFnNumericData::kDouble, defaults[i]);
        } else {
            children[i] = MFnUnitAttribute().create(
                ln.c_str(), sn.c_str(),
                unit == Unit::Distance ? MFnUnitAttribute::kDistance : MFnUnitAttribute::kAngle,
                defaults[i]);
        }
        MFnAttribute(children[i]).setKeyable(keyable);
    }
    MFnNumericAttribute fn;
    MObject parent = fn.create(longName, shortName, children[0], children[1], children[2]);
    fn.setKeyable(keyable);
    return parent;
}

MObject triple(const char* longName, const char* shortName, Unit unit, double defaultValue,
               bool keyable = false) {
    return triple(longName, shortName, unit, MVector(defaultValue, defaultValue, defaultValue),
                  keyable);
}

MObject matrixInput(const char* longName, const char* shortName) {
    return MFnMatrixAttribute().create(longName, shortName, MFnMatrixAttribute::kDouble);
}

MObject rotateOrderInput(const char* longName, const char* shortName) {
    MFnEnumAttribute fn;
    MObject a = fn.create(longName, shortName, 0);
    short field = 0;
    for (const char* name : {"xyz", "yzx", "zxy", "xzy", "yxz", "zyx"}) fn.addField(name, field++);
    return a;
}

MObject boolInput(const char* longName, const char* shortName, bool value) {
    return MFnNumericAttribute().create(longName, shortName, MFnNumericData::kBoolean,
                                        value ? 1.0 : 0.0);
}

MObject enumInput(const char* longName, const char* shortName, short value,
                  std::initializer_list<const char*> fields) {
    MFnEnumAttribute fn;
    MObject a = fn.create(longName, shortName, value);
    short field = 0;
    for (const char* name : fields) fn.addField(name, field++);
    return a;
}

// The target compound, with the children this type reads.
MObject targetArray(ConstraintSchema& s) {
    const bool position = s.kind != K::Orient;
    const bool rotation = s.kind == K::Orient || s.kind == K::Parent;
    const bool parent = s.kind == K::Parent;
    MFnCompoundAttribute fn;
    MObject target = fn.create("target", "tg");
    auto add = [&](MObject& slot, MObject made) {
        slot = made;
        fn.addChild(slot);
    };
    if (position) add(s.targetTranslate, triple("targetTranslate", "tt", Unit::Distance, 0));
    if (rotation) add(s.targetRotate, triple("targetRotate", "tr", Unit::Angle, 0));
    if (parent) add(s.targetScale, triple("targetScale", "ts", Unit::Plain, 1));
    if (position) {
        add(s.targetRotatePivot, triple("targetRotatePivot", "trp", Unit::Distance, 0));
        add(s.targetRotateTranslate, triple("targetRotateTranslate", "trt", Unit::Distance, 0));
    }
    if (rotation) {
        add(s.targetRotateOrder, rotateOrderInput("targetRotateOrder", "tro"));
        add(s.targetJointOrient, triple("targetJointOrient", "tjo", Unit::Angle, 0));
    }
    if (parent) {
        add(s.targetScaleCompensate, boolInput("targetScaleCompensate", "tsc", false));
        add(s.targetInverseScale, triple("targetInverseScale", "tis", Unit::Plain, 1));
    }
    add(s.targetParentMatrix, matrixInput("targetParentMatrix", "tpm"));
    {
        MFnNumericAttribute w;
        s.targetWeight = w.create("targetWeight", "tw", MFnNumericData::kDouble, 1.0);
        w.setMin(0.0);
        w.setKeyable(true);
        fn.addChild(s.targetWeight);
    }
    if (parent) {
        add(s.targetOffsetTranslate, triple("targetOffsetTranslate", "tot", Unit::Distance, 0));
        add(s.targetOffsetRotate, triple("targetOffsetRotate", "tor", Unit::Angle, 0));
    }
    fn.setArray(true);
    fn.setIndexMatters(true);
    return target;
}

MStatus checked(std::initializer_list<MStatus> steps) {
    for (const MStatus& s : steps)
        if (!s) return s;
    return MS::kSuccess;
}

MStatus initialize(ConstraintSchema& s) {
    const bool position = s.kind != K::Orient;
    std::vector<MObject> inputs;
    auto input = [&](MObject& slot, MObject made) {
        slot = made;
        inputs.push_back(slot);
        return MPxNode::addAttribute(slot);
    };
    MStatus status = checked({
        input(s.target, targetArray(s)),
        input(s.constraintParentInverseMatrix,
              matrixInput("constraintParentInverseMatrix", "cpim")),
    });
    if (status && position)
        status = checked({
            input(s.constraintRotatePivot,
                  triple("constraintRotatePivot", "crp", Unit::Distance, 0)),
            input(s.constraintRotateTranslate,
                  triple("constraintRotateTranslate", "crt", Unit::Distance, 0)),
        });
    if (status && s.drivesRotate())
        status = checked({
            input(s.constraintRotateOrder, rotateOrderInput("constraintRotateOrder", "cro")),
            input(s.constraintJointOrient,
                  triple("constraintJointOrient", "cjo", Unit::Angle, 0)),
        });
    if (status && s.kind == K::Aim)
        status = checked({
            input(s.constraintTranslate, triple("constraintTranslate", "ct", Unit::Distance, 0)),
            input(s.aimVector, triple("aimVector", "a", Unit::Plain, MVector(1, 0, 0))),
            input(s.upVector, triple("upVector", "u", Unit::Plain, MVector(0, 1, 0))),
            input(s.worldUpVector, triple("worldUpVector", "wu", Unit::Plain, MVector(0, 1, 0))),
            input(s.worldUpType, enumInput("worldUpType", "wut", 0,
                                           {"scene", "object", "objectrotation", "vector",
                                            "none"})),
            input(s.worldUpMatrix, matrixInput("worldUpMatrix", "wum")),
        });
    if (status && s.kind != K::Parent)
        status = input(s.offset, triple("offset", "o", s.kind == K::Point ? Unit::Distance
                                                                           : Unit::Angle,
                                        0, true));
    if (status && s.drivesTranslate())
        status = input(s.restTranslate, triple("restTranslate", "rst", Unit::Distance, 0));
    if (status && s.drivesRotate())
        status = input(s.restRotate, triple("restRotate", "rsrr", Unit::Angle, 0));
    if (status && (s.kind == K::Orient || s.kind == K::Parent))
        status = input(s.interpType, enumInput("interpType", "int", 1,
                                               {"No Flip", "Average", "Shortest", "Longest",
                                                "Cache"}));
    if (!status) return status;

    std::vector<MObject> outputs;
    auto output = [&](MObject& slot, MObject made) {
        slot = made;
        MFnAttribute fn(slot);
        fn.setWritable(false);
        fn.setStorable(false);
        outputs.push_back(slot);
        return MPxNode::addAttribute(slot);
    };
    if (s.kind != K::Aim && s.drivesTranslate())
        status = output(s.constraintTranslate,
                        triple("constraintTranslate", "ct", Unit::Distance, 0));
    if (status && s.drivesRotate())
        status = output(s.constraintRotate, triple("constraintRotate", "cr", Unit::Angle, 0));
    for (const MObject& in : inputs)
        for (const MObject& out : outputs)
            if (status) status = MPxNode::attributeAffects(in, out);
    return status;
}

// ---------------------------------------------------------------------------------------
// Evaluation

MVector vectorOf(MDataHandle& h, const MObject& child) {
    return child.isNull() ? MVector() : h.child(child).asVector();
}

MEulerRotation::RotationOrder orderOf(short value) {
    return value >= 0 && value <= 5 ? static_cast<MEulerRotation::RotationOrder>(value)
                                    : MEulerRotation::kXYZ;
}

class ConstraintNode : public MPxNode {
  public:
    explicit ConstraintNode(const ConstraintSchema& schema) : m_schema(schema) {}

    MStatus compute(const MPlug& plug, MDataBlock& data) override {
        const ConstraintSchema& s = m_schema;
        const bool translate = isOrUnder(plug, s.constraintTranslate) && s.drivesTranslate();
        const bool rotate = isOrUnder(plug, s.constraintRotate);
        if (!translate && !rotate) return MS::kUnknownParameter;
        const std::vector<rig::TargetInput> targets = gather(data);
        std::vector<double> weights;
        for (const rig::TargetInput& t : targets) weights.push_back(t.weight);
        const MMatrix parentInverse = data.inputValue(s.constraintParentInverseMatrix).asMatrix();
        if (translate) {
            MVector out;
            if (!solveTranslate(data, targets, weights, parentInverse, out))
                out = data.inputValue(s.restTranslate).asVector();
            publish(data, s.constraintTranslate, out);
        }
        if (rotate) {
            MQuaternion world;
            MVector out;
            if (solveRotation(data, targets, weights, parentInverse, world))
                out = rig::localRotate(world, parentInverse,
                                       data.inputValue(s.constraintJointOrient).asVector(),
                                       orderOf(data.inputValue(s.constraintRotateOrder).asShort()));
            else
                out = data.inputValue(s.restRotate).asVector();
            publish(data, s.constraintRotate, out);
        }
        return MS::kSuccess;
    }

  private:
    static bool isOrUnder(const MPlug& plug, const MObject& attribute) {
        if (attribute.isNull()) return false;
        const Attribute* wanted = attributeOf(attribute);
        for (const Attribute* a = attributeOf(plug.attribute()); a; a = a->parent)
            if (a == wanted) return true;
        return false;
    }

    std::vector<rig::TargetInput> gather(MDataBlock& data) const {
        const ConstraintSchema& s = m_schema;
        std::vector<rig::TargetInput> out;
        MArrayDataHandle array = data.inputArrayValue(s.target);
        for (unsigned int i = 0; i < array.elementCount(); ++i) {
            array.jumpToArrayElement(i);
            // An element whose target has gone (deleted) no longer counts.
            if (!hasTarget(s, array.elementIndex())) continue;
            MDataHandle e = array.inputValue();
            rig::TargetInput t;
            t.translate = vectorOf(e, s.targetTranslate);
            t.rotate = vectorOf(e, s.targetRotate);
            if (!s.targetScale.isNull()) t.scale = vectorOf(e, s.targetScale);
            t.rotatePivot = vectorOf(e, s.targetRotatePivot);
            t.rotateTranslate = vectorOf(e, s.targetRotateTranslate);
            if (!s.targetRotateOrder.isNull())
                t.rotateOrder = orderOf(e.child(s.targetRotateOrder).asShort());
            t.jointOrient = vectorOf(e, s.targetJointOrient);
            if (!s.targetScaleCompensate.isNull()) {
                t.scaleCompensate = e.child(s.targetScaleCompensate).asBool();
                t.inverseScale = vectorOf(e, s.targetInverseScale);
            }
            t.parentMatrix = e.child(s.targetParentMatrix).asMatrix();
            t.weight = std::max(0.0, e.child(s.targetWeight).asDouble());
            t.offsetTranslate = vectorOf(e, s.targetOffsetTranslate);
            t.offsetRotate = vectorOf(e, s.targetOffsetRotate);
            out.push_back(t);
        }
        return out;
    }

    bool hasTarget(const ConstraintSchema& s, unsigned int index) const {
        PlugPath path(sharedAs<Attribute>(s.targetParentMatrix), {static_cast<int>(index), -1});
        return Graph::instance().incomingTo(*hostNode(), path) != nullptr;
    }

    bool solveTranslate(MDataBlock& data, const std::vector<rig::TargetInput>& targets,
                        const std::vector<double>& weights, const MMatrix& parentInverse,
                        MVector& out) const {
        const ConstraintSchema& s = m_schema;
        std::vector<MPoint> points;
        for (const rig::TargetInput& t : targets)
            points.push_back(s.kind == K::Parent ? rig::parentFrame(t).position
                                                 : rig::targetPivot(t));
        MPoint p;
        if (!rig::blendPoints(points, weights, p)) return false;
        out = rig::localTranslate(p, parentInverse,
                                  data.inputValue(s.constraintRotatePivot).asVector(),
                                  data.inputValue(s.constraintRotateTranslate).asVector());
        if (s.kind == K::Point) out += data.inputValue(s.offset).asVector();
        return true;
    }

    bool solveRotation(MDataBlock& data, const std::vector<rig::TargetInput>& targets,
                       const std::vector<double>& weights, const MMatrix& parentInverse,
                       MQuaternion& out) const {
        const ConstraintSchema& s = m_schema;
        if (s.kind == K::Aim) {
            if (!aimRotation(data, targets, weights, parentInverse, out)) return false;
        } else {
            std::vector<MQuaternion> rotations;
            for (const rig::TargetInput& t : targets)
                rotations.push_back(s.kind == K::Parent ? rig::parentFrame(t).rotation
                                                        : rig::targetRotation(t));
            if (!rig::blendRotations(rotations, weights, out)) return false;
        }
        if (!s.offset.isNull())
            out = MEulerRotation(data.inputValue(s.offset).asVector()).asQuaternion() * out;
        return true;
    }

    bool aimRotation(MDataBlock& data, const std::vector<rig::TargetInput>& targets,
                     const std::vector<double>& weights, const MMatrix& parentInverse,
                     MQuaternion& out) const {
        const ConstraintSchema& s = m_schema;
        std::vector<MPoint> points;
        for (const rig::TargetInput& t : targets) points.push_back(rig::targetPivot(t));
        MPoint aimAt;
        if (!rig::blendPoints(points, weights, aimAt)) return false;
        const MMatrix parent = parentInverse.inverse();
        const MPoint pivot(data.inputValue(s.constraintTranslate).asVector() +
                           data.inputValue(s.constraintRotatePivot).asVector() +
                           data.inputValue(s.constraintRotateTranslate).asVector());
        const MPoint from = pivot * parent;
        const MMatrix upMatrix = data.inputValue(s.worldUpMatrix).asMatrix();
        const MVector worldUpVector = data.inputValue(s.worldUpVector).asVector();
        MVector worldUp(0.0, 1.0, 0.0);
        switch (static_cast<WorldUpType>(data.inputValue(s.worldUpType).asShort())) {
            case WorldUpType::Object:
                worldUp = MPoint(upMatrix[3][0], upMatrix[3][1], upMatrix[3][2]) - from;
                break;
            case WorldUpType::ObjectRotation: worldUp = worldUpVector * upMatrix; break;
            case WorldUpType::Vector: worldUp = worldUpVector; break;
            default: break;
        }
        const bool useUp =
            static_cast<WorldUpType>(data.inputValue(s.worldUpType).asShort()) != WorldUpType::None;
        out = rig::aimRotation(data.inputValue(s.aimVector).asVector(),
                               data.inputValue(s.upVector).asVector(), aimAt - from, worldUp,
                               useUp);
        return true;
    }

    void publish(MDataBlock& data, const MObject& attribute, const MVector& value) {
        MDataHandle h = data.outputValue(attribute);
        h.set(value.x, value.y, value.z);
        MFnNumericAttribute fn(attribute);
        for (unsigned int i = 0; i < 3; ++i) data.setClean(MPlug(thisMObject(), fn.child(i)));
        data.setClean(MPlug(thisMObject(), attribute));
    }

    const ConstraintSchema& m_schema;
};

unsigned int fourCC(const char* code) {
    unsigned int id = 0;
    for (int i = 0; i < 4; ++i) id = (id << 8) | static_cast<unsigned char>(code[i]);
    return id;
}

}  // namespace

void registerConstraintTypes() {
    NodeTypeRegistry& registry = NodeTypeRegistry::instance();
    if (registry.find("constraint")) return;
    auto base = std::make_unique<NodeType>();
    base->name = "constraint";
    base->id = MTypeId(fourCC("DCON"));
    base->apiType = MFn::kConstraint;
    base->abstract = true;
    base->dag = true;
    registry.registerType(std::move(base), "transform", nullptr);
    for (ConstraintSchema& schema : schemas()) {
        auto type = std::make_unique<NodeType>();
        type->name = schema.typeName;
        type->id = MTypeId(fourCC(schema.fourCC));
        type->apiType = schema.apiType;
        type->dag = true;
        const ConstraintSchema* s = &schema;
        type->creator = [s] { return new ConstraintNode(*s); };
        registry.registerType(std::move(type), "constraint", [&schema] { return initialize(schema); });
    }
}

bool doomConstraintsWithoutTargets(std::set<Node*>& doomed) {
    std::set<Node*> candidates;
    for (Node* n : doomed)
        for (const Connection* c : n->outgoing)
            if (constraintSchemaOf(*c->destination) && !doomed.count(c->destination.get()))
                candidates.insert(c->destination.get());
    bool grew = false;
    for (Node* con : candidates) {
        const ConstraintSchema& s = *constraintSchemaOf(*con);
        bool anyLeft = false;
        for (const Connection* c : con->incoming)
            if (c->destinationPath.attribute.get() == attributeOf(s.targetParentMatrix) &&
                !doomed.count(c->source.get()))
                anyLeft = true;
        if (!anyLeft) {
            doomed.insert(con);
            grew = true;
        }
    }
    return grew;
}

const ConstraintSchema* constraintSchema(const std::string& typeName) {
    for (const ConstraintSchema& s : schemas())
        if (typeName == s.typeName) return &s;
    return nullptr;
}

const ConstraintSchema* constraintSchemaOf(const Node& node) {
    for (const NodeType* t = &node.type(); t; t = t->base)
        if (const ConstraintSchema* s = constraintSchema(t->name)) return s;
    return nullptr;
}

}  // namespace kthost
