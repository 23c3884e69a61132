#include "dg/NodeType.h"

#include <algorithm>

namespace kthost {

AttributePtr NodeType::findAttribute(const std::string& name) const {
    auto it = m_byName.find(name);
    return it == m_byName.end() ? nullptr : it->second;
}

void NodeType::index(const AttributePtr& attribute) {
    for (const std::string& n : {attribute->longName, attribute->shortName}) {
        if (n.empty() || m_ambiguous.count(n)) continue;
        auto it = m_byName.find(n);
        if (it == m_byName.end()) {
            m_byName[n] = attribute;
        } else if (it->second != attribute) {
            // Top-level attributes win over children; two children sharing a name stay
            // reachable only through their parents.
            const bool existingTop = it->second->parent == nullptr;
            const bool newTop = attribute->parent == nullptr;
            if (existingTop == newTop) {
                m_byName.erase(it);
                m_ambiguous.insert(n);
            } else if (newTop) {
                it->second = attribute;
            }
        }
    }
    for (const auto& c : attribute->children) index(c);
}

MStatus NodeType::addAttribute(const AttributePtr& attribute) {
    if (!attribute || attribute->parent) return MS::kInvalidParameter;
    if (std::find(m_attributes.begin(), m_attributes.end(), attribute) != m_attributes.end())
        return MS::kFailure;
    for (const auto& a : m_attributes)
        if (a->hasName(attribute->longName) || a->hasName(attribute->shortName))
            return MS::kFailure;
    attribute->owner = this;
    attribute->index = static_cast<int>(m_attributes.size());
    m_attributes.push_back(attribute);
    index(attribute);
    return MS::kSuccess;
}

namespace {

void markComputed(Attribute& attribute) {
    attribute.computed = true;
    for (const auto& c : attribute.children) markComputed(*c);
}

}  // namespace

MStatus NodeType::addAffects(const Attribute& when, const Attribute& affected) {
    auto& list = m_affects[&when];
    if (std::find(list.begin(), list.end(), &affected) == list.end()) list.push_back(&affected);
    auto& inverse = m_affectedFrom[&affected];
    if (std::find(inverse.begin(), inverse.end(), &when) == inverse.end()) inverse.push_back(&when);
    m_affected.insert(&affected);
    markComputed(const_cast<Attribute&>(affected));
    return MS::kSuccess;
}

namespace {

// The attributes `links` lists for `attribute` and for each of its compound ancestors.
std::vector<const Attribute*> linkedAlongChain(
    const std::map<const Attribute*, std::vector<const Attribute*>>& links, const Attribute& attribute) {
    std::vector<const Attribute*> out;
    for (const Attribute* a = &attribute; a; a = a->parent) {
        auto it = links.find(a);
        if (it == links.end()) continue;
        for (const Attribute* b : it->second)
            if (std::find(out.begin(), out.end(), b) == out.end()) out.push_back(b);
    }
    return out;
}

}  // namespace

std::vector<const Attribute*> NodeType::affectedBy(const Attribute& attribute) const {
    return linkedAlongChain(m_affects, attribute);
}

std::vector<const Attribute*> NodeType::affecting(const Attribute& attribute) const {
    return linkedAlongChain(m_affectedFrom, attribute);
}

bool NodeType::isAffected(const Attribute& attribute) const {
    for (const Attribute* a = &attribute; a; a = a->parent)
        if (m_affected.count(a)) return true;
    return false;
}

bool NodeType::isA(const std::string& typeName) const {
    for (const NodeType* t = this; t; t = t->base)
        if (t->name == typeName) return true;
    return false;
}

NodeTypeRegistry& NodeTypeRegistry::instance() {
    static NodeTypeRegistry registry;
    return registry;
}

MStatus NodeTypeRegistry::registerType(std::unique_ptr<NodeType> type, const std::string& baseName,
                                       const NodeInitializer& initializer) {
    if (!type || type->name.empty() || m_types.count(type->name)) return MS::kFailure;
    if (find(type->id)) return MS::kFailure;
    if (!baseName.empty()) {
        const NodeType* base = find(baseName);
        if (!base) return MS::kFailure;
        type->base = base;
        type->dag = type->dag || base->dag;
        type->shape = type->shape || base->shape;
        for (const auto& a : base->m_attributes) {
            type->m_attributes.push_back(a);
            type->index(a);
        }
        type->m_affects = base->m_affects;
        type->m_affected = base->m_affected;
        type->m_affectedFrom = base->m_affectedFrom;
    }
    if (m_constructing) return MS::kFailure;  // initialisers do not nest
    m_constructing = type.get();
    MStatus status = initializer ? initializer() : MStatus(MS::kSuccess);
    m_constructing = nullptr;
    if (!status) return status;
    m_types[type->name] = std::move(type);
    return MS::kSuccess;
}

MStatus NodeTypeRegistry::deregisterType(const std::string& name) {
    return m_types.erase(name) ? MS::kSuccess : MS::kFailure;
}

const NodeType* NodeTypeRegistry::find(const std::string& name) const {
    auto it = m_types.find(name);
    return it == m_types.end() ? nullptr : it->second.get();
}

const NodeType* NodeTypeRegistry::find(MTypeId id) const {
    if (id.id() == 0) return nullptr;
    for (const auto& [name, type] : m_types)
        if (type->id == id) return type.get();
    return nullptr;
}

std::vector<const NodeType*> NodeTypeRegistry::types() const {
    std::vector<const NodeType*> out;
    for (const auto& [name, type] : m_types) out.push_back(type.get());
    return out;
}

}  // namespace kthost
