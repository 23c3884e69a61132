// A node instance in the graph: its name, type, data block, dynamic attributes and the
// plug-in or built-in object whose compute it runs.
#pragma once

#include "dg/DataStore.h"
#include "dg/NodeType.h"
#include "foundation/Object.h"

#include <memory>
#include <string>
#include <vector>

class MPxNode;

namespace kthost {

struct Connection;

class Node : public Object {
public:
    Node(const NodeType& type, std::string name, std::unique_ptr<MPxNode> impl);
    ~Node() override;

    MFn::Type apiType() const override { return m_type->apiType; }
    bool alive() const override { return m_alive; }

    const NodeType& type() const { return *m_type; }
    const std::string& name() const { return m_name; }
    MPxNode* impl() const { return m_impl.get(); }
    DataStore& data() { return m_data; }

    /// Top-level or uniquely named attribute of the type or added to this node.
    AttributePtr findAttribute(const std::string& name) const;
    /// Every top-level attribute: the type's, then the dynamic ones.
    std::vector<AttributePtr> attributes() const;
    const std::vector<AttributePtr>& dynamicAttributes() const { return m_dynamic; }
    MStatus addDynamicAttribute(const AttributePtr& attribute);
    MStatus removeDynamicAttribute(const Attribute& attribute);
    bool isDynamic(const Attribute& attribute) const;
    /// Puts back a dynamic attribute removed earlier, in its old data slot, so the values it
    /// held come back with it (undo of deleteAttr).
    MStatus restoreDynamicAttribute(const AttributePtr& attribute);

    /// Alternative names of plugs (aliasAttr), in the order they were made; plug names
    /// resolve them like attribute names.
    std::vector<std::pair<std::string, PlugPath>> aliases;
    /// The alias of a plug, or an empty string.
    std::string aliasOf(const PlugPath& path) const;
    /// A locked node (lockNode) cannot be deleted or renamed, nor its attributes added,
    /// deleted or renamed.
    bool locked = false;

    std::vector<Connection*> incoming;  // this node is the destination
    std::vector<Connection*> outgoing;  // this node is the source
    bool computing = false;             // re-entry guard of compute
    /// Per-node data of a higher layer (the DAG layer's parents and children); it lives and
    /// dies with the node, also while the node waits outside the graph for an undo.
    std::shared_ptr<void> extension;

private:
    friend class Graph;
    const NodeType* m_type;
    std::string m_name;
    std::unique_ptr<MPxNode> m_impl;
    DataStore m_data;
    std::vector<AttributePtr> m_dynamic;
    int m_nextDynamicIndex;
    bool m_alive = true;
};

using NodePtr = std::shared_ptr<Node>;

struct Connection {
    NodePtr source;
    PlugPath sourcePath;
    NodePtr destination;
    PlugPath destinationPath;
};

}  // namespace kthost
