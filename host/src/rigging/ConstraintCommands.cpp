#include "rigging/ConstraintCommands.h"

#include "dag/DagPathAccess.h"
#include "dag/DagTypes.h"
#include "dag/TransformAccess.h"
#include "dag/commands/DagCommands.h"
#include "dg/AttributeAccess.h"
#include "dg/PlugNames.h"
#include "rigging/ConstraintMath.h"
#include "rigging/ConstraintTypes.h"

#include <maya/MDoubleArray.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MStringArray.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace kthost {

namespace {

using K = ConstraintKind;

// ---------------------------------------------------------------------------------------
// Plugs by name and recorded value changes

PlugPath at(const Node& node, const std::string& attribute) {
    std::string ignored;
    return parseAttributePath(node, attribute, ignored);
}

std::string indexed(int index, const char* child) {
    return "target[" + std::to_string(index) + "]." + child;
}

double valueAt(Node& node, const PlugPath& path) {
    Slot* slot = Graph::instance().evaluate(node, path);
    return slot ? slot->value.asDouble() : 0.0;
}

void setRecorded(GraphEdit& edit, Node& node, const PlugPath& path, double value) {
    Graph& graph = Graph::instance();
    Slot* slot = graph.evaluate(node, path);
    if (!slot) return;
    const Value before = slot->value;
    Value after = before;
    after.setDouble(value);
    if (!graph.setValue(node, path, after)) return;
    NodePtr shared = graph.sharedNode(node);
    edit.record([shared, path, before] { Graph::instance().setValue(*shared, path, before); },
                [shared, path, after] { Graph::instance().setValue(*shared, path, after); });
}

// Sets the three children of a compound ("offset" → offsetX, offsetY, offsetZ).
void setTriple(GraphEdit& edit, Node& node, const std::string& attribute, const MVector& v) {
    for (int i = 0; i < 3; ++i)
        setRecorded(edit, node, at(node, attribute + "XYZ"[i]), v[i]);
}

// The connections into or out of a plug or anything below it.
std::vector<Connection*> connectionsWithin(Node& node, const PlugPath& path) {
    std::vector<Connection*> out;
    for (Connection* c : node.incoming)
        if (c->destinationPath.isWithin(path)) out.push_back(c);
    for (Connection* c : node.outgoing)
        if (c->sourcePath.isWithin(path)) out.push_back(c);
    return out;
}

// ---------------------------------------------------------------------------------------
// The targets a constraint node has: each weight attribute drives target[i].targetWeight.

struct TargetEntry {
    int index;
    Node* target;         // the node feeding target[i].targetParentMatrix
    AttributePtr weight;  // the dynamic weight attribute
};

std::vector<TargetEntry> targetsOf(Node& constraint) {
    Graph& graph = Graph::instance();
    std::vector<TargetEntry> out;
    for (const AttributePtr& a : constraint.dynamicAttributes())
        for (Connection* c : graph.connectionsAt(constraint, PlugPath(a), false, true)) {
            if (c->destination.get() != &constraint ||
                c->destinationPath.attribute->longName != "targetWeight")
                continue;
            const int index = c->destinationPath.indices.front();
            Connection* matrix = graph.incomingTo(constraint, at(constraint, indexed(index, "targetParentMatrix")));
            out.push_back({index, matrix ? matrix->source.get() : nullptr, a});
        }
    std::sort(out.begin(), out.end(),
              [](const TargetEntry& a, const TargetEntry& b) { return a.index < b.index; });
    return out;
}

// The constraint of a type a node carries: the node itself or one of its children.
Node* constraintOn(Node& node, const ConstraintSchema& schema) {
    if (constraintSchemaOf(node) == &schema) return &node;
    for (Node* child : dagChildren(node))
        if (constraintSchemaOf(*child) == &schema) return child;
    return nullptr;
}

// The object a constraint drives: its parent.
Node* constrainedBy(Node& constraint) {
    const std::vector<Node*> parents = dagParents(constraint);
    return parents.empty() || isWorld(*parents.front()) ? nullptr : parents.front();
}

// ---------------------------------------------------------------------------------------
// The command

struct Axes {
    bool on[3] = {true, true, true};
};

class ConstraintCommand : public DagCommand {
  public:
    explicit ConstraintCommand(const ConstraintSchema& schema) : m_schema(schema) {}

    static MSyntax syntaxFor(ConstraintKind kind) {
        MSyntax s;
        s.addFlag("-n", "-name", MSyntax::kString);
        s.addFlag("-w", "-weight", MSyntax::kDouble);
        s.addFlag("-mo", "-maintainOffset");
        s.addFlag("-rm", "-remove");
        s.addFlag("-tl", "-targetList");
        s.addFlag("-wal", "-weightAliasList");
        if (kind == K::Parent) {
            s.addFlag("-st", "-skipTranslate", MSyntax::kString);
            s.addFlag("-sr", "-skipRotate", MSyntax::kString);
            s.makeFlagMultiUse("-st");
            s.makeFlagMultiUse("-sr");
        } else {
            s.addFlag("-o", "-offset", MSyntax::kDouble, MSyntax::kDouble, MSyntax::kDouble);
            s.addFlag("-sk", "-skip", MSyntax::kString);
            s.makeFlagMultiUse("-sk");
        }
        if (kind == K::Aim) {
            s.addFlag("-aim", "-aimVector", MSyntax::kDouble, MSyntax::kDouble, MSyntax::kDouble);
            s.addFlag("-u", "-upVector", MSyntax::kDouble, MSyntax::kDouble, MSyntax::kDouble);
            s.addFlag("-wu", "-worldUpVector", MSyntax::kDouble, MSyntax::kDouble,
                      MSyntax::kDouble);
            s.addFlag("-wut", "-worldUpType", MSyntax::kString);
            s.addFlag("-wuo", "-worldUpObject", MSyntax::kString);
        }
        s.setObjectType(MSyntax::kSelectionList);
        s.useSelectionAsDefault(true);
        s.enableQuery(true);
        s.enableEdit(true);
        return s;
    }

    bool isUndoable() const override { return !m_query; }

    MStatus run(const MArgDatabase& args) override {
        m_query = args.isQuery();
        std::vector<DagTarget> named;
        std::string why;
        if (!namedDagTargets(args, named, why)) return why.empty() ? MS::kFailure : fail(why);
        if (m_query) return query(args, named);
        if (args.isEdit()) return edit(args, named);
        return create(args, named);
    }

  private:
    std::string name() const { return m_schema.typeName; }
    MStatus failWith(const std::string& text) { return fail(name() + ": " + text); }

    // ---- creation

    MStatus create(const MArgDatabase& args, const std::vector<DagTarget>& named) {
        if (named.size() < 2)
            return failWith("Target list was empty or contained no valid targets.");
        const DagTarget& object = named.back();
        const std::vector<DagTarget> targets(named.begin(), named.end() - 1);
        for (const DagTarget& t : named)
            if (!isTransformNode(*t.node) || constraintSchemaOf(*t.node))
                return failWith("'" + t.node->name() + "' is not a transform that can be constrained");
        for (const DagTarget& t : targets)
            if (t.node == object.node)
                return failWith("'" + t.node->name() + "' cannot constrain itself");
        const TransformValues before = readTransform(*object.node);
        const MMatrix parentWorld = parentMatrixOf(*object.node, instanceNumber(object.path));
        Node* constraint = constraintOn(*object.node, m_schema);
        std::string why;
        if (!constraint) {
            constraint = makeConstraint(args, object, why);
            if (!constraint) return failWith(why);
        }
        const double weight = args.isFlagSet("-w") ? args.flagArgumentDouble("-w", 0) : 1.0;
        if (weight < 0.0) return failWith("a weight cannot be negative");
        std::vector<int> added;
        for (const DagTarget& t : targets) {
            const int index = addTarget(*constraint, t, weight, why);
            if (index < 0) return failWith(why);
            added.push_back(index);
        }
        if (!applySettings(args, *constraint, why)) return failWith(why);
        if (args.isFlagSet("-mo")) maintainOffset(*constraint, added, before, parentWorld);
        MStringArray result;
        result.append(MString(constraint->name()));
        setResult(result);
        return MS::kSuccess;
    }

    Node* makeConstraint(const MArgDatabase& args, const DagTarget& object, std::string& why) {
        Node& obj = *object.node;
        MString requested(obj.name() + "_" + name() + "#");
        if (args.isFlagSet("-n")) args.getFlagArgument("-n", 0, requested);
        const NodeType& type = *NodeTypeRegistry::instance().find(m_schema.typeName);
        NodePtr node = m_edit.createNode(type, requested.str(), &obj, why);
        if (!node) return nullptr;
        Node& con = *node;
        const std::string instance = "[" + std::to_string(instanceNumber(object.path)) + "]";
        const bool joint = obj.type().isA("joint");
        std::vector<std::pair<std::string, std::string>> inputs = {
            {"parentInverseMatrix" + instance, "constraintParentInverseMatrix"}};
        if (m_schema.kind != K::Orient) {
            inputs.push_back({"rotatePivot", "constraintRotatePivot"});
            inputs.push_back({"rotatePivotTranslate", "constraintRotateTranslate"});
        }
        if (m_schema.drivesRotate()) {
            inputs.push_back({"rotateOrder", "constraintRotateOrder"});
            if (joint) inputs.push_back({"jointOrient", "constraintJointOrient"});
        }
        if (m_schema.kind == K::Aim) inputs.push_back({"translate", "constraintTranslate"});
        for (const auto& [from, to] : inputs)
            if (!m_edit.connect(obj, at(obj, from), con, at(con, to), why)) return nullptr;
        const TransformValues values = readTransform(obj);
        if (m_schema.drivesTranslate())
            setTriple(m_edit, con, "restTranslate", values.xform.getTranslation(MSpace::kTransform));
        if (m_schema.drivesRotate())
            setTriple(m_edit, con, "restRotate", values.xform.eulerRotation().asVector());
        holdOnUndo(obj);
        if (m_schema.drivesTranslate() &&
            !connectOutputs(con, "constraintTranslate", obj, "translate",
                            skipped(args, m_schema.kind == K::Parent ? "-st" : "-sk"), why))
            return nullptr;
        if (m_schema.drivesRotate() &&
            !connectOutputs(con, "constraintRotate", obj, "rotate",
                            skipped(args, m_schema.kind == K::Parent ? "-sr" : "-sk"), why))
            return nullptr;
        if (m_schema.kind == K::Aim) {
            // The command's defaults, which differ from the node's for the up type.
            setRecorded(m_edit, con, at(con, "worldUpType"), double(WorldUpType::Vector));
        }
        return &con;
    }

    // Undoing the constraint gives the object back the values it had: a driven plug keeps
    // what it was last given once the connection goes.
    void holdOnUndo(Node& obj) {
        std::vector<std::pair<PlugPath, double>> values;
        for (const char* compound : {"translate", "rotate"})
            for (int i = 0; i < 3; ++i) {
                const PlugPath path = at(obj, std::string(compound) + "XYZ"[i]);
                values.push_back({path, valueAt(obj, path)});
            }
        NodePtr node = Graph::instance().sharedNode(obj);
        m_edit.record(
            [node, values] {
                for (const auto& [path, value] : values) {
                    Value v(path.attribute->valueType);
                    v.setDouble(value);
                    Graph::instance().setValue(*node, path, v);
                }
            },
            [] {});
    }

    static Axes skipped(const MArgDatabase& args, const char* flag) {
        Axes axes;
        for (unsigned int i = 0; i < args.numberOfFlagUses(flag); ++i) {
            MArgList use;
            args.getFlagArgumentList(flag, i, use);
            const std::string axis = use.asString(0).str();
            if (axis.size() == 1 && axis[0] >= 'x' && axis[0] <= 'z') axes.on[axis[0] - 'x'] = false;
        }
        return axes;
    }

    bool connectOutputs(Node& con, const std::string& output, Node& obj, const std::string& input,
                        const Axes& axes, std::string& why) {
        for (int i = 0; i < 3; ++i) {
            if (!axes.on[i]) continue;
            const std::string channel = input + "XYZ"[i];
            if (Graph::instance().incomingTo(obj, at(obj, channel))) {
                why = "'" + obj.name() + "." + channel + "' is already connected";
                return false;
            }
            if (!m_edit.connect(con, at(con, output + "XYZ"[i]), obj, at(obj, channel), why))
                return false;
        }
        return true;
    }

    // Wires one target into the next free element; an existing target keeps its element
    // and takes the new weight. The element index, or -1 with `why`.
    int addTarget(Node& con, const DagTarget& target, double weight, std::string& why) {
        const std::vector<TargetEntry> existing = targetsOf(con);
        for (const TargetEntry& e : existing)
            if (e.target == target.node.get()) {
                setRecorded(m_edit, con, PlugPath(e.weight), weight);
                return e.index;
            }
        const int index = existing.empty() ? 0 : existing.back().index + 1;
        Node& t = *target.node;
        const bool joint = t.type().isA("joint");
        const std::string instance = "[" + std::to_string(instanceNumber(target.path)) + "]";
        const ConstraintSchema& s = m_schema;
        std::vector<std::pair<std::string, std::string>> links = {
            {"parentMatrix" + instance, "targetParentMatrix"}};
        if (s.kind != K::Orient) {
            links.push_back({"translate", "targetTranslate"});
            links.push_back({"rotatePivot", "targetRotatePivot"});
            links.push_back({"rotatePivotTranslate", "targetRotateTranslate"});
        }
        if (s.drivesRotate() && s.kind != K::Aim) {
            links.push_back({"rotate", "targetRotate"});
            links.push_back({"rotateOrder", "targetRotateOrder"});
            if (joint) links.push_back({"jointOrient", "targetJointOrient"});
        }
        if (s.kind == K::Parent) {
            links.push_back({"scale", "targetScale"});
            if (joint) {
                links.push_back({"segmentScaleCompensate", "targetScaleCompensate"});
                links.push_back({"inverseScale", "targetInverseScale"});
            }
        }
        for (const auto& [from, to] : links)
            if (!m_edit.connect(t, at(t, from), con, at(con, indexed(index, to.c_str())), why))
                return -1;
        AttributePtr w = addWeightAttribute(con, t.name() + "W" + std::to_string(index),
                                            "w" + std::to_string(index), why);
        if (!w) return -1;
        setRecorded(m_edit, con, PlugPath(w), weight);
        if (!m_edit.connect(con, PlugPath(w), con, at(con, indexed(index, "targetWeight")), why))
            return -1;
        return index;
    }

    AttributePtr addWeightAttribute(Node& con, const std::string& longName,
                                    const std::string& shortName, std::string& why) {
        MFnNumericAttribute fn;
        MObject object =
            fn.create(longName.c_str(), shortName.c_str(), MFnNumericData::kDouble, 1.0);
        fn.setKeyable(true);
        fn.setMin(0.0);
        AttributePtr attribute = sharedAs<Attribute>(object);
        if (!attribute || !con.addDynamicAttribute(attribute)) {
            why = "the weight attribute '" + longName + "' could not be added to '" + con.name() + "'";
            return nullptr;
        }
        NodePtr node = Graph::instance().sharedNode(con);
        m_edit.record([node, attribute] { node->removeDynamicAttribute(*attribute); },
                      [node, attribute] { node->restoreDynamicAttribute(attribute); });
        return attribute;
    }

    // The offset that keeps the object where it was: point and orient and aim share one
    // offset, a parent constraint keeps one per target.
    void maintainOffset(Node& con, const std::vector<int>& added, const TransformValues& before,
                        const MMatrix& parentWorld) {
        const ConstraintSchema& s = m_schema;
        const MVector t = before.xform.getTranslation(MSpace::kTransform);
        const MQuaternion rotation =
            before.xform.eulerRotation().asQuaternion() *
            (before.isJoint ? before.jointOrient.asQuaternion() : MQuaternion()) *
            rotationOf(parentWorld);
        if (s.kind == K::Parent) {
            rig::Frame current;
            current.position = MPoint(MVector(before.xform.rotatePivot(MSpace::kTransform)) +
                                      before.xform.rotatePivotTranslation(MSpace::kTransform) + t) *
                               parentWorld;
            current.rotation = rotation;
            for (const TargetEntry& e : targetsOf(con)) {
                if (std::find(added.begin(), added.end(), e.index) == added.end() || !e.target)
                    continue;
                rig::TargetInput input = targetInput(con, e.index);
                rig::parentOffsets(input, current);
                setTriple(m_edit, con, indexed(e.index, "targetOffsetTranslate"), input.offsetTranslate);
                setTriple(m_edit, con, indexed(e.index, "targetOffsetRotate"), input.offsetRotate);
            }
            return;
        }
        setTriple(m_edit, con, "offset", MVector());
        if (s.kind == K::Point) {
            setTriple(m_edit, con, "offset", t - triple(con, "constraintTranslate"));
            return;
        }
        // world = offset × solved, so offset = wanted × solved⁻¹.
        const MQuaternion solved =
            MEulerRotation(triple(con, "constraintRotate"), before.xform.eulerRotation().order)
                .asQuaternion() *
            (before.isJoint ? before.jointOrient.asQuaternion() : MQuaternion()) *
            rotationOf(parentWorld);
        MEulerRotation offset;
        offset = rotation * solved.inverse();
        setTriple(m_edit, con, "offset", offset.asVector());
    }

    MVector triple(Node& node, const std::string& attribute) {
        MVector v;
        for (int i = 0; i < 3; ++i) v[i] = valueAt(node, at(node, attribute + "XYZ"[i]));
        return v;
    }

    // What a parent constraint's element holds, read through the graph.
    rig::TargetInput targetInput(Node& con, int index) {
        rig::TargetInput t;
        auto vec = [&](const char* child) { return triple(con, indexed(index, child)); };
        t.translate = vec("targetTranslate");
        t.rotate = vec("targetRotate");
        t.scale = vec("targetScale");
        t.rotatePivot = vec("targetRotatePivot");
        t.rotateTranslate = vec("targetRotateTranslate");
        t.rotateOrder = static_cast<MEulerRotation::RotationOrder>(
            int(valueAt(con, at(con, indexed(index, "targetRotateOrder")))));
        t.jointOrient = vec("targetJointOrient");
        t.scaleCompensate = valueAt(con, at(con, indexed(index, "targetScaleCompensate"))) != 0.0;
        t.inverseScale = vec("targetInverseScale");
        Slot* m = Graph::instance().evaluate(con, at(con, indexed(index, "targetParentMatrix")));
        if (m) t.parentMatrix = m->value.asMatrix();
        return t;
    }

    // -o and the aim flags, in create and edit mode.
    bool applySettings(const MArgDatabase& args, Node& con, std::string& why) {
        auto vector3 = [&](const char* flag) {
            return MVector(args.flagArgumentDouble(flag, 0), args.flagArgumentDouble(flag, 1),
                           args.flagArgumentDouble(flag, 2));
        };
        if (m_schema.kind != K::Parent && args.isFlagSet("-o")) {
            const MVector o = vector3("-o");
            setTriple(m_edit, con, "offset",
                      m_schema.kind == K::Point
                          ? MVector(distanceIn(o.x), distanceIn(o.y), distanceIn(o.z))
                          : MVector(angleIn(o.x), angleIn(o.y), angleIn(o.z)));
        }
        if (m_schema.kind != K::Aim) return true;
        if (args.isFlagSet("-aim")) setTriple(m_edit, con, "aimVector", vector3("-aim"));
        if (args.isFlagSet("-u")) setTriple(m_edit, con, "upVector", vector3("-u"));
        if (args.isFlagSet("-wu")) setTriple(m_edit, con, "worldUpVector", vector3("-wu"));
        if (args.isFlagSet("-wut")) {
            const std::string type = args.flagArgumentString("-wut", 0).str();
            static const char* const kTypes[] = {"scene", "object", "objectrotation", "vector",
                                                 "none"};
            const auto* found = std::find(std::begin(kTypes), std::end(kTypes), type);
            if (found == std::end(kTypes)) {
                why = "'" + type + "' is not a world up type (scene, object, objectrotation, vector, none)";
                return false;
            }
            setRecorded(m_edit, con, at(con, "worldUpType"), double(found - std::begin(kTypes)));
        }
        if (args.isFlagSet("-wuo")) {
            const std::string upName = args.flagArgumentString("-wuo", 0).str();
            MSelectionList up;
            std::vector<DagTarget> upTargets;
            if (!up.add(MString(upName)) || !dagTargets(up, upTargets, why) || upTargets.empty()) {
                why = "No object matches name: " + upName;
                return false;
            }
            Node& upNode = *upTargets.front().node;
            const PlugPath upMatrix = at(con, "worldUpMatrix");
            if (Connection* c = Graph::instance().incomingTo(con, upMatrix)) m_edit.disconnect(*c);
            const std::string instance =
                "[" + std::to_string(instanceNumber(upTargets.front().path)) + "]";
            if (!m_edit.connect(upNode, at(upNode, "worldMatrix" + instance), con, upMatrix, why))
                return false;
        }
        return true;
    }

    // ---- edit and query name the constraint node or its object last, targets before it

    Node* constraintNamed(const std::vector<DagTarget>& named) {
        return named.empty() ? nullptr : constraintOn(*named.back().node, m_schema);
    }

    MStatus edit(const MArgDatabase& args, const std::vector<DagTarget>& named) {
        Node* con = constraintNamed(named);
        if (!con) return failWith("no " + name() + " found on the objects given");
        std::vector<TargetEntry> entries = chosenTargets(*con, named);
        std::string why;
        if (args.isFlagSet("-rm")) return removeTargets(*con, entries);
        if (args.isFlagSet("-w")) {
            const double weight = args.flagArgumentDouble("-w", 0);
            if (weight < 0.0) return failWith("a weight cannot be negative");
            for (const TargetEntry& e : entries) setRecorded(m_edit, *con, PlugPath(e.weight), weight);
        }
        if (!applySettings(args, *con, why)) return failWith(why);
        if (args.isFlagSet("-mo")) {
            Node* object = constrainedBy(*con);
            if (object) {
                std::vector<int> indices;
                for (const TargetEntry& e : entries) indices.push_back(e.index);
                maintainOffset(*con, indices, readTransform(*object), parentMatrixOf(*object));
            }
        }
        return MS::kSuccess;
    }

    // The targets named before the constraint (all of them when none is named).
    std::vector<TargetEntry> chosenTargets(Node& con, const std::vector<DagTarget>& named) {
        std::vector<TargetEntry> all = targetsOf(con), chosen;
        if (named.size() < 2) return all;
        for (auto it = named.begin(); it + 1 != named.end(); ++it)
            for (const TargetEntry& e : all)
                if (e.target == it->node.get()) chosen.push_back(e);
        return chosen;
    }

    MStatus removeTargets(Node& con, const std::vector<TargetEntry>& entries) {
        Graph& graph = Graph::instance();
        const HeldValues held = heldValues(con);
        for (const TargetEntry& e : entries) {
            const PlugPath element = at(con, "target[" + std::to_string(e.index) + "]");
            for (Connection* c : connectionsWithin(con, element)) m_edit.disconnect(*c);
            for (Connection* c : connectionsWithin(con, PlugPath(e.weight))) m_edit.disconnect(*c);
            NodePtr node = graph.sharedNode(con);
            std::shared_ptr<Slot> saved;
            if (Slot* s = con.data().find(element)) saved = s->clone();
            graph.removeElement(con, element, false);
            m_edit.record(
                [node, element, saved] {
                    if (saved) Graph::instance().setSlot(*node, element, *saved);
                },
                [node, element] { Graph::instance().removeElement(*node, element, false); });
            AttributePtr weight = e.weight;
            con.removeDynamicAttribute(*weight);
            m_edit.record([node, weight] { node->restoreDynamicAttribute(weight); },
                          [node, weight] { node->removeDynamicAttribute(*weight); });
        }
        if (targetsOf(con).empty()) removeConstraint(con, held);
        return MS::kSuccess;
    }

    // A constraint left without targets goes, as in the package; the object keeps the
    // values the constraint last gave it.
    using HeldValues = std::vector<std::pair<PlugPath, double>>;

    // The values the constraint gives its object now.
    static HeldValues heldValues(Node& con) {
        HeldValues held;
        if (Node* object = constrainedBy(con))
            for (Connection* c : con.outgoing)
                if (c->destination.get() == object)
                    held.push_back({c->destinationPath, valueAt(*object, c->destinationPath)});
        return held;
    }

    void removeConstraint(Node& con, const HeldValues& held) {
        Graph& graph = Graph::instance();
        for (Connection* c : std::vector<Connection*>(con.outgoing)) m_edit.disconnect(*c);
        if (Node* object = constrainedBy(con))
            for (const auto& [path, value] : held) setRecorded(m_edit, *object, path, value);
        auto removal = std::make_shared<Graph::Removal>(graph.removeNode(con));
        m_edit.record([removal] { Graph::instance().restoreNode(*removal); },
                      [removal] { *removal = Graph::instance().removeNode(*removal->node); });
    }

    MStatus query(const MArgDatabase& args, const std::vector<DagTarget>& named) {
        Node* con = constraintNamed(named);
        if (!con) return failWith("no " + name() + " found on the objects given");
        if (args.isFlagSet("-tl") || args.isFlagSet("-wal")) {
            MStringArray out;
            for (const TargetEntry& e : targetsOf(*con))
                out.append(MString(args.isFlagSet("-tl") ? (e.target ? e.target->name() : "")
                                                         : e.weight->longName));
            setResult(out);
            return MS::kSuccess;
        }
        if (args.isFlagSet("-w")) {
            MDoubleArray out;
            for (const TargetEntry& e : chosenTargets(*con, named))
                out.append(valueAt(*con, PlugPath(e.weight)));
            if (out.length() == 1)
                setResult(out[0]);
            else
                setResult(out);
            return MS::kSuccess;
        }
        if (m_schema.kind != K::Parent && args.isFlagSet("-o")) {
            const MVector o = triple(*con, "offset");
            MDoubleArray out;
            for (int i = 0; i < 3; ++i)
                out.append(m_schema.kind == K::Point ? distanceOut(o[i]) : angleOut(o[i]));
            setResult(out);
            return MS::kSuccess;
        }
        static const std::pair<const char*, const char*> kAimVectors[] = {
            {"-aim", "aimVector"}, {"-u", "upVector"}, {"-wu", "worldUpVector"}};
        if (m_schema.kind == K::Aim)
            for (const auto& [flag, attribute] : kAimVectors)
                if (args.isFlagSet(flag)) {
                    const MVector v = triple(*con, attribute);
                    MDoubleArray out;
                    for (int i = 0; i < 3; ++i) out.append(v[i]);
                    setResult(out);
                    return MS::kSuccess;
                }
        return failWith("query a flag: -targetList, -weightAliasList, -weight or -offset");
    }

    const ConstraintSchema& m_schema;
    bool m_query = false;
};

template <ConstraintKind Kind>
void addConstraintCommand() {
    const ConstraintSchema* schema = nullptr;
    for (const char* type : {"pointConstraint", "orientConstraint", "parentConstraint", "aimConstraint"})
        if (constraintSchema(type)->kind == Kind) schema = constraintSchema(type);
    CommandEntry e;
    e.name = schema->typeName;
    e.creator = [schema] {
        return static_cast<void*>(static_cast<MPxCommand*>(new ConstraintCommand(*schema)));
    };
    e.syntaxCreator = [] { return ConstraintCommand::syntaxFor(Kind); };
    CommandTable::instance().add(std::move(e));
}

}  // namespace

void registerConstraintCommands() {
    addConstraintCommand<K::Point>();
    addConstraintCommand<K::Orient>();
    addConstraintCommand<K::Parent>();
    addConstraintCommand<K::Aim>();
}

}  // namespace kthost
