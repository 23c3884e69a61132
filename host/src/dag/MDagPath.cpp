#include <maya/MDagPath.h>
#include <maya/MDagPathArray.h>

#include "dag/DagPathAccess.h"
#include "dag/DagTypes.h"
#include "dag/TransformAccess.h"
#include "dg/PlugAccess.h"
#include "foundation/Status.h"

#include <ostream>

using namespace kthost;

namespace kthost {

DagChain chainOf(const MDagPath& path) {
    DagChain chain;
    chain.reserve(path.hostNodes().size());
    for (const MObject& o : path.hostNodes())
        if (nodeOf(o)) chain.push_back(std::static_pointer_cast<Node>(o.impl()));
    return chain;
}

MDagPath dagPathFor(const DagChain& chain) {
    std::vector<MObject> nodes;
    nodes.reserve(chain.size());
    for (const NodePtr& n : chain) nodes.push_back(MObject(n));
    return MDagPath(std::move(nodes));
}

Node* dagPathNode(const MDagPath& path) {
    if (!path.isValid()) return nullptr;
    return path.hostNodes().empty() ? &dagWorld() : nodeOf(path.hostNodes().back());
}

}  // namespace kthost

namespace {

// The node a path ends at, or null (with kInvalidParameter) for an invalid path.
Node* endOf(const MDagPath& path, MStatus* status) {
    Node* n = dagPathNode(path);
    setStatus(status, n ? MS::kSuccess : MS::kInvalidParameter);
    return n;
}

// The instance number of a valid path; the chain of nodes is built only for instanced ones.
unsigned int instanceOf(const MDagPath& path) {
    for (const MObject& o : path.hostNodes())
        if (!hasOneParent(*nodeOf(o))) return instanceNumber(chainOf(path));
    return 0;
}

bool boolAttribute(Node& node, const MObject& attribute) {
    Slot* slot = evaluateAttribute(node, attribute);
    return slot && slot->value.asDouble() != 0.0;
}

}  // namespace

MDagPath::MDagPath(std::vector<MObject> nodes) : m_nodes(std::move(nodes)), m_valid(true) {}
MDagPath::~MDagPath() = default;

MStatus MDagPath::getAPathTo(const MObject& object, MDagPath& path) {
    Node* n = nodeOf(object);
    if (!n || !isDagNode(*n) || !n->alive()) return MS::kInvalidParameter;
    const std::vector<DagChain> all = dagPaths(*n);
    if (all.empty()) return MS::kInvalidParameter;
    path = dagPathFor(all.front());
    return MS::kSuccess;
}

MStatus MDagPath::getAllPathsTo(const MObject& object, MDagPathArray& paths) {
    paths.clear();
    Node* n = nodeOf(object);
    if (!n || !isDagNode(*n) || !n->alive()) return MS::kInvalidParameter;
    for (const DagChain& chain : dagPaths(*n)) paths.append(dagPathFor(chain));
    return paths.length() ? MS::kSuccess : MS::kInvalidParameter;
}

// Walks the path's own objects: every read through a path checks it first.
bool MDagPath::isValid(MStatus* status) const {
    setStatus(status, MS::kSuccess);
    if (!m_valid) return false;
    Node* above = &dagWorld();
    for (const MObject& o : m_nodes) {
        Node* n = nodeOf(o);
        if (!n || !isLiveChild(*n, *above)) return false;
        above = n;
    }
    return true;
}

bool MDagPath::hasFn(MFn::Type type, MStatus* status) const {
    Node* n = endOf(*this, status);
    return n && n->asMObject().hasFn(type);
}

MFn::Type MDagPath::apiType(MStatus* status) const {
    Node* n = endOf(*this, status);
    return n ? n->apiType() : MFn::kInvalid;
}

MObject MDagPath::node(MStatus* status) const {
    Node* n = endOf(*this, status);
    return n ? n->asMObject() : MObject();
}

MObject MDagPath::transform(MStatus* status) const {
    if (!endOf(*this, status)) return MObject();
    for (auto it = m_nodes.rbegin(); it != m_nodes.rend(); ++it)
        if (Node* n = nodeOf(*it); n && isTransformNode(*n)) return *it;
    setStatus(status, MS::kInvalidParameter);
    return MObject();
}

unsigned int MDagPath::length(MStatus* status) const {
    setStatus(status, m_valid ? MS::kSuccess : MS::kInvalidParameter);
    return static_cast<unsigned int>(m_nodes.size());
}

namespace {

// The shapes directly below a path's node, the non-intermediate ones first.
std::vector<Node*> shapesBelow(Node& node) {
    std::vector<Node*> shapes, intermediate;
    for (Node* child : dagChildren(node)) {
        if (!isShapeNode(*child)) continue;
        (boolAttribute(*child, DagAttributes::intermediateObject) ? intermediate : shapes)
            .push_back(child);
    }
    shapes.insert(shapes.end(), intermediate.begin(), intermediate.end());
    return shapes;
}

}  // namespace

MStatus MDagPath::extendToShape() {
    Node* n = endOf(*this, nullptr);
    if (!n) return MS::kInvalidParameter;
    if (isShapeNode(*n)) return MS::kSuccess;
    std::vector<Node*> shapes, usable;
    for (Node* s : shapesBelow(*n)) {
        shapes.push_back(s);
        if (!boolAttribute(*s, DagAttributes::intermediateObject)) usable.push_back(s);
    }
    if (usable.size() == 1) return push(usable[0]->asMObject());
    if (usable.empty() && shapes.size() == 1) return push(shapes[0]->asMObject());
    return MS::kFailure;
}

MStatus MDagPath::extendToShapeDirectlyBelow(unsigned int index) {
    Node* n = endOf(*this, nullptr);
    if (!n) return MS::kInvalidParameter;
    const std::vector<Node*> shapes = shapesBelow(*n);
    if (index >= shapes.size()) return MS::kInvalidParameter;
    return push(shapes[index]->asMObject());
}

MStatus MDagPath::numberOfShapesDirectlyBelow(unsigned int& count) const {
    Node* n = endOf(*this, nullptr);
    count = n ? static_cast<unsigned int>(shapesBelow(*n).size()) : 0;
    return n ? MS::kSuccess : MS::kInvalidParameter;
}

MStatus MDagPath::push(const MObject& child) {
    Node* n = endOf(*this, nullptr);
    Node* c = nodeOf(child);
    if (!n || !c) return MS::kInvalidParameter;
    const std::vector<Node*> children = dagChildren(*n);
    if (std::find(children.begin(), children.end(), c) == children.end())
        return MS::kInvalidParameter;
    m_nodes.push_back(child);
    return MS::kSuccess;
}

MStatus MDagPath::pop(unsigned int count) {
    if (!m_valid || count > m_nodes.size()) return MS::kInvalidParameter;
    m_nodes.resize(m_nodes.size() - count);
    return MS::kSuccess;
}

unsigned int MDagPath::childCount(MStatus* status) const {
    Node* n = endOf(*this, status);
    return n ? static_cast<unsigned int>(dagChildren(*n).size()) : 0;
}

MObject MDagPath::child(unsigned int index, MStatus* status) const {
    Node* n = endOf(*this, status);
    if (!n) return MObject();
    const std::vector<Node*> children = dagChildren(*n);
    if (index >= children.size()) {
        setStatus(status, MS::kInvalidParameter);
        return MObject();
    }
    return children[index]->asMObject();
}

MStatus MDagPath::getPath(MDagPath& path, unsigned int index) const {
    if (!m_valid || index != 0) return MS::kInvalidParameter;
    path = *this;
    return MS::kSuccess;
}

unsigned int MDagPath::pathCount(MStatus* status) const {
    setStatus(status, m_valid ? MS::kSuccess : MS::kInvalidParameter);
    return m_valid ? 1 : 0;
}

MStatus MDagPath::set(const MDagPath& source) {
    *this = source;
    return MS::kSuccess;
}

MMatrix MDagPath::inclusiveMatrix(MStatus* status) const {
    Node* n = endOf(*this, status);
    return n ? worldMatrixOf(*n, instanceOf(*this)) : MMatrix();
}

MMatrix MDagPath::exclusiveMatrix(MStatus* status) const {
    Node* n = endOf(*this, status);
    return n ? parentMatrixOf(*n, instanceOf(*this)) : MMatrix();
}

MMatrix MDagPath::inclusiveMatrixInverse(MStatus* status) const {
    return inclusiveMatrix(status).inverse();
}

MMatrix MDagPath::exclusiveMatrixInverse(MStatus* status) const {
    return exclusiveMatrix(status).inverse();
}

unsigned int MDagPath::instanceNumber(MStatus* status) const {
    return endOf(*this, status) ? instanceOf(*this) : 0;
}

bool MDagPath::isInstanced(MStatus* status) const {
    Node* n = endOf(*this, status);
    return n && dagPathCount(*n) > 1;
}

MString MDagPath::fullPathName(MStatus* status) const {
    return endOf(*this, status) ? MString(kthost::fullPathName(chainOf(*this))) : MString();
}

MString MDagPath::partialPathName(MStatus* status) const {
    return endOf(*this, status) ? MString(kthost::partialPathName(chainOf(*this))) : MString();
}

bool MDagPath::isVisible(MStatus* status) const {
    if (!endOf(*this, status)) return false;
    for (const NodePtr& n : chainOf(*this))
        if (!boolAttribute(*n, DagAttributes::visibility)) return false;
    return true;
}

bool MDagPath::isTemplated(MStatus* status) const {
    if (!endOf(*this, status)) return false;
    for (const NodePtr& n : chainOf(*this))
        if (boolAttribute(*n, DagAttributes::templated)) return true;
    return false;
}

bool MDagPath::operator==(const MDagPath& other) const {
    return m_valid == other.m_valid && m_nodes == other.m_nodes;
}

std::ostream& operator<<(std::ostream& os, const MDagPath& path) {
    return os << (path.isValid() ? path.fullPathName().str() : std::string("<invalid path>"));
}
