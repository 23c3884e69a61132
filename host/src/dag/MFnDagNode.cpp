#include <maya/MDagPathArray.h>
#include <maya/MFnDagNode.h>
#include <maya/MPxLocatorNode.h>

#include "dag/DagEdit.h"
#include "dag/DagPathAccess.h"
#include "dag/DagTypes.h"
#include "dag/ShapeBounds.h"
#include "dg/PlugAccess.h"
#include "foundation/Status.h"

using namespace kthost;

namespace {

Node* dagNodeOf(const MObject& object) {
    Node* n = nodeOf(object);
    return n && isDagNode(*n) && n->alive() ? n : nullptr;
}

PlugPath attributePath(const MObject& attribute) {
    return PlugPath(sharedAs<Attribute>(attribute));
}

MObject createUnder(const NodeType* type, const MString& name, const MObject& parentObject,
                    MObject& attached, MStatus* status) {
    if (!type) {
        setStatus(status, MS::kInvalidParameter);
        return MObject();
    }
    Node* parent = nullptr;
    if (!parentObject.isNull()) {
        parent = nodeOf(parentObject);
        if (!parent || !isDagNode(*parent) || !parent->alive() || isShapeNode(*parent)) {
            setStatus(status, MS::kInvalidParameter);
            return MObject();
        }
    }
    std::string error;
    NodePtr transform;
    if (!parent && type->shape) {
        transform =
            createDagNode(*NodeTypeRegistry::instance().find("transform"), "", nullptr, error);
        parent = transform.get();
    }
    NodePtr node = type->dag ? createDagNode(*type, name.str(), parent, error) : nullptr;
    if (!node) {
        if (transform) Graph::instance().removeNode(*transform);
        setStatus(status, MS::kInvalidParameter);
        return MObject();
    }
    attached = MObject(node);
    setStatus(status, MS::kSuccess);
    return transform ? MObject(transform) : attached;
}

}  // namespace

MFnDagNode::MFnDagNode(const MObject& object, MStatus* status) {
    attach(object, status);
}

MFnDagNode::MFnDagNode(const MDagPath& path, MStatus* status) {
    setStatus(status, setObject(path));
}

MStatus MFnDagNode::setObject(MObject& object) {
    return setObject(static_cast<const MObject&>(object));
}

MStatus MFnDagNode::setObject(const MObject& object) {
    m_path = MDagPath();
    return attach(object, nullptr);
}

MStatus MFnDagNode::setObject(const MDagPath& path) {
    m_path = MDagPath();
    MStatus s = attach(path.node(), nullptr);
    if (s) m_path = path;
    return s;
}

MDagPath MFnDagNode::workingPath(MStatus* status) const {
    if (m_path.isValid()) {
        setStatus(status, MS::kSuccess);
        return m_path;
    }
    MDagPath path;
    setStatus(status, MDagPath::getAPathTo(m_object, path));
    return path;
}

MObject MFnDagNode::create(const MTypeId& typeId, const MObject& parent, MStatus* status) {
    return create(typeId, MString(), parent, status);
}

MObject MFnDagNode::create(const MTypeId& typeId, const MString& name, const MObject& parent,
                           MStatus* status) {
    MObject attached;
    MObject result =
        createUnder(NodeTypeRegistry::instance().find(typeId), name, parent, attached, status);
    setObject(attached);
    return result;
}

MObject MFnDagNode::create(const MString& type, const MObject& parent, MStatus* status) {
    return create(type, MString(), parent, status);
}

MObject MFnDagNode::create(const MString& type, const MString& name, const MObject& parent,
                           MStatus* status) {
    MObject attached;
    MObject result =
        createUnder(NodeTypeRegistry::instance().find(type.str()), name, parent, attached, status);
    setObject(attached);
    return result;
}

unsigned int MFnDagNode::parentCount(MStatus* status) const {
    Node* n = dagNodeOf(m_object);
    setStatus(status, n ? MS::kSuccess : MS::kInvalidParameter);
    return n ? static_cast<unsigned int>(dagParents(*n).size()) : 0;
}

MObject MFnDagNode::parent(unsigned int index, MStatus* status) const {
    Node* n = dagNodeOf(m_object);
    const std::vector<Node*> parents = n ? dagParents(*n) : std::vector<Node*>();
    if (index >= parents.size()) {
        setStatus(status, MS::kInvalidParameter);
        return MObject();
    }
    setStatus(status, MS::kSuccess);
    return parents[index]->asMObject();
}

unsigned int MFnDagNode::childCount(MStatus* status) const {
    Node* n = dagNodeOf(m_object);
    setStatus(status, n ? MS::kSuccess : MS::kInvalidParameter);
    return n ? static_cast<unsigned int>(dagChildren(*n).size()) : 0;
}

MObject MFnDagNode::child(unsigned int index, MStatus* status) const {
    Node* n = dagNodeOf(m_object);
    const std::vector<Node*> children = n ? dagChildren(*n) : std::vector<Node*>();
    if (index >= children.size()) {
        setStatus(status, MS::kInvalidParameter);
        return MObject();
    }
    setStatus(status, MS::kSuccess);
    return children[index]->asMObject();
}

MObject MFnDagNode::dagRoot(MStatus* status) {
    setStatus(status, MS::kSuccess);
    return dagWorld().asMObject();
}

bool MFnDagNode::hasParent(const MObject& node, MStatus* status) const {
    Node* n = dagNodeOf(m_object);
    Node* p = nodeOf(node);
    setStatus(status, n ? MS::kSuccess : MS::kInvalidParameter);
    if (!n || !p) return false;
    const std::vector<Node*> parents = dagParents(*n);
    return std::find(parents.begin(), parents.end(), p) != parents.end();
}

bool MFnDagNode::hasChild(const MObject& node, MStatus* status) const {
    Node* n = dagNodeOf(m_object);
    Node* c = nodeOf(node);
    setStatus(status, n ? MS::kSuccess : MS::kInvalidParameter);
    if (!n || !c || !c->alive()) return false;
    // Asked of the child: a parent may have very many children.
    const std::vector<Node*> parents = dagParents(*c);
    return std::find(parents.begin(), parents.end(), n) != parents.end();
}

bool MFnDagNode::isChildOf(const MObject& node, MStatus* status) const {
    return hasParent(node, status);
}
bool MFnDagNode::isParentOf(const MObject& node, MStatus* status) const {
    return hasChild(node, status);
}

MStatus MFnDagNode::addChild(MObject& childObject, unsigned int index, bool keepExistingParents) {
    Node* n = dagNodeOf(m_object);
    Node* child = dagNodeOf(childObject);
    if (!n || !child || !linkError(*child, *n).empty()) return MS::kInvalidParameter;
    const std::vector<Node*> old = dagParents(*child);
    if (nameTakenAmongChildren(*n, *child))
        Graph::instance().renameNode(*child, child->name() + "#", nullptr);
    addParentLink(*child, *n, index == kNextPos ? kLastChild : index);
    if (!keepExistingParents)
        for (Node* p : old)
            if (p != n) removeParentLink(*child, *p);
    return MS::kSuccess;
}

MStatus MFnDagNode::removeChild(MObject& childObject) {
    Node* n = dagNodeOf(m_object);
    Node* child = dagNodeOf(childObject);
    if (!n || !child || !hasChild(childObject)) return MS::kInvalidParameter;
    removeParentLink(*child, *n);
    return MS::kSuccess;
}

MStatus MFnDagNode::removeChildAt(unsigned int index) {
    MStatus status;
    MObject c = child(index, &status);
    return status ? removeChild(c) : status;
}

bool MFnDagNode::isInstanced(bool indirect, MStatus* status) const {
    Node* n = dagNodeOf(m_object);
    setStatus(status, n ? MS::kSuccess : MS::kInvalidParameter);
    if (!n) return false;
    return indirect ? dagPathCount(*n) > 1 : dagParents(*n).size() > 1;
}

unsigned int MFnDagNode::instanceCount(bool total, MStatus* status) const {
    Node* n = dagNodeOf(m_object);
    setStatus(status, n ? MS::kSuccess : MS::kInvalidParameter);
    if (!n) return 0;
    return static_cast<unsigned int>(total ? dagPathCount(*n) : dagParents(*n).size());
}

MStatus MFnDagNode::getPath(MDagPath& path) const {
    MStatus status;
    path = workingPath(&status);
    return status;
}

MStatus MFnDagNode::getAllPaths(MDagPathArray& paths) const {
    return MDagPath::getAllPathsTo(m_object, paths);
}

MDagPath MFnDagNode::dagPath(MStatus* status) const {
    return workingPath(status);
}

MString MFnDagNode::fullPathName(MStatus* status) const {
    return workingPath(status).fullPathName();
}

MString MFnDagNode::partialPathName(MStatus* status) const {
    return workingPath(status).partialPathName();
}

MMatrix MFnDagNode::transformationMatrix(MStatus* status) const {
    Node* n = dagNodeOf(m_object);
    setStatus(status, n ? MS::kSuccess : MS::kInvalidParameter);
    if (!n || isWorld(*n)) return MMatrix();
    Slot* slot = Graph::instance().evaluate(*n, attributePath(DagAttributes::matrix));
    return slot ? slot->value.asMatrix() : MMatrix();
}

bool MFnDagNode::isIntermediateObject(MStatus* status) const {
    Node* n = dagNodeOf(m_object);
    setStatus(status, n ? MS::kSuccess : MS::kInvalidParameter);
    if (!n || isWorld(*n)) return false;
    Slot* slot = Graph::instance().evaluate(*n, attributePath(DagAttributes::intermediateObject));
    return slot && slot->value.asDouble() != 0.0;
}

MStatus MFnDagNode::setIntermediateObject(bool isIntermediate) {
    Node* n = dagNodeOf(m_object);
    if (!n || isWorld(*n)) return MS::kInvalidParameter;
    Value v(ValueType::Bool);
    v.setDouble(isIntermediate ? 1.0 : 0.0);
    return Graph::instance().setValue(*n, attributePath(DagAttributes::intermediateObject), v);
}

MBoundingBox MFnDagNode::boundingBox(MStatus* status) const {
    Node* n = dagNodeOf(m_object);
    setStatus(status, n ? MS::kSuccess : MS::kInvalidParameter);
    return n ? objectBox(*n) : MBoundingBox();
}
