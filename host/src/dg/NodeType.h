// Node types: the schema (attributes and their affects), the creator and the kind of every
// built-in and plug-in type. A type's schema is built once, by its initialiser, while it is
// the type under construction; derived types start from a copy of their base's attributes.
#pragma once

#include "dg/Attribute.h"

#include <maya/MPxNode.h>
#include <maya/MStatus.h>
#include <maya/MTypeId.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace kthost {

using NodeCreator = std::function<MPxNode*()>;
using NodeInitializer = std::function<MStatus()>;

class NodeType {
public:
    std::string name;
    MTypeId id;
    MPxNode::Type kind = MPxNode::kDependNode;
    MFn::Type apiType = MFn::kDependencyNode;
    const NodeType* base = nullptr;
    NodeCreator creator;
    std::string pluginName;  // empty for built-in types
    bool abstract = false;
    bool dag = false;
    bool shape = false;
    /// Goes with the last connection on either side when a node it connects to is deleted,
    /// as the package's unit conversion nodes do.
    bool needsConnections = false;
    /// Extra data the layer that owns the type may attach (for example the UI creator).
    std::shared_ptr<void> extension;
    /// Computes the outputs the host itself provides on this type and every type derived
    /// from it (the DAG matrices), for plugs the node's own compute leaves unhandled.
    std::function<MStatus(const MPlug&, MDataBlock&)> hostCompute;

    const std::vector<AttributePtr>& attributes() const { return m_attributes; }
    /// Top-level attribute or unique descendant by long or short name.
    AttributePtr findAttribute(const std::string& name) const;
    /// Attributes directly affected by `attribute` or by any of its compound ancestors.
    std::vector<const Attribute*> affectedBy(const Attribute& attribute) const;
    /// Attributes that directly affect `attribute` or any of its compound ancestors.
    std::vector<const Attribute*> affecting(const Attribute& attribute) const;
    /// True when some attribute affects `attribute` or one of its ancestors: it is computed.
    bool isAffected(const Attribute& attribute) const;
    bool isA(const std::string& typeName) const;

    MStatus addAttribute(const AttributePtr& attribute);
    MStatus addAffects(const Attribute& when, const Attribute& affected);

private:
    void index(const AttributePtr& attribute);

    std::vector<AttributePtr> m_attributes;
    std::unordered_map<std::string, AttributePtr> m_byName;  // unique names only
    std::set<std::string> m_ambiguous;
    std::map<const Attribute*, std::vector<const Attribute*>> m_affects;
    std::map<const Attribute*, std::vector<const Attribute*>> m_affectedFrom;  // the inverse
    std::set<const Attribute*> m_affected;
    friend class NodeTypeRegistry;
};

class NodeTypeRegistry {
public:
    static NodeTypeRegistry& instance();

    /// Registers a type: copies its base's schema, runs the initialiser with the type under
    /// construction, and keeps it when the initialiser succeeds.
    MStatus registerType(std::unique_ptr<NodeType> type, const std::string& baseName,
                         const NodeInitializer& initializer);
    MStatus deregisterType(const std::string& name);
    const NodeType* find(const std::string& name) const;
    const NodeType* find(MTypeId id) const;
    std::vector<const NodeType*> types() const;

    /// The type whose initialiser is running, or null.
    NodeType* constructing() const { return m_constructing; }

private:
    std::map<std::string, std::unique_ptr<NodeType>> m_types;
    NodeType* m_constructing = nullptr;
};

}  // namespace kthost
