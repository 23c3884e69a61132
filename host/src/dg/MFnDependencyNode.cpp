#include <maya/MFnDependencyNode.h>
#include <maya/MPlugArray.h>

#include "dg/AttributeAccess.h"
#include "dg/PlugAccess.h"
#include "dg/PlugNames.h"
#include "foundation/Status.h"

using namespace kthost;

namespace {

Node* liveNode(const MObject& object) {
    Node* n = nodeOf(object);
    return n && n->alive() ? n : nullptr;
}

}  // namespace

MObject MFnDependencyNode::create(const MTypeId& typeId, MStatus* status) {
    return create(typeId, MString(), status);
}

MObject MFnDependencyNode::create(const MTypeId& typeId, const MString& name, MStatus* status) {
    return createOfType(NodeTypeRegistry::instance().find(typeId), name, status);
}

MObject MFnDependencyNode::create(const MString& typeName, MStatus* status) {
    return create(typeName, MString(), status);
}

MObject MFnDependencyNode::create(const MString& typeName, const MString& name, MStatus* status) {
    return createOfType(NodeTypeRegistry::instance().find(typeName.str()), name, status);
}

MObject MFnDependencyNode::createOfType(const kthost::NodeType* type, const MString& name,
                                        MStatus* status) {
    if (!type) {
        setStatus(status, MS::kInvalidParameter);
        return MObject();
    }
    NodePtr node = Graph::instance().createNode(*type, name.str(), status);
    m_object = node ? MObject(node) : MObject();
    return m_object;
}

MString MFnDependencyNode::name(MStatus* status) const {
    Node* n = liveNode(m_object);
    setStatus(status, n ? MS::kSuccess : MS::kInvalidParameter);
    return n ? MString(n->name()) : MString();
}

MString MFnDependencyNode::setName(const MString& name, bool, MStatus* status) {
    Node* n = liveNode(m_object);
    if (!n) {
        setStatus(status, MS::kInvalidParameter);
        return MString();
    }
    std::string final;
    setStatus(status, Graph::instance().renameNode(*n, name.str(), &final));
    return MString(n->name());
}

MTypeId MFnDependencyNode::typeId(MStatus* status) const {
    Node* n = nodeOf(m_object);
    setStatus(status, n ? MS::kSuccess : MS::kInvalidParameter);
    return n ? n->type().id : MTypeId();
}

MString MFnDependencyNode::typeName(MStatus* status) const {
    Node* n = nodeOf(m_object);
    setStatus(status, n ? MS::kSuccess : MS::kInvalidParameter);
    return n ? MString(n->type().name) : MString();
}

MString MFnDependencyNode::pluginName(MStatus* status) const {
    Node* n = nodeOf(m_object);
    setStatus(status, n ? MS::kSuccess : MS::kInvalidParameter);
    return n ? MString(n->type().pluginName) : MString();
}

MPxNode* MFnDependencyNode::userNode(MStatus* status) const {
    Node* n = nodeOf(m_object);
    const bool plugin = n && !n->type().pluginName.empty() && n->impl();
    setStatus(status, plugin ? MS::kSuccess : MS::kInvalidParameter);
    return plugin ? n->impl() : nullptr;
}

bool MFnDependencyNode::isFromReferencedFile(MStatus* status) const {
    setStatus(status, MS::kSuccess);
    return false;
}
bool MFnDependencyNode::isLocked(MStatus* status) const {
    setStatus(status, MS::kSuccess);
    return false;
}
bool MFnDependencyNode::isShared(MStatus* status) const {
    setStatus(status, MS::kSuccess);
    return false;
}

MPlug MFnDependencyNode::findPlug(const MString& attributeName, bool, MStatus* status) const {
    return findPlug(attributeName, status);
}

MPlug MFnDependencyNode::findPlug(const MString& attributeName, MStatus* status) const {
    Node* n = liveNode(m_object);
    if (!n) {
        setStatus(status, MS::kInvalidParameter);
        return MPlug();
    }
    std::string error;
    PlugPath path = parseAttributePath(*n, attributeName.str(), error);
    if (path.isNull()) {
        setStatus(status, MS::kInvalidParameter);
        return MPlug();
    }
    setStatus(status, MS::kSuccess);
    return makePlug(*n, path);
}

MPlug MFnDependencyNode::findPlug(const MObject& attribute, bool, MStatus* status) const {
    return findPlug(attribute, status);
}

MPlug MFnDependencyNode::findPlug(const MObject& attribute, MStatus* status) const {
    Node* n = liveNode(m_object);
    Attribute* a = attributeOf(attribute);
    if (!n || !a) {
        setStatus(status, MS::kInvalidParameter);
        return MPlug();
    }
    setStatus(status, MS::kSuccess);
    return MPlug(m_object, attribute);
}

unsigned int MFnDependencyNode::attributeCount(MStatus* status) const {
    Node* n = nodeOf(m_object);
    setStatus(status, n ? MS::kSuccess : MS::kInvalidParameter);
    return n ? static_cast<unsigned int>(n->attributes().size()) : 0;
}

MObject MFnDependencyNode::attribute(unsigned int index, MStatus* status) const {
    Node* n = nodeOf(m_object);
    if (!n || index >= n->attributes().size()) {
        setStatus(status, MS::kInvalidParameter);
        return MObject();
    }
    setStatus(status, MS::kSuccess);
    return MObject(n->attributes()[index]);
}

MObject MFnDependencyNode::attribute(const MString& name, MStatus* status) const {
    Node* n = nodeOf(m_object);
    AttributePtr a = n ? n->findAttribute(name.str()) : nullptr;
    setStatus(status, a ? MS::kSuccess : MS::kInvalidParameter);
    return a ? MObject(a) : MObject();
}

bool MFnDependencyNode::hasAttribute(const MString& name, MStatus* status) const {
    Node* n = nodeOf(m_object);
    setStatus(status, n ? MS::kSuccess : MS::kInvalidParameter);
    return n && n->findAttribute(name.str());
}

MStatus MFnDependencyNode::addAttribute(const MObject& attribute, MAttrClass) {
    Node* n = liveNode(m_object);
    auto a = sharedAs<Attribute>(attribute);
    if (!n || !a) return MS::kInvalidParameter;
    MStatus status = n->addDynamicAttribute(a);
    if (status && Graph::instance().observers.attributeChanged)
        Graph::instance().observers.attributeChanged(*n, PlugPath(a), kMsgAttributeAdded, nullptr, nullptr);
    return status;
}

MStatus MFnDependencyNode::removeAttribute(const MObject& attribute, MAttrClass) {
    Node* n = liveNode(m_object);
    auto a = sharedAs<Attribute>(attribute);
    if (!n || !a || !n->isDynamic(*a) || a->parent) return MS::kInvalidParameter;
    Graph& graph = Graph::instance();
    for (Connection* c : n->connectionsOf(*a))
        graph.disconnect(*c->source, c->sourcePath, *c->destination, c->destinationPath);
    if (graph.observers.attributeChanged)
        graph.observers.attributeChanged(*n, PlugPath(a), kMsgAttributeRemoved, nullptr, nullptr);
    return n->removeDynamicAttribute(*a);
}

MStatus MFnDependencyNode::getConnections(MPlugArray& array) const {
    array.clear();
    Node* n = nodeOf(m_object);
    if (!n) return MS::kInvalidParameter;
    std::vector<PlugPath> seen;
    auto add = [&](const PlugPath& p) {
        for (const auto& s : seen)
            if (s == p) return;
        seen.push_back(p);
        array.append(makePlug(*n, p));
    };
    for (Connection* c : n->incoming) add(c->destinationPath);
    for (Connection* c : n->outgoing) add(c->sourcePath);
    return MS::kSuccess;
}
