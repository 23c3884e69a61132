#include "dag/Hierarchy.h"

#include "dag/DagTypes.h"
#include "dg/AttributeAccess.h"
#include "dg/Messages.h"
#include "dg/PlugAccess.h"
#include "dg/PlugNames.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <unordered_set>

namespace kthost {

namespace {

// Each child sits under a parent at a key; the parent's children are ordered by key, so
// a link is made or broken with one lookup, and a node that leaves the graph keeps its
// keys and comes back at the same places.
struct ParentLink {
    std::weak_ptr<Node> parent;
    std::uint64_t key = 0;
};

using ChildMap = std::map<std::uint64_t, std::weak_ptr<Node>>;

struct DagLinks {
    std::vector<ParentLink> parents;  // also remembered while the node is out of the graph
    ChildMap children;
};

constexpr std::uint64_t kKeyGap = std::uint64_t(1) << 32;

DagLinks& links(Node& node) {
    if (!node.extension) node.extension = std::make_shared<DagLinks>();
    return *static_cast<DagLinks*>(node.extension.get());
}

bool live(const Node& node) {
    return node.alive();
}

std::vector<Node*> liveParents(const std::vector<ParentLink>& list) {
    std::vector<Node*> out;
    for (const ParentLink& link : list)
        if (NodePtr n = link.parent.lock())
            if (live(*n)) out.push_back(n.get());
    return out;
}

std::vector<Node*> liveChildren(const ChildMap& map) {
    std::vector<Node*> out;
    out.reserve(map.size());
    for (const auto& entry : map)
        if (NodePtr n = entry.second.lock())
            if (live(*n)) out.push_back(n.get());
    return out;
}

ParentLink* linkTo(DagLinks& child, const Node& parent) {
    for (ParentLink& link : child.parents)
        if (link.parent.lock().get() == &parent) return &link;
    return nullptr;
}

// New keys far apart: spreads out a parent's keys when two neighbours have none between.
void respread(Node& parent) {
    ChildMap& map = links(parent).children;
    ChildMap spread;
    std::uint64_t key = 0;
    for (auto& [oldKey, weak] : map) {
        key += kKeyGap;
        if (NodePtr child = weak.lock())
            if (ParentLink* link = linkTo(links(*child), parent)) link->key = key;
        spread.emplace(key, weak);
    }
    map.swap(spread);
}

// The key that puts a child at `index` among the parent's children (kLastChild: last).
std::uint64_t keyAt(Node& parent, size_t index) {
    ChildMap& map = links(parent).children;
    if (map.empty()) return kKeyGap;
    if (index >= map.size()) {
        const std::uint64_t last = std::prev(map.end())->first;
        if (last <= std::numeric_limits<std::uint64_t>::max() - kKeyGap) return last + kKeyGap;
        respread(parent);
        return keyAt(parent, index);
    }
    auto at = std::next(map.begin(), static_cast<long>(index));
    const std::uint64_t before = at == map.begin() ? 0 : std::prev(at)->first;
    if (at->first - before > 1) return before + (at->first - before) / 2;
    respread(parent);
    return keyAt(parent, index);
}

void link(Node& child, Node& parent, std::uint64_t key) {
    links(child).parents.push_back({Graph::instance().sharedNode(parent), key});
    links(parent).children[key] = Graph::instance().sharedNode(child);
}

void eraseChild(Node& parent, std::uint64_t key, const Node& child) {
    ChildMap& siblings = links(parent).children;
    auto at = siblings.find(key);
    if (at != siblings.end() && at->second.lock().get() == &child) siblings.erase(at);
}

// Takes the node out of its parents' children; its own record of them stays.
void leaveParents(Node& node) {
    for (const ParentLink& was : links(node).parents)
        if (NodePtr p = was.parent.lock()) eraseChild(*p, was.key, node);
}

// Breaks one link; false when there was none.
bool unlink(Node& child, Node& parent) {
    DagLinks& c = links(child);
    for (auto it = c.parents.begin(); it != c.parents.end(); ++it)
        if (it->parent.lock().get() == &parent) {
            eraseChild(parent, it->key, child);
            c.parents.erase(it);
            return true;
        }
    return false;
}

// A node entering the graph (new or brought back) hangs under the parents it remembers
// that still exist, at the places it had, or under the world.
void attach(Node& node) {
    if (!isDagNode(node)) return;
    DagLinks& l = links(node);
    const std::vector<ParentLink> remembered = std::move(l.parents);
    l.parents.clear();
    for (const ParentLink& was : remembered) {
        NodePtr p = was.parent.lock();
        if (!p || !live(*p) || linkTo(l, *p)) continue;
        ChildMap& siblings = links(*p).children;
        const bool free = was.key && !siblings.count(was.key);
        link(node, *p, free ? was.key : keyAt(*p, kLastChild));
    }
    if (l.parents.empty()) link(node, dagWorld(), keyAt(dagWorld(), kLastChild));
    dirtyWorldMatrices(node);
}

// A node leaving the graph remembers where it hung; children it leaves behind (only when
// it is removed without them) move to the world.
void detach(Node& node) {
    if (!isDagNode(node)) return;
    DagLinks& l = links(node);
    leaveParents(node);
    for (Node* child : liveChildren(l.children)) removeParentLink(*child, node);
    l.children.clear();
}

std::vector<std::pair<Node*, PlugPath>> worldDependents(Node& node, const PlugPath& path) {
    std::vector<std::pair<Node*, PlugPath>> out;
    if (path.attribute.get() != attributeOf(DagAttributes::worldMatrix) || !node.extension)
        return out;
    for (Node* child : liveChildren(links(node).children))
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
    static const std::string transform("transform");  // asked of every node a walk passes
    return node.type().isA(transform);
}

std::vector<Node*> dagParents(Node& node) {
    return isWorld(node) || !isDagNode(node) ? std::vector<Node*>()
                                             : liveParents(links(node).parents);
}

std::vector<Node*> dagChildren(Node& node) {
    return isDagNode(node) ? liveChildren(links(node).children) : std::vector<Node*>();
}

// Walks go up and down with worklists, never by recursion: chains may be deeper than the
// stack.
std::vector<DagChain> dagPaths(Node& node) {
    if (isWorld(node)) return {DagChain()};
    std::vector<DagChain> out;
    if (!isDagNode(node) || !live(node)) return out;
    // Depth-first upward, the choice nearest the node first: each parent's paths in turn.
    struct Frame {
        Node* node;
        std::vector<Node*> parents;
        size_t next = 0;
    };
    std::vector<Frame> stack{{&node, dagParents(node)}};
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (isWorld(*top.node)) {
            DagChain chain;
            chain.reserve(stack.size() - 1);
            for (auto it = stack.rbegin() + 1; it != stack.rend(); ++it)
                chain.push_back(Graph::instance().sharedNode(*it->node));
            out.push_back(std::move(chain));
            stack.pop_back();
        } else if (top.next < top.parents.size()) {
            Node* parent = top.parents[top.next++];
            stack.push_back({parent, dagParents(*parent)});
        } else {
            stack.pop_back();
        }
    }
    return out;
}

size_t dagPathCount(Node& node) {
    // Counts of each ancestor, computed after all of its parents' (post-order).
    std::unordered_map<Node*, size_t> counts{{&dagWorld(), 1}};
    std::vector<std::pair<Node*, bool>> work{{&node, false}};
    while (!work.empty()) {
        auto [n, ready] = work.back();
        work.pop_back();
        if (counts.count(n)) continue;
        const std::vector<Node*> parents = dagParents(*n);
        if (ready) {
            size_t total = 0;
            for (Node* p : parents) total += counts[p];
            counts[n] = total;
            continue;
        }
        work.push_back({n, true});
        for (Node* p : parents)
            if (!counts.count(p)) work.push_back({p, false});
    }
    return counts[&node];
}

bool instanceParent(Node& node, unsigned int instance, Node*& parent,
                    unsigned int& parentInstance) {
    const std::vector<Node*> parents = dagParents(node);
    // The first path always exists: no need to count the paths above.
    if (instance == 0 && !parents.empty()) {
        parent = parents.front();
        parentInstance = 0;
        return true;
    }
    size_t remaining = instance;
    for (Node* p : parents) {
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

bool hasOneParent(Node& node) {
    return links(node).parents.size() == 1;
}

unsigned int instanceNumber(const DagChain& chain) {
    // A live path whose every node hangs under one parent is the only path to its node.
    if (std::all_of(chain.begin(), chain.end(), [](const NodePtr& n) { return hasOneParent(*n); }))
        return 0;
    const std::vector<DagChain> all = dagPaths(*chain.back());
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i] == chain) return static_cast<unsigned int>(i);
    return 0;
}

bool isLivePath(const DagChain& chain) {
    Node* above = &dagWorld();
    for (const NodePtr& n : chain) {
        if (!n || !isLiveChild(*n, *above)) return false;
        above = n.get();
    }
    return true;
}

bool isLiveChild(Node& node, Node& parent) {
    return live(node) && isDagNode(node) && linkTo(links(node), parent);
}

bool isAncestor(Node& ancestor, Node& node) {
    if (!isDagNode(ancestor) || (!isWorld(ancestor) && links(ancestor).children.empty()))
        return false;
    std::vector<Node*> work = dagParents(node);
    std::unordered_set<Node*> seen(work.begin(), work.end());
    while (!work.empty()) {
        Node* n = work.back();
        work.pop_back();
        if (n == &ancestor) return true;
        for (Node* p : dagParents(*n))
            if (seen.insert(p).second) work.push_back(p);
    }
    return false;
}

std::vector<Node*> dagDescendants(Node& node) {
    std::vector<Node*> out;
    std::vector<Node*> work = dagChildren(node);
    std::reverse(work.begin(), work.end());
    while (!work.empty()) {
        Node* n = work.back();
        work.pop_back();
        out.push_back(n);
        std::vector<Node*> children = dagChildren(*n);
        work.insert(work.end(), children.rbegin(), children.rend());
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
    auto sameName = [](const NodePtr& a, const NodePtr& b) { return a->name() == b->name(); };
    for (size_t length = 1; length < chain.size(); ++length) {
        const DagChain tail(chain.end() - static_cast<long>(length), chain.end());
        const bool unique = std::none_of(others.begin(), others.end(), [&](const DagChain& other) {
            return other.size() >= length &&
                   std::equal(tail.begin(), tail.end(), other.end() - static_cast<long>(length),
                              sameName);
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
    // Through the nodes of that name, not the children: a parent may have very many.
    for (Node* other : Graph::instance().nodesNamed(node.name())) {
        if (other == &node || !isDagNode(*other)) continue;
        const std::vector<Node*> parents = dagParents(*other);
        if (std::find(parents.begin(), parents.end(), &parent) != parents.end()) return true;
    }
    return false;
}

std::vector<const Node*> nameScopesOf(const Node& node) {
    if (!isDagNode(node) || isWorld(node)) return {&dagWorld()};
    std::vector<const Node*> out;
    for (const ParentLink& link : links(const_cast<Node&>(node)).parents)
        if (NodePtr p = link.parent.lock())
            if (live(*p) || isWorld(*p)) out.push_back(p.get());
    if (out.empty()) out.push_back(&dagWorld());
    return out;
}

void setInitialParent(Node& node, Node& parent) {
    links(node).parents = {{Graph::instance().sharedNode(parent), 0}};
}

void addParentLink(Node& child, Node& parent, size_t index) {
    // A top-level node that gains a real parent leaves the world.
    if (!isWorld(parent)) unlink(child, dagWorld());
    link(child, parent, keyAt(parent, index));
    dirtyWorldMatrices(child);
}

void removeParentLink(Node& child, Node& parent) {
    unlink(child, parent);
    if (liveParents(links(child).parents).empty()) {
        links(child).parents.clear();
        link(child, dagWorld(), keyAt(dagWorld(), kLastChild));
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

// Only each node's own parent links are kept: the children lists follow from them.
struct LinkSnapshot::Entry {
    NodePtr node;
    std::vector<ParentLink> parents;
};

LinkSnapshot::LinkSnapshot(const std::vector<Node*>& nodes) {
    for (Node* n : nodes) {
        if (!n || std::any_of(m_entries.begin(), m_entries.end(),
                              [n](const auto& e) { return e->node.get() == n; }))
            continue;
        auto entry = std::make_shared<Entry>();
        entry->node = Graph::instance().sharedNode(*n);
        entry->parents = links(*n).parents;
        m_entries.push_back(entry);
    }
}

void LinkSnapshot::restore() const {
    for (const auto& e : m_entries) {
        leaveParents(*e->node);
        links(*e->node).parents.clear();
    }
    for (const auto& e : m_entries) {
        if (!live(*e->node)) {
            links(*e->node).parents = e->parents;
            continue;
        }
        for (const ParentLink& was : e->parents)
            if (NodePtr p = was.parent.lock()) link(*e->node, *p, was.key);
    }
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
