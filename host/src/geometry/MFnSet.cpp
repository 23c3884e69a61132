#include <maya/MFnSet.h>

#include "dag/DagPathAccess.h"
#include "dg/PlugAccess.h"
#include "foundation/Status.h"
#include "geometry/ObjectSet.h"

using namespace kthost;

namespace {

Node* setOf(const MObject& object) {
    Node* node = nodeOf(object);
    return node && isObjectSet(*node) ? node : nullptr;
}

// The node a path names, with the component unchanged.
Node* pathNode(const MDagPath& path) {
    return path.isValid() ? dagPathNode(path) : nullptr;
}

// Applies `change` to each item of a list: its node and component.
bool forEachItem(const MSelectionList& list,
                 const std::function<bool(Node&, const MObject&)>& change) {
    bool all = true;
    for (const MSelectionList::Item& item : list.items()) {
        Node* node = nodeOf(item.node);
        all = node && change(*node, item.component) && all;
    }
    return all;
}

}  // namespace

MObject MFnSet::create(const MSelectionList& members, Restriction, bool, MStatus* status) {
    const NodeType* type = NodeTypeRegistry::instance().find(kObjectSetTypeName);
    MStatus s;
    NodePtr set = type ? Graph::instance().createNode(*type, "", &s) : nullptr;
    if (!set) {
        setStatus(status, MS::kFailure);
        return MObject();
    }
    m_object = set->asMObject();
    addMembers(members);
    setStatus(status, MS::kSuccess);
    return m_object;
}

MStatus MFnSet::getMembers(MSelectionList& members, bool flatten) const {
    Node* set = setOf(m_object);
    if (!set) return MS::kInvalidParameter;
    members = memberList(*set, flatten);
    return MS::kSuccess;
}

MStatus MFnSet::addMember(const MObject& object) {
    Node* set = setOf(m_object);
    Node* node = nodeOf(object);
    if (!set || !node) return MS::kInvalidParameter;
    return addSetMember(*set, *node) ? MS::kSuccess : MS::kFailure;
}

MStatus MFnSet::addMember(const MDagPath& path, const MObject& component) {
    Node* set = setOf(m_object);
    Node* node = pathNode(path);
    if (!set || !node) return MS::kInvalidParameter;
    return addSetMember(*set, *node, component) ? MS::kSuccess : MS::kFailure;
}

MStatus MFnSet::addMembers(const MSelectionList& list) {
    Node* set = setOf(m_object);
    if (!set) return MS::kInvalidParameter;
    return forEachItem(list, [set](Node& n, const MObject& c) { return addSetMember(*set, n, c); })
               ? MS::kSuccess
               : MS::kFailure;
}

MStatus MFnSet::removeMember(const MObject& object) {
    Node* set = setOf(m_object);
    Node* node = nodeOf(object);
    if (!set || !node) return MS::kInvalidParameter;
    return removeSetMember(*set, *node) ? MS::kSuccess : MS::kFailure;
}

MStatus MFnSet::removeMember(const MDagPath& path, MObject& component) {
    Node* set = setOf(m_object);
    Node* node = pathNode(path);
    if (!set || !node) return MS::kInvalidParameter;
    return removeSetMember(*set, *node, component) ? MS::kSuccess : MS::kFailure;
}

MStatus MFnSet::removeMembers(const MSelectionList& list) {
    Node* set = setOf(m_object);
    if (!set) return MS::kInvalidParameter;
    return forEachItem(list,
                       [set](Node& n, const MObject& c) { return removeSetMember(*set, n, c); })
               ? MS::kSuccess
               : MS::kFailure;
}

MStatus MFnSet::clear() {
    Node* set = setOf(m_object);
    if (!set) return MS::kInvalidParameter;
    setSetMembers(*set, {});
    return MS::kSuccess;
}

bool MFnSet::isMember(const MObject& object, MStatus* status) const {
    Node* set = setOf(m_object);
    Node* node = nodeOf(object);
    setStatus(status, set && node ? MS::kSuccess : MS::kInvalidParameter);
    return set && node && isSetMember(*set, *node);
}

bool MFnSet::isMember(const MDagPath& path, const MObject& component, MStatus* status) const {
    Node* set = setOf(m_object);
    Node* node = pathNode(path);
    setStatus(status, set && node ? MS::kSuccess : MS::kInvalidParameter);
    return set && node && isSetMember(*set, *node, component);
}

MFnSet::Restriction MFnSet::restriction(MStatus* status) const {
    setStatus(status, setOf(m_object) ? MS::kSuccess : MS::kInvalidParameter);
    return kNone;
}

MString MFnSet::annotation(MStatus* status) const {
    Node* set = setOf(m_object);
    setStatus(status, set ? MS::kSuccess : MS::kInvalidParameter);
    Slot* slot = set ? Graph::instance().storedSlot(
                           *set, PlugPath(sharedAs<Attribute>(ObjectSetAttributes::annotation)))
                     : nullptr;
    return slot ? slot->value.asString() : MString();
}

MStatus MFnSet::setAnnotation(const MString& annotation) {
    Node* set = setOf(m_object);
    if (!set) return MS::kInvalidParameter;
    Value value(ValueType::String);
    value.setString(annotation);
    return Graph::instance().setValue(
        *set, PlugPath(sharedAs<Attribute>(ObjectSetAttributes::annotation)), value);
}
