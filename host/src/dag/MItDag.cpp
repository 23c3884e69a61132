#include <maya/MDagPathArray.h>
#include <maya/MItDag.h>

#include "dag/DagPathAccess.h"
#include "dg/PlugAccess.h"
#include "foundation/Status.h"

#include <algorithm>
#include <deque>

using namespace kthost;

namespace {

void depthFirst(const DagChain& chain, Node& node, std::vector<MDagPath>& out) {
    out.push_back(dagPathFor(chain));
    for (Node* child : dagChildren(node)) {
        DagChain below = chain;
        below.push_back(Graph::instance().sharedNode(*child));
        depthFirst(below, *child, out);
    }
}

void breadthFirst(const DagChain& root, std::vector<MDagPath>& out) {
    std::deque<DagChain> queue{root};
    while (!queue.empty()) {
        DagChain chain = std::move(queue.front());
        queue.pop_front();
        out.push_back(dagPathFor(chain));
        Node& node = chain.empty() ? dagWorld() : *chain.back();
        for (Node* child : dagChildren(node)) {
            DagChain below = chain;
            below.push_back(Graph::instance().sharedNode(*child));
            queue.push_back(std::move(below));
        }
    }
}

}  // namespace

MItDag::MItDag(TraversalType type, MFn::Type filter, MStatus* status)
    : m_root(dagPathFor(DagChain())), m_type(type), m_filter(filter) {
    setStatus(status, reset());
}

MItDag::~MItDag() = default;

MStatus MItDag::reset() {
    if (m_type != kDepthFirst && m_type != kBreadthFirst) return MS::kInvalidParameter;
    walk();
    return MS::kSuccess;
}

MStatus MItDag::reset(const MObject& root, TraversalType type, MFn::Type filter) {
    MDagPath path;
    if (Node* n = nodeOf(root); n && isWorld(*n))
        path = dagPathFor(DagChain());
    else if (!MDagPath::getAPathTo(root, path))
        return MS::kInvalidParameter;
    return reset(path, type, filter);
}

MStatus MItDag::reset(const MDagPath& root, TraversalType type, MFn::Type filter) {
    if (!root.isValid()) return MS::kInvalidParameter;
    m_root = root;
    m_type = type;
    m_filter = filter;
    return reset();
}

void MItDag::walk() {
    m_order.clear();
    m_position = 0;
    const DagChain root = chainOf(m_root);
    if (m_type == kBreadthFirst)
        breadthFirst(root, m_order);
    else
        depthFirst(root, root.empty() ? dagWorld() : *root.back(), m_order);
    skipFiltered();
}

void MItDag::skipFiltered() {
    while (m_position < m_order.size() && m_filter != MFn::kInvalid &&
           !m_order[m_position].hasFn(m_filter))
        ++m_position;
}

MStatus MItDag::next() {
    if (isDone()) return MS::kFailure;
    ++m_position;
    skipFiltered();
    return MS::kSuccess;
}

bool MItDag::isDone(MStatus* status) const {
    setStatus(status, MS::kSuccess);
    return m_position >= m_order.size();
}

MStatus MItDag::prune() {
    if (isDone()) return MS::kFailure;
    const std::vector<MObject>& current = m_order[m_position].hostNodes();
    auto below = [&](const MDagPath& p) {
        const std::vector<MObject>& nodes = p.hostNodes();
        return nodes.size() > current.size() &&
               std::equal(current.begin(), current.end(), nodes.begin());
    };
    m_order.erase(
        std::remove_if(m_order.begin() + static_cast<long>(m_position) + 1, m_order.end(), below),
        m_order.end());
    return MS::kSuccess;
}

MObject MItDag::currentItem(MStatus* status) const {
    if (isDone()) {
        setStatus(status, MS::kFailure);
        return MObject();
    }
    return m_order[m_position].node(status);
}

MStatus MItDag::getPath(MDagPath& path) const {
    if (isDone()) return MS::kFailure;
    path = m_order[m_position];
    return MS::kSuccess;
}

MStatus MItDag::getAllPaths(MDagPathArray& paths) const {
    if (isDone()) return MS::kFailure;
    return MDagPath::getAllPathsTo(m_order[m_position].node(), paths);
}

MString MItDag::fullPathName(MStatus* status) const {
    if (isDone()) {
        setStatus(status, MS::kFailure);
        return MString();
    }
    return m_order[m_position].fullPathName(status);
}

MString MItDag::partialPathName(MStatus* status) const {
    if (isDone()) {
        setStatus(status, MS::kFailure);
        return MString();
    }
    return m_order[m_position].partialPathName(status);
}

MObject MItDag::root(MStatus* status) {
    return m_root.node(status);
}

unsigned int MItDag::depth(MStatus* status) const {
    if (isDone()) {
        setStatus(status, MS::kFailure);
        return 0;
    }
    setStatus(status, MS::kSuccess);
    return m_order[m_position].length() - m_root.length();
}

MItDag::TraversalType MItDag::getType(MStatus* status) const {
    setStatus(status, MS::kSuccess);
    return m_type;
}
