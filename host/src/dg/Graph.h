// The dependency graph: every node, every connection, dirty propagation and pull-based
// evaluation. Reading a plug pulls connected sources and computes dirty affected outputs;
// setting a plug or changing a connection dirties everything its affects reach, through
// compounds, array elements and connections. Main thread only. The implementation is split
// by concern: GraphNodes, GraphNaming, GraphEvaluation, GraphPropagation, GraphConnections.
#pragma once

#include "dg/NameTable.h"
#include "dg/Node.h"
#include "dg/ValueConversion.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace kthost {

/// Evaluation at another time: each node reached gets a fresh copy of its data with every
/// computed attribute dirty, so results never leak into the normal context.
/// A context kept and reused (an MDGContext held by a node or a tool) drops what it
/// evaluated as soon as the graph has changed since. A context that ends leaves its copies
/// to the next one made before the graph changes, which takes them up with the computed
/// parts dirty again: stepping a read through many times copies each node once.
class EvalContext {
public:
    explicit EvalContext(double timeSeconds);
    ~EvalContext();
    EvalContext(const EvalContext&) = delete;
    EvalContext& operator=(const EvalContext&) = delete;
    double timeSeconds() const { return m_time; }
    DataStore& storeFor(Node& node);
    /// Forgets every evaluated value when `generation` differs from the one they were
    /// evaluated in; called only between evaluations, never while one holds slots.
    void syncWith(unsigned long long generation);

private:
    using Stores = std::unordered_map<const Node*, std::unique_ptr<DataStore>>;
    /// Takes up the copies the last context left, when the graph is as they were made in.
    void takeUpSpares();
    std::unique_ptr<DataStore> freshStore(Node& node);

    double m_time;
    unsigned long long m_generation = 0;
    unsigned long long m_serial;  // never reused: tells a node's cached store apart
    Stores m_stores;
};

/// Message bits of attribute-changed notifications, as the package numbers them.
enum AttributeMessage : int {
    kMsgConnectionMade = 0x01,
    kMsgConnectionBroken = 0x02,
    kMsgAttributeEval = 0x04,
    kMsgAttributeSet = 0x08,
    kMsgAttributeLocked = 0x10,
    kMsgAttributeUnlocked = 0x20,
    kMsgAttributeAdded = 0x40,
    kMsgAttributeRemoved = 0x80,
    kMsgAttributeRenamed = 0x100,
    kMsgAttributeKeyable = 0x200,
    kMsgAttributeUnkeyable = 0x400,
    kMsgIncomingDirection = 0x800,
    kMsgAttributeArrayAdded = 0x1000,
    kMsgAttributeArrayRemoved = 0x2000,
    kMsgOtherPlugSet = 0x4000,
};

/// Dependencies that are not connections, such as a DAG child's world matrix on its
/// parent's matrices: the layer that owns them lists them here, so dirty propagation reaches
/// them like the destinations of a connection.
using ImplicitDependents = std::function<std::vector<std::pair<Node*, PlugPath>>(Node&, const PlugPath&)>;

/// Observers the message layer installs; each fires after the change it names.
struct GraphObservers {
    std::function<void(Node&)> nodeAdded;
    std::function<void(Node&)> nodeRemoving;  // before connections are broken
    std::function<void(Node&, const std::string& oldName)> nodeRenamed;
    std::function<void(Node&, const PlugPath&, int message, Node* other, const PlugPath* otherPath)>
        attributeChanged;
};

class Graph {
public:
    static Graph& instance();

    // Nodes
    /// Creates a node of `type`; `requestedName` may be empty (type name + number), may end
    /// in '#' (replaced by a number) or may be taken (made unique by a number).
    NodePtr createNode(const NodeType& type, const std::string& requestedName, MStatus* status);
    /// The two halves of createNode: a node object outside the graph, then its entry into
    /// the graph under a unique name (postConstructor and node-added run then).
    NodePtr instantiate(const NodeType& type, MStatus* status);
    MStatus insert(const NodePtr& node, const std::string& requestedName);
    static bool isValidName(const std::string& name);
    /// Breaks the node's connections and takes it out of the graph; the returned record
    /// brings it back (undo).
    struct Removal {
        NodePtr node;
        std::vector<Connection> connections;
        std::vector<Removal> companions;  // nodes that needed its connections (conversions)
    };
    Removal removeNode(Node& node);
    void restoreNode(const Removal& removal);
    MStatus renameNode(Node& node, const std::string& requested, std::string* finalName);
    /// The node with this name (":name" names it in the root namespace), or null when no
    /// node or more than one has it.
    Node* findNode(const std::string& name) const;
    /// Every node with this name.
    const std::vector<Node*>& nodesNamed(const std::string& name) const;
    /// True for a live node of the graph (not the DAG's world, not a node waiting for undo).
    bool isInGraph(const Node& node) const;
    NodePtr sharedNode(const Node& node) const;
    /// Every node in creation order; a node brought back by undo takes its old place.
    const std::vector<NodePtr>& nodes() const;
    /// The name `requested` becomes for `node`: itself when no node it must differ from has
    /// it, else numbered; empty asks for the type name numbered, a trailing '#' for a number.
    std::string uniqueName(const Node& node, const std::string& requested);
    /// The nodes among whose children a node's name must be unique (a DAG node's parents);
    /// unset, or empty, means the one scope of every node outside the DAG.
    std::function<std::vector<const Node*>(const Node&)> nameScopes;
    /// Deletes every node (file -new).
    void clear();
    size_t liveNodesOfType(const NodeType& type) const;

    // Values
    /// The slot at `path`, after pulling its connections and computing it when dirty; null
    /// for a path that names no single location.
    Slot* evaluate(Node& node, const PlugPath& path, EvalContext* context = nullptr);
    /// The same for a borrowed location: a value already current is read without building
    /// a path (plug reads of the API go this way).
    Slot* evaluate(Node& node, PlugView path, EvalContext* context = nullptr);
    /// The slot without evaluation, created from defaults when missing.
    Slot* storedSlot(Node& node, PlugView path, EvalContext* context = nullptr);
    /// Sets a plug from outside (normal context): fails on a connected destination, applies
    /// hard limits, propagates dirty and notifies.
    MStatus setValue(Node& node, const PlugPath& path, const Value& value);
    /// Stores a whole slot tree (compound or array) the same way.
    MStatus setSlot(Node& node, const PlugPath& path, const Slot& value);
    /// After a caller wrote straight into stored slots (a scene file read in bulk): marks
    /// them clean, propagates dirty and notifies as setSlot does, once for the whole plug.
    void valueStored(Node& node, const PlugPath& path);
    /// Marks what `path` affects dirty, on this node and downstream, stopping at plugs
    /// already dirty; iterative, so any depth of graph is safe.
    void propagateDirty(Node& node, const PlugPath& path);
    /// Counts changes of the graph's nodes, values and connections; contexts compare it.
    unsigned long long generation() const { return m_generation; }
    /// Deepest nesting of evaluations (a compute reading a plug whose inputs were not known
    /// in advance); deeper reads fail with an error and use the stored value.
    static constexpr int kMaxEvaluationDepth = 1000;
    MStatus removeElement(Node& node, const PlugPath& path, bool breakConnections);

    // Connections
    MStatus connect(Node& source, const PlugPath& sourcePath, Node& destination,
                    const PlugPath& destinationPath, bool force, std::string* error);
    MStatus disconnect(Node& source, const PlugPath& sourcePath, Node& destination,
                       const PlugPath& destinationPath);
    /// The connection feeding `path` or one of its ancestors, or null.
    Connection* incomingTo(Node& node, const PlugPath& path) const;
    std::vector<Connection*> connectionsAt(Node& node, const PlugPath& path, bool asDestination,
                                           bool asSource) const;
    bool isDestination(Node& node, const PlugPath& path) const { return incomingTo(node, path); }
    /// True when a connection into `path` keeps it from being set: every connection but one
    /// from a source the animation layer lets through (a keyed plug may be set, and the
    /// value holds until its curve is evaluated again).
    bool isDriven(Node& node, const PlugPath& path) const;
    /// Sources whose destinations may still be set; unset: none.
    std::function<bool(Node& source)> lendsSetValues;

    /// Grows with every change of nodes, names, values or connections (the scene's
    /// "modified" state compares it).
    unsigned long long revision() const { return m_revision; }

    GraphObservers observers;
    /// Each layer that adds implicit dependencies appends its function.
    std::vector<ImplicitDependents> implicitDependents;
    /// The inverse: the plugs outside connections that a plug's value is computed from
    /// (a DAG child's world matrix from its parent's), so evaluation can order them first.
    std::vector<ImplicitDependents> implicitInputs;

private:
    using Visit = std::tuple<const Node*, const Attribute*, std::vector<int>>;
    using PlugRef = std::pair<Node*, PlugPath>;
    // Propagation
    void spreadFrom(Node& node, const PlugPath& path, std::vector<PlugRef>& work);
    void askNodeForDependents(Node& node, const PlugPath& path, std::vector<PlugRef>& work);
    void reach(Node& node, const PlugPath& path, std::vector<PlugRef>& work);
    /// Marks the slots at `path` dirty with their subtrees and flags their compound
    /// ancestors; false when everything there was dirty already.
    static bool markDirty(Node& node, const PlugPath& path);
    static void markAncestorsDirty(Node& node, const PlugPath& path);
    // Evaluation
    bool isCurrent(Node& node, PlugView path, EvalContext* context);
    bool isStoredInput(Node& node, PlugView path);
    bool answerAsStored(Node& node, PlugView path, EvalContext* context, Slot*& slot);
    Slot* evaluateStale(Node& node, const PlugPath& path, EvalContext* context);
    std::vector<PlugRef> dirtyInputs(Node& node, const PlugPath& path, EvalContext* context);
    std::vector<PlugRef> evaluationOrder(Node& node, const PlugPath& path, EvalContext* context);
    Slot* evaluateOne(Node& node, const PlugPath& path, EvalContext* context);
    void pullConnections(Node& node, const PlugPath& path, EvalContext* context);
    void compute(Node& node, const PlugPath& path, Slot& slot, EvalContext* context);
    void readInternal(Node& node, const PlugPath& path, Slot& slot, EvalContext* context);
    void breakConnection(Connection* connection);
    void notify(Node& node, const PlugPath& path, int message, Node* other = nullptr,
                const PlugPath* otherPath = nullptr);

    unsigned long long m_revision = 0;
    // Keyed by each node's creation number, so removing and restoring cost a lookup; the
    // list nodes() returns is rebuilt only when asked for after a change.
    std::map<unsigned long long, NodePtr> m_nodes;
    unsigned long long m_nextSequence = 0;
    mutable std::vector<NodePtr> m_nodeList;
    mutable bool m_nodeListStale = false;
    NameTable m_names;
    std::unordered_map<const Connection*, std::unique_ptr<Connection>> m_connections;
    using Evaluation = std::tuple<const Node*, const Attribute*, std::vector<int>, const EvalContext*>;
    std::set<Evaluation> m_inProgress;  // plugs being evaluated: a cycle reads them as stored
    unsigned long long m_generation = 0;
    int m_depth = 0;
    bool m_depthReported = false;
};

}  // namespace kthost
