#include "dag/Hierarchy.h"

#include "dag/DagTypes.h"
#include "dg/AttributeAccess.h"
#include "dg/Messages.h"
#include "dg/PlugAccess.h"
#include "dg/PlugNames.h"

#include <algorithm>

namespace kthost {

namespace {

struct DagLinks {
    std::vector<std::weak_ptr<Node>> parents;
    std::vector<std::weak_ptr<Node>> children;
    // Where the node sat among each parent's children when it left the graph.
    std::vector<size_t> slots;
};

DagLinks& links(Node& node) {
    if (!node.extension) node.extension = std::make_shared<DagLinks>();
    return *std::static_pointer_cast<DagLinks>(node.extension);
}

bool live(const Node& node) {
    return node.alive();
}

std::vector<Node*> liveNodes(const std::vector<std::weak_ptr<Node>>& list) {
    std::vector<Node*> out;
    for (const auto& weak : list)
        if (NodePtr n = weak.lock())
            if (live(*n)) out.push_back(n.get());
    return out;
}

size_t indexOf(const std::vector<std::weak_ptr<Node>>& list, const Node& node) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].lock().get() == &node) return i;
    return kLastChild;
}

void eraseFrom(std::vector<std::weak_ptr<Node>>& list, const Node& node) {
    const size_t i = indexOf(list, node);
    if (i != kLastChild) list.erase(list.begin() + static_cast<long>(i));
}

void insertAt(std::vector<std::weak_ptr<Node>>& list, Node& node, size_t index) {
    std::weak_ptr<Node> weak = Graph::instance().sharedNode(node);
    list.insert(list.begin() + static_cast<long>(std::min(index, list.size())), weak);
}

// A node entering the graph (new or brought back) hangs under the parents it remembers
// that still exist, or under the world.
void attach(Node& node) {
    if (!isDagNode(node)) return;
    DagLinks& l = links(node);
    std::vector<std::weak_ptr<Node>> parents;
    for (size_t i = 0; i < l.parents.size(); ++i) {
        NodePtr p = l.parents[i].lock();
        if (!p || !live(*p) || indexOf(links(*p).children, node) != kLastChild) continue;
        insertAt(links(*p).children, node, i < l.slots.size() ? l.slots[i] : kLastChild);
        parents.push_back(p);
    }
    if (parents.empty()) {
        insertAt(links(dagWorld()).children, node, kLastChild);
        parents.push_back(Graph::instance().sharedNode(dagWorld()));
    }
    l.parents = parents;
    l.slots.clear();
    dirtyWorldMatrices(node);
}

// A node leaving the graph remembers where it hung; children it leaves behind (only when
// it is removed without them) move to the world.
void detach(Node& node) {
    if (!isDagNode(node)) return;
    DagLinks& l = links(node);
    l.slots.clear();
    for (const auto& weak : l.parents) {
        NodePtr p = weak.lock();
        size_t slot = kLastChild;
        if (p) {
            slot = indexOf(links(*p).children, node);
            eraseFrom(links(*p).children, node);
        }
        l.slots.push_back(slot);
    }
    for (Node* child : liveNodes(l.children)) removeParentLink(*child, node);
    l.children.clear();
}

std::vector<std::pair<Node*, PlugPath>> worldDependents(Node& node, const PlugPath& path) {
    std::vector<std::pair<Node*, PlugPath>> out;
    if (path.attribute.get() != attributeOf(DagAttributes::worldMatrix) || !node.extension)
        return out;
    for (Node* child : liveNodes(links(node).children))
        for (const MObject* a : {&DagAttributes::worldMatrix, &DagAttributes::worldInverseMatrix,
                                 &DagAttributes::parentMatrix, &DagAttributes::parentInverseMatrix})
            out.emplace_back(child, PlugPath(sharedAs<Attribute>(*a)));
    return out;
}

// The inverse of worldDependents: an instance's world and parent matrices are computed from
// the world matrix of the parent instance it hangs under.
std::vector<std::pair<Node*, PlugPath>> worldInputs(Node& node, const PlugPath& path) {
    std::vector<std::pair<Node*, PlugPath>> out;
    const Attribute* a = path.attribute.get();
    if (!node.extension || path.leafIndex() < 0 ||
        (a != attributeOf(DagAttributes::worldMatrix) && a != attributeOf(DagAttributes::worldInverseMatrix) &&
         a != attributeOf(DagAttributes::parentMatrix) && a != attributeOf(DagAttributes::parentInverseMatrix)))
        return out;
    Node* parent = nullptr;
    unsigned int parentInstance = 0;
    if (!instanceParent(node, static_cast<unsigned int>(path.leafIndex()), parent, parentInstance) ||
        isWorld(*parent))
        return out;
    PlugPath world(sharedAs<Attribute>(DagAttributes::worldMatrix));
    world.indices.back() = static_cast<int>(parentInstance);
    out.emplace_back(parent, world);
    return out;
}

std::vector<std::string> splitPath(const std::string& text) {
    std::vector<std::string> names;
    size_t start = 0;
    while (start <= text.size()) {
        size_t bar = text.find('|', start);
        if (bar == std::string::npos) bar = text.size();
        names.push_back(text.substr(start, bar - start));
        start = bar + 1;
    }
    return names;
}

bool endsWith(const DagChain& chain, const std::vector<std::string>& names) {
    if (names.size() > chain.size()) return false;
    const size_t offset = chain.size() - names.size();
    for (size_t i = 0; i < names.size(); ++i)
        if (chain[offset + i]->name() != names[i]) return false;
    return true;
}

}  // namespace

Node& dagWorld() {
    static NodePtr world = [] {
        registerDagTypes();
        return std::make_shared<Node>(*NodeTypeRegistry::instance().find("world"), "world",
                                      nullptr);
    }();
    return *world;
}

bool isWorld(const Node& node) {
    return &node == &dagWorld();
}
bool isDagNode(const Node& node) {
    return node.type().dag;
}
bool isShapeNode(const Node& node) {
    return node.type().shape;
}
bool isTransformNode(const Node& node) {
    return node.type().isA("transform");
}

std::vector<Node*> dagParents(Node& node) {
    return isWorld(node) || !isDagNode(node) ? std::vector<Node*>()
                                             : liveNodes(links(node).parents);
}

std::vector<Node*> dagChildren(Node& node) {
    return isDagNode(node) ? liveNodes(links(node).children) : std::vector<Node*>();
}

std::vector<DagChain> dagPaths(Node& node) {
    if (isWorld(node)) return {DagChain()};
    std::vector<DagChain> out;
    if (!isDagNode(node) || !live(node)) return out;
    const NodePtr self = Graph::instance().sharedNode(node);
    for (Node* parent : dagParents(node))
        for (DagChain chain : dagPaths(*parent)) {
            chain.push_back(self);
            out.push_back(std::move(chain));
        }
    return out;
}

size_t dagPathCount(Node& node) {
    if (isWorld(node)) return 1;
    size_t n = 0;
    for (Node* parent : dagParents(node)) n += dagPathCount(*parent);
    return n;
}

bool instanceParent(Node& node, unsigned int instance, Node*& parent,
                    unsigned int& parentInstance) {
    size_t remaining = instance;
    for (Node* p : dagParents(node)) {
        const size_t n = dagPathCount(*p);
        if (remaining < n) {
            parent = p;
            parentInstance = static_cast<unsigned int>(remaining);
            return true;
        }
        remaining -= n;
    }
    return false;
}

unsigned int instanceNumber(const DagChain& chain) {
    if (chain.empty()) return 0;
    const std::vector<DagChain> all = dagPaths(*chain.back());
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i] == chain) return static_cast<unsigned int>(i);
    return 0;
}

bool isLivePath(const DagChain& chain) {
    Node* above = &dagWorld();
    for (const NodePtr& n : chain) {
        if (!n || !live(*n)) return false;
        const std::vector<Node*> parents = dagParents(*n);
        if (std::find(parents.begin(), parents.end(), above) == parents.end()) return false;
        above = n.get();
    }
    return true;
}

bool isAncestor(Node& ancestor, Node& node) {
    for (Node* parent : dagParents(node))
        if (parent == &ancestor || isAncestor(ancestor, *parent)) return true;
    return false;
}

std::vector<Node*> dagDescendants(Node& node) {
    std::vector<Node*> out;
    for (Node* child : dagChildren(node)) {
        out.push_back(child);
        for (Node* below : dagDescendants(*child)) out.push_back(below);
    }
    return out;
}

std::string fullPathName(const DagChain& chain) {
    std::string out;
    for (const NodePtr& n : chain) out += "|" + n->name();
    return out;
}

std::string partialPathName(const DagChain& chain) {
    if (chain.empty()) return "";
    // Every other path whose last name is the same: other instances, and other nodes of
    // that name under other parents. A node outside the DAG with the name takes the bare name.
    std::vector<DagChain> others;
    bool bareNameTaken = false;
    for (Node* named : Graph::instance().nodesNamed(chain.back()->name())) {
        if (!isDagNode(*named)) {
            bareNameTaken = true;
            continue;
        }
        for (DagChain& other : dagPaths(*named))
            if (other != chain) others.push_back(std::move(other));
    }
    for (size_t length = 1; length < chain.size(); ++length) {
        const DagChain tail(chain.end() - static_cast<long>(length), chain.end());
        const bool unique = std::none_of(others.begin(), others.end(), [&](const DagChain& other) {
            return other.size() >= length &&
                   std::equal(tail.begin(), tail.end(), other.end() - static_cast<long>(length),
                              [](const NodePtr& a, const NodePtr& b) { return a->name() == b->name(); });
        });
        if (unique && !(length == 1 && bareNameTaken)) return fullPathName(tail).substr(1);
    }
    // Only the whole path is unique; a top-level node then keeps its leading bar.
    return others.empty() && !bareNameTaken ? chain.back()->name()
           : chain.size() == 1             ? fullPathName(chain)
                                            : fullPathName(chain).substr(1);
}

std::vector<DagChain> resolveDagName(const std::string& text) {
    if (text.empty() || text.back() == '|') return {};
    const bool absolute = text[0] == '|';
    const std::string path = withoutRootNamespace(text);
    std::vector<std::string> names = splitPath(absolute ? path.substr(1) : path);
    if (std::any_of(names.begin(), names.end(), [](const std::string& n) { return n.empty(); }))
        return {};
    std::vector<DagChain> out;
    for (Node* node : Graph::instance().nodesNamed(names.back())) {
        if (!isDagNode(*node)) continue;
        for (DagChain& chain : dagPaths(*node))
            if (endsWith(chain, names) && (!absolute || chain.size() == names.size()))
                out.push_back(std::move(chain));
    }
    return out;
}

bool nameTakenAmongChildren(Node& parent, const Node& node) {
    const std::vector<Node*> children = dagChildren(parent);
    return std::any_of(children.begin(), children.end(),
                       [&](const Node* c) { return c != &node && c->name() == node.name(); });
}

std::vector<const Node*> nameScopesOf(const Node& node) {
    if (!isDagNode(node) || isWorld(node)) return {&dagWorld()};
    std::vector<const Node*> out;
    for (const auto& weak : links(const_cast<Node&>(node)).parents)
        if (NodePtr p = weak.lock())
            if (live(*p) || isWorld(*p)) out.push_back(p.get());
    if (out.empty()) out.push_back(&dagWorld());
    return out;
}

void setInitialParent(Node& node, Node& parent) {
    DagLinks& l = links(node);
    l.parents = {Graph::instance().sharedNode(parent)};
    l.slots = {kLastChild};
}

void addParentLink(Node& child, Node& parent, size_t index) {
    DagLinks& c = links(child);
    // A top-level node that gains a real parent leaves the world.
    if (!isWorld(parent) && indexOf(c.parents, dagWorld()) != kLastChild) {
        eraseFrom(c.parents, dagWorld());
        eraseFrom(links(dagWorld()).children, child);
    }
    c.parents.push_back(Graph::instance().sharedNode(parent));
    insertAt(links(parent).children, child, index);
    dirtyWorldMatrices(child);
}

void removeParentLink(Node& child, Node& parent) {
    DagLinks& c = links(child);
    eraseFrom(c.parents, parent);
    eraseFrom(links(parent).children, child);
    if (liveNodes(c.parents).empty()) {
        c.parents = {Graph::instance().sharedNode(dagWorld())};
        insertAt(links(dagWorld()).children, child, kLastChild);
    }
    dirtyWorldMatrices(child);
}

std::string linkError(Node& child, Node& parent) {
    if (isWorld(child)) return "the world cannot be parented";
    if (!isDagNode(child)) return "'" + child.name() + "' is not a DAG node";
    if (!isDagNode(parent)) return "'" + parent.name() + "' is not a DAG node";
    if (isShapeNode(parent)) return "the shape '" + parent.name() + "' cannot have children";
    if (&child == &parent) return "'" + child.name() + "' cannot be its own parent";
    if (isAncestor(child, parent))
        return "'" + child.name() + "' cannot be parented under its own descendant '" +
               parent.name() + "'";
    const std::vector<Node*> parents = dagParents(child);
    if (std::find(parents.begin(), parents.end(), &parent) != parents.end())
        return "'" + child.name() + "' is already a child of " +
               (isWorld(parent) ? std::string("the world") : "'" + parent.name() + "'");
    return "";
}

struct LinkSnapshot::Entry {
    NodePtr node;
    DagLinks links;
};

LinkSnapshot::LinkSnapshot(const std::vector<Node*>& nodes) {
    for (Node* n : nodes) {
        if (!n || std::any_of(m_entries.begin(), m_entries.end(),
                              [n](const auto& e) { return e->node.get() == n; }))
            continue;
        auto entry = std::make_shared<Entry>();
        entry->node = Graph::instance().sharedNode(*n);
        entry->links = links(*n);
        m_entries.push_back(entry);
    }
}

void LinkSnapshot::restore() const {
    for (const auto& e : m_entries) links(*e->node) = e->links;
    for (const auto& e : m_entries)
        if (!isWorld(*e->node)) dirtyWorldMatrices(*e->node);
}

void dirtyWorldMatrices(Node& node) {
    if (isWorld(node)) return;
    Graph& graph = Graph::instance();
    for (const MObject* a : {&DagAttributes::worldMatrix, &DagAttributes::worldInverseMatrix,
                             &DagAttributes::parentMatrix, &DagAttributes::parentInverseMatrix}) {
        const Attribute& attribute = *attributeOf(*a);
        node.data().top(attribute).setDirtyTree(true);
        graph.propagateDirty(node, PlugPath(sharedAs<Attribute>(*a)));
    }
}

void installHierarchy() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    registerDagTypes();
    installGraphMessages();  // first, so the wrappers below keep the message observers
    GraphObservers& o = Graph::instance().observers;
    // The node joins the DAG before node-added callbacks run, and leaves it after
    // node-removed ones, so callbacks always see it in place.
    o.nodeAdded = [next = o.nodeAdded](Node& node) {
        attach(node);
        if (next) next(node);
    };
    o.nodeRemoving = [next = o.nodeRemoving](Node& node) {
        if (next) next(node);
        detach(node);
    };
    Graph::instance().implicitDependents.push_back(worldDependents);
    Graph::instance().implicitInputs.push_back(worldInputs);
    Graph::instance().nameScopes = nameScopesOf;
}

}  // namespace kthost
