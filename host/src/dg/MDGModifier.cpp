#include <maya/MAngle.h>
#include <maya/MDGModifier.h>
#include <maya/MDistance.h>
#include <maya/MGlobal.h>
#include <maya/MPlug.h>
#include <maya/MTime.h>

#include "dg/DataObjects.h"
#include "dg/PlugAccess.h"
#include "dg/PlugNames.h"
#include "dg/PlugState.h"
#include "dg/UndoHooks.h"
#include "foundation/Status.h"

#include <algorithm>
#include <cmath>

namespace kthost {

RecordingMelRunner& recordingMelRunner() {
    static RecordingMelRunner runner;
    return runner;
}

}  // namespace kthost

using namespace kthost;

MDGModifier::MDGModifier() = default;
MDGModifier::~MDGModifier() = default;

void MDGModifier::record(Operation operation) { m_operations.push_back(std::move(operation)); }

MStatus MDGModifier::doIt() {
    for (; m_done < m_operations.size(); ++m_done) {
        MStatus status = m_operations[m_done].perform();
        if (!status) return status;
    }
    return MS::kSuccess;
}

MStatus MDGModifier::undoIt() {
    while (m_done > 0) {
        --m_done;
        if (m_operations[m_done].revert) m_operations[m_done].revert();
    }
    return MS::kSuccess;
}

namespace {

// A node made by a modifier enters the graph at the first doIt; undo takes it out again
// and redo brings the same node back.
struct NodeEntry {
    NodePtr node;
    bool inserted = false;
    Graph::Removal removal;
};

MDGModifier::Operation createOperation(const std::shared_ptr<NodeEntry>& entry) {
    return {[entry]() -> MStatus {
                if (!entry->inserted) {
                    entry->inserted = true;
                    return Graph::instance().insert(entry->node, "");
                }
                Graph::instance().restoreNode(entry->removal);
                return MS::kSuccess;
            },
            [entry]() { entry->removal = Graph::instance().removeNode(*entry->node); }};
}

MObject createOf(const NodeType* type, std::vector<MDGModifier::Operation>& out, MStatus* status) {
    if (!type) {
        setStatus(status, MS::kInvalidParameter);
        return MObject();
    }
    auto entry = std::make_shared<NodeEntry>();
    entry->node = Graph::instance().instantiate(*type, status);
    if (!entry->node) return MObject();
    out.push_back(createOperation(entry));
    return MObject(entry->node);
}

}  // namespace

MObject MDGModifier::createNode(const MTypeId& typeId, MStatus* status) {
    std::vector<Operation> ops;
    MObject node = createOf(NodeTypeRegistry::instance().find(typeId), ops, status);
    for (auto& op : ops) record(std::move(op));
    return node;
}

MObject MDGModifier::createNode(const MString& typeName, MStatus* status) {
    std::vector<Operation> ops;
    MObject node = createOf(NodeTypeRegistry::instance().find(typeName.str()), ops, status);
    for (auto& op : ops) record(std::move(op));
    return node;
}

MStatus MDGModifier::deleteNode(const MObject& object) {
    NodePtr node = sharedAs<Node>(object);
    if (!node) return MS::kInvalidParameter;
    auto removal = std::make_shared<Graph::Removal>();
    record({[node, removal]() -> MStatus {
                if (!node->alive()) return MS::kFailure;
                *removal = Graph::instance().removeNode(*node);
                return MS::kSuccess;
            },
            [removal]() { Graph::instance().restoreNode(*removal); }});
    return MS::kSuccess;
}

MStatus MDGModifier::renameNode(const MObject& object, const MString& newName) {
    NodePtr node = sharedAs<Node>(object);
    if (!node || !Graph::isValidName(newName.str())) return MS::kInvalidParameter;
    auto oldName = std::make_shared<std::string>();
    const std::string requested = newName.str();
    record({[node, oldName, requested]() -> MStatus {
                *oldName = node->name();
                return Graph::instance().renameNode(*node, requested, nullptr);
            },
            [node, oldName]() { Graph::instance().renameNode(*node, *oldName, nullptr); }});
    return MS::kSuccess;
}

namespace {

struct PlugRef {
    NodePtr node;
    PlugPath path;
    bool valid() const { return node && !path.isNull(); }
};

PlugRef refOf(const MPlug& plug) { return PlugRef{sharedAs<Node>(plug.node()), pathOf(plug)}; }

}  // namespace

MStatus MDGModifier::connect(const MPlug& source, const MPlug& destination) {
    PlugRef src = refOf(source), dst = refOf(destination);
    if (!src.valid() || !dst.valid()) return MS::kInvalidParameter;
    // Undo gives the destination back the value it had before the connection fed it.
    auto previous = std::make_shared<std::unique_ptr<Slot>>();
    record({[src, dst, previous]() -> MStatus {
                if (isLockedWithin(*dst.node, dst.path)) {
                    MGlobal::displayError(MString(
                        "Connection not made: '" + plugName(*src.node, src.path) + "' -> '" +
                        plugName(*dst.node, dst.path) + "'.  Destination is locked."));
                    return MS::kFailure;
                }
                std::string error;
                Slot* before = dst.node->data().find(dst.path);
                *previous = before ? before->clone() : nullptr;
                MStatus s = Graph::instance().connect(*src.node, src.path, *dst.node, dst.path,
                                                      false, &error);
                if (!s) MGlobal::displayError(MString("Connection not made: ") + error.c_str());
                return s;
            },
            [src, dst, previous]() {
                Graph::instance().disconnect(*src.node, src.path, *dst.node, dst.path);
                if (*previous) Graph::instance().setSlot(*dst.node, dst.path, **previous);
            }});
    return MS::kSuccess;
}

MStatus MDGModifier::connect(const MObject& sourceNode, const MObject& sourceAttr,
                             const MObject& destNode, const MObject& destAttr) {
    return connect(MPlug(sourceNode, sourceAttr), MPlug(destNode, destAttr));
}

MStatus MDGModifier::disconnect(const MPlug& source, const MPlug& destination) {
    PlugRef src = refOf(source), dst = refOf(destination);
    if (!src.valid() || !dst.valid()) return MS::kInvalidParameter;
    record({[src, dst]() -> MStatus {
                return Graph::instance().disconnect(*src.node, src.path, *dst.node, dst.path);
            },
            [src, dst]() {
                Graph::instance().connect(*src.node, src.path, *dst.node, dst.path, true, nullptr);
            }});
    return MS::kSuccess;
}

MStatus MDGModifier::disconnect(const MObject& sourceNode, const MObject& sourceAttr,
                                const MObject& destNode, const MObject& destAttr) {
    return disconnect(MPlug(sourceNode, sourceAttr), MPlug(destNode, destAttr));
}

namespace {

// Connections as values, to make again after the graph has dropped its own records.
std::vector<Connection> copies(const std::vector<Connection*>& connections) {
    std::vector<Connection> out;
    for (const Connection* c : connections) out.push_back(*c);
    return out;
}

void breakAll(const std::vector<Connection>& connections) {
    for (const Connection& c : connections)
        Graph::instance().disconnect(*c.source, c.sourcePath, *c.destination, c.destinationPath);
}

void remakeAll(const std::vector<Connection>& connections) {
    for (const Connection& c : connections)
        Graph::instance().connect(*c.source, c.sourcePath, *c.destination, c.destinationPath,
                                  true, nullptr);
}

}  // namespace

MStatus MDGModifier::addAttribute(const MObject& object, const MObject& attribute) {
    NodePtr node = sharedAs<Node>(object);
    auto attr = sharedAs<Attribute>(attribute);
    if (!node || !attr) return MS::kInvalidParameter;
    // The first doIt adds it; a redo puts the same attribute back at its index.
    record({[node, attr]() {
                return attr->index < 0 ? node->addDynamicAttribute(attr)
                                       : node->restoreDynamicAttribute(attr);
            },
            [node, attr]() { node->removeDynamicAttribute(*attr); }});
    return MS::kSuccess;
}

MStatus MDGModifier::removeAttribute(const MObject& object, const MObject& attribute) {
    NodePtr node = sharedAs<Node>(object);
    auto attr = sharedAs<Attribute>(attribute);
    if (!node || !attr) return MS::kInvalidParameter;
    auto broken = std::make_shared<std::vector<Connection>>();
    record({[node, attr, broken]() -> MStatus {
                if (!node->isDynamic(*attr) || attr->parent) return MS::kInvalidParameter;
                *broken = copies(node->connectionsOf(*attr));
                breakAll(*broken);
                return node->removeDynamicAttribute(*attr);
            },
            [node, attr, broken]() {
                node->restoreDynamicAttribute(attr);
                remakeAll(*broken);
            }});
    return MS::kSuccess;
}

namespace {

// Sets a plug at doIt and puts the previous value back at undoIt.
MDGModifier::Operation setOperation(const PlugRef& ref, const Value& value) {
    auto previous = std::make_shared<std::unique_ptr<Slot>>();
    return {[ref, value, previous]() -> MStatus {
                Slot* slot = Graph::instance().evaluate(*ref.node, ref.path);
                if (!slot) return MS::kInvalidParameter;
                *previous = slot->clone();
                return Graph::instance().setValue(*ref.node, ref.path, value);
            },
            [ref, previous]() {
                if (*previous) Graph::instance().setSlot(*ref.node, ref.path, **previous);
            }};
}

}  // namespace

MStatus MDGModifier::newPlugValue(const MPlug& plug, MObject& data) {
    PlugRef ref = refOf(plug);
    if (!ref.valid()) return MS::kInvalidParameter;
    Value v(ref.path.attribute->valueType);
    if (!storeData(v, data)) return MS::kInvalidParameter;
    record(setOperation(ref, v));
    return MS::kSuccess;
}

namespace {

MStatus recordNumber(MDGModifier& modifier, const MPlug& plug, double number,
                     void (*add)(MDGModifier&, MDGModifier::Operation)) {
    PlugRef ref = refOf(plug);
    if (!ref.valid()) return MS::kInvalidParameter;
    Value v(ref.path.attribute->valueType);
    if (!v.isScalar() || !std::isfinite(number)) return MS::kInvalidParameter;
    v.setDouble(number);
    add(modifier, setOperation(ref, v));
    return MS::kSuccess;
}

}  // namespace

struct MDGModifierAccess {
    static void add(MDGModifier& m, MDGModifier::Operation op) { m.record(std::move(op)); }
};

MStatus MDGModifier::newPlugValueBool(const MPlug& p, bool v) { return recordNumber(*this, p, v, MDGModifierAccess::add); }
MStatus MDGModifier::newPlugValueChar(const MPlug& p, char v) { return recordNumber(*this, p, v, MDGModifierAccess::add); }
MStatus MDGModifier::newPlugValueDouble(const MPlug& p, double v) { return recordNumber(*this, p, v, MDGModifierAccess::add); }
MStatus MDGModifier::newPlugValueFloat(const MPlug& p, float v) { return recordNumber(*this, p, v, MDGModifierAccess::add); }
MStatus MDGModifier::newPlugValueInt(const MPlug& p, int v) { return recordNumber(*this, p, v, MDGModifierAccess::add); }
MStatus MDGModifier::newPlugValueShort(const MPlug& p, short v) { return recordNumber(*this, p, v, MDGModifierAccess::add); }
MStatus MDGModifier::newPlugValueMAngle(const MPlug& p, const MAngle& v) { return recordNumber(*this, p, v.asRadians(), MDGModifierAccess::add); }
MStatus MDGModifier::newPlugValueMDistance(const MPlug& p, const MDistance& v) { return recordNumber(*this, p, v.asCentimeters(), MDGModifierAccess::add); }
MStatus MDGModifier::newPlugValueMTime(const MPlug& p, const MTime& v) { return recordNumber(*this, p, v.as(MTime::kSeconds), MDGModifierAccess::add); }

MStatus MDGModifier::newPlugValueString(const MPlug& plug, const MString& text) {
    PlugRef ref = refOf(plug);
    if (!ref.valid() || ref.path.attribute->valueType != ValueType::String) return MS::kInvalidParameter;
    Value v(ValueType::String);
    v.setString(text);
    record(setOperation(ref, v));
    return MS::kSuccess;
}

MStatus MDGModifier::removeMultiInstance(const MPlug& plug, bool breakConnections) {
    PlugRef ref = refOf(plug);
    if (!ref.valid() || !ref.path.isElement()) return MS::kInvalidParameter;
    auto previous = std::make_shared<std::unique_ptr<Slot>>();
    auto broken = std::make_shared<std::vector<Connection>>();
    record({[ref, previous, broken, breakConnections]() -> MStatus {
                std::vector<Connection*> touching;
                for (Connection* c : ref.node->incoming)
                    if (c->destinationPath.isWithin(ref.path)) touching.push_back(c);
                for (Connection* c : ref.node->outgoing)
                    if (c->sourcePath.isWithin(ref.path) &&
                        std::find(touching.begin(), touching.end(), c) == touching.end())
                        touching.push_back(c);
                if (!touching.empty() && !breakConnections) return MS::kFailure;
                if (Slot* s = ref.node->data().find(ref.path)) *previous = s->clone();
                *broken = copies(touching);
                breakAll(*broken);
                return Graph::instance().removeElement(*ref.node, ref.path, breakConnections);
            },
            [ref, previous, broken]() {
                if (*previous) Graph::instance().setSlot(*ref.node, ref.path, **previous);
                remakeAll(*broken);
            }});
    return MS::kSuccess;
}

// The MEL runs with undo on into a record of its own, so undoIt undoes it and a later doIt
// redoes those same commands instead of running the MEL again.
MStatus MDGModifier::commandToExecute(const MString& command) {
    auto recorded = std::make_shared<std::shared_ptr<RecordedCommands>>();
    record({[command, recorded]() -> MStatus {
                if (*recorded) {
                    (*recorded)->redo();
                    return MS::kSuccess;
                }
                if (!recordingMelRunner()) return MGlobal::executeCommand(command, false, false);
                MStatus status;
                *recorded = recordingMelRunner()(command.str(), status);
                return status;
            },
            [recorded]() {
                if (*recorded) (*recorded)->undo();
            }});
    return MS::kSuccess;
}
