#include "dg/Node.h"

#include <maya/MPxNode.h>

#include <algorithm>

namespace kthost {

Node::Node(const NodeType& type, std::string name, std::unique_ptr<MPxNode> impl)
    : m_type(&type),
      m_name(std::move(name)),
      m_impl(std::move(impl)),
      m_nextDynamicIndex(static_cast<int>(type.attributes().size())) {
    if (m_impl) m_impl->setHostNode(this);
}

Node::~Node() = default;

AttributePtr Node::findAttribute(const std::string& name) const {
    if (AttributePtr a = m_type->findAttribute(name)) return a;
    for (const auto& d : m_dynamic) {
        if (d->hasName(name)) return d;
        for (const auto& c : d->children)
            if (c->hasName(name)) return c;
    }
    return nullptr;
}

std::vector<AttributePtr> Node::attributes() const {
    std::vector<AttributePtr> out = m_type->attributes();
    out.insert(out.end(), m_dynamic.begin(), m_dynamic.end());
    return out;
}

MStatus Node::addDynamicAttribute(const AttributePtr& attribute) {
    if (!attribute || attribute->parent || attribute->index >= 0) return MS::kInvalidParameter;
    if (findAttribute(attribute->longName) ||
        (!attribute->shortName.empty() && findAttribute(attribute->shortName)))
        return MS::kFailure;
    attribute->index = m_nextDynamicIndex++;
    m_dynamic.push_back(attribute);
    return MS::kSuccess;
}

MStatus Node::removeDynamicAttribute(const Attribute& attribute) {
    auto it = std::find_if(m_dynamic.begin(), m_dynamic.end(),
                           [&](const AttributePtr& a) { return a.get() == &attribute; });
    if (it == m_dynamic.end()) return MS::kFailure;
    // Indices are never reused, so the slots of later dynamic attributes stay valid.
    m_dynamic.erase(it);
    return MS::kSuccess;
}

MStatus Node::restoreDynamicAttribute(const AttributePtr& attribute) {
    if (!attribute || attribute->parent || attribute->index < 0 ||
        attribute->index >= m_nextDynamicIndex || isDynamic(*attribute))
        return MS::kInvalidParameter;
    if (findAttribute(attribute->longName) ||
        (!attribute->shortName.empty() && findAttribute(attribute->shortName)))
        return MS::kFailure;
    auto at = std::find_if(m_dynamic.begin(), m_dynamic.end(),
                           [&](const AttributePtr& a) { return a->index > attribute->index; });
    m_dynamic.insert(at, attribute);
    return MS::kSuccess;
}

std::vector<Connection*> Node::connectionsOf(const Attribute& top) const {
    std::vector<Connection*> out;
    for (Connection* c : incoming)
        if (c->destinationPath.attribute->chain()[0] == &top) out.push_back(c);
    for (Connection* c : outgoing)
        if (c->sourcePath.attribute->chain()[0] == &top &&
            std::find(out.begin(), out.end(), c) == out.end())
            out.push_back(c);
    return out;
}

std::string Node::aliasOf(const PlugPath& path) const {
    for (const auto& [alias, plug] : aliases)
        if (plug == path) return alias;
    return "";
}

bool Node::isDynamic(const Attribute& attribute) const {
    const Attribute* top = &attribute;
    while (top->parent) top = top->parent;
    return std::any_of(m_dynamic.begin(), m_dynamic.end(),
                       [&](const AttributePtr& a) { return a.get() == top; });
}

}  // namespace kthost
