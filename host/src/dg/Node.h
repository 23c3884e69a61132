// A node instance in the graph: its name, type, data block, dynamic attributes and the
// plug-in or built-in object whose compute it runs.
#pragma once

#include "dg/DataStore.h"
#include "dg/NodeType.h"
#include "foundation/Object.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class MPxNode;

namespace kthost {

struct Connection;

/// Flags set on one plug of one node (see dg/PlugState.h); unset ones follow the attribute.
struct PlugFlags {
    std::optional<bool> locked, keyable, channelBox;
};
/// A plug of a node by attribute and logical indices; the attribute is held so that a key
/// never matches a later attribute at the same address.
using PlugKey = std::pair<AttributePtr, std::vector<int>>;

class Node : public Object {
public:
    Node(const NodeType& type, std::string name, std::unique_ptr<MPxNode> impl);
    ~Node() override;

    MFn::Type apiType() const override { return m_type->apiType; }
    bool alive() const override { return m_alive; }
    bool isNode() const final { return true; }

    const NodeType& type() const { return *m_type; }
    const std::string& name() const { return m_name; }
    MPxNode* impl() const { return m_impl.get(); }
    DataStore& data() { return m_data; }
    const DataStore& data() const { return m_data; }

    /// Top-level or uniquely named attribute of the type or added to this node.
    AttributePtr findAttribute(const std::string& name) const;
    /// Every top-level attribute: the type's, then the dynamic ones.
    std::vector<AttributePtr> attributes() const;
    const std::vector<AttributePtr>& dynamicAttributes() const { return m_dynamic; }
    MStatus addDynamicAttribute(const AttributePtr& attribute);
    MStatus removeDynamicAttribute(const Attribute& attribute);
    /// Puts back a dynamic attribute removed from this node, at its old index, so its stored
    /// values come back with it (undo and redo).
    MStatus restoreDynamicAttribute(const AttributePtr& attribute);
    /// The connections into or out of `top` or anything below it.
    std::vector<Connection*> connectionsOf(const Attribute& top) const;
    bool isDynamic(const Attribute& attribute) const;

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
    /// The store of the evaluation context that last asked for this node, by the context's
    /// serial number: spares that context a lookup on each read.
    unsigned long long contextSerial = 0;
    DataStore* contextStore = nullptr;
    bool sceneDefault = false;          // made with every new scene (time1, persp, ...)
    std::map<PlugKey, PlugFlags> plugFlags;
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
    unsigned long long m_sequence = 0;  // place in the graph's creation order; 0: never in it
};

using NodePtr = std::shared_ptr<Node>;

struct Connection {
    NodePtr source;
    PlugPath sourcePath;
    NodePtr destination;
    PlugPath destinationPath;
};

}  // namespace kthost
