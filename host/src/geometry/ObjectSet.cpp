/*
 * Keeps the member lists of set nodes and answers questions about them. The list is held in the
 * node object and not in attributes, so a change does not reach the graph by itself: the editing
 * functions finish with membersChanged, which dirties the deformers found through the usedBy
 * connections. Queries mostly go through setMembers, which leaves out deleted nodes. Element
 * members keep their indices sorted and unique, which isSetMember needs for its search, and
 * changeSetMembers wraps an edit in snapshots for undo.
 */
#include "geometry/ObjectSet.h"

#include "dag/Hierarchy.h"
#include "dg/AttributeAccess.h"
#include "dg/BuiltinTypes.h"
#include "dg/PlugAccess.h"
#include "geometry/Component.h"
#include "geometry/MeshEdges.h"
#include "geometry/MeshShape.h"

#include <maya/MDagPath.h>
#include <maya/MFnMessageAttribute.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnTypedAttribute.h>
#include <maya/MPxGeometryFilter.h>

#include <algorithm>
#include <set>

namespace kthost {

MObject ObjectSetAttributes::usedBy;
MObject ObjectSetAttributes::annotation;
MObject GroupIdAttributes::groupId;

namespace {

// The set's members live with its node object.
class ObjectSetNode : public MPxNode {
  public:
    std::vector<SetMember> members;
};

// Null for a node that is not a set, which the callers turn into false or an empty result.
ObjectSetNode* setNode(Node& node) {
    return isObjectSet(node) ? dynamic_cast<ObjectSetNode*>(node.impl()) : nullptr;
}

// std::unique drops only equal neighbours, so the sort has to come first: {5,2,5} becomes {2,5}.
std::vector<int> sortedUnique(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
}

// Elements of `type` a node has, for taking some out of a whole member.
int elementCount(Node& node, MFn::Type type) {
    // Members may name a transform instead of its shape. In that case the last mesh shape among
    // its children supplies the count, and a node with no mesh gives 0.
    Node* shape = &node;
    if (!isMeshShape(node))
        for (Node* child : dagChildren(node))
            if (isMeshShape(*child)) shape = child;
    auto mesh = isMeshShape(*shape) ? shapeMesh(*shape) : nullptr;
    return mesh ? meshElementCount(*mesh, type) : 0;
}

// Marks the deformers dirty without evaluating them. Comparing the attribute object, and not only
// its name, passes over users that have no such input or an unrelated attribute with the same
// name.
void membersChanged(Node& set) {
    const PlugPath input(sharedAs<Attribute>(MPxGeometryFilter::input));
    for (Node* user : setUsers(set))
        if (input.attribute && user->findAttribute(input.attribute->longName) == input.attribute)
            Graph::instance().propagateDirty(*user, input);
}

}  // namespace

void registerObjectSetType() {
    NodeTypeRegistry& registry = NodeTypeRegistry::instance();
    // Finding "objectSet" stands for both types being registered, which holds because groupId is
    // registered just before it.
    if (registry.find(kObjectSetTypeName)) return;
    auto group = std::make_unique<NodeType>();
    group->name = kGroupIdTypeName;
    group->id = MTypeId(0x47504944);  // 'GPID'
    group->apiType = MFn::kGroupId;
    group->creator = [] { return new MPxNode; };
    registry.registerType(std::move(group), kDependNodeTypeName, [] {
        MFnNumericAttribute numeric;
        GroupIdAttributes::groupId = numeric.create("groupId", "id", MFnNumericData::kLong, 0);
        return MPxNode::addAttribute(GroupIdAttributes::groupId);
    });
    auto type = std::make_unique<NodeType>();
    type->name = kObjectSetTypeName;
    type->id = MTypeId(0x4F424A53);  // 'OBJS'
    type->apiType = MFn::kSet;
    type->creator = [] { return new ObjectSetNode; };
    registry.registerType(std::move(type), kDependNodeTypeName, [] {
        MFnMessageAttribute message;
        ObjectSetAttributes::usedBy = message.create("usedBy", "ub");
        message.setArray(true);
        // Which element a deformer connects to carries no meaning, and setUsers accordingly
        // compares only the attribute.
        message.setIndexMatters(false);
        MFnTypedAttribute typed;
        ObjectSetAttributes::annotation = typed.create("annotation", "an", MFnData::kString);
        MPxNode::addAttribute(ObjectSetAttributes::usedBy);
        return MPxNode::addAttribute(ObjectSetAttributes::annotation);
    });
}

bool isObjectSet(const Node& node) {
    return node.type().isA(kObjectSetTypeName);
}

// One more than the highest number in use: with 1 and 4 taken the result is 5, so gaps are not
// filled. With no groupId nodes it is 1, which keeps clear of the attribute's default 0. Nothing
// is reserved, so a second call gives the same number until the first has been stored in a node.
int unusedGroupId() {
    int highest = 0;
    const PlugPath id(sharedAs<Attribute>(GroupIdAttributes::groupId));
    for (const NodePtr& node : Graph::instance().nodes())
        if (node->type().isA(kGroupIdTypeName))
            if (Slot* slot = Graph::instance().storedSlot(*node, id))
                highest = std::max(highest, static_cast<int>(slot->value.asDouble()));
    return highest + 1;
}

// Returns a copy. Deleted nodes are filtered from the copy only and stay in the stored list, so a
// node that comes alive again is a member again.
std::vector<SetMember> setMembers(Node& set) {
    std::vector<SetMember> out;
    if (ObjectSetNode* s = setNode(set))
        for (const SetMember& m : s->members)
            if (m.node->alive()) out.push_back(m);
    return out;
}

// The list is stored as given, so the caller must supply element indices that are sorted and
// unique.
void setSetMembers(Node& set, std::vector<SetMember> members) {
    if (ObjectSetNode* s = setNode(set)) {
        s->members = std::move(members);
        membersChanged(set);
    }
}

void changeSetMembers(GraphEdit& edit, Node& set, const std::function<void()>& change) {
    // Both closures hold this shared pointer, so the node object lasts as long as the recorded
    // edit does. They also hold whole lists, so undo and redo do not depend on what `change` did.
    NodePtr node = Graph::instance().sharedNode(set);
    std::vector<SetMember> before = setMembers(set);
    change();
    std::vector<SetMember> after = setMembers(set);
    edit.record([node, before] { setSetMembers(*node, before); }, [node, after] { setSetMembers(*node, after); });
}

namespace {

// Members naming elements of `shape`: on the shape itself or on a transform above it.
bool onShape(const SetMember& m, Node& shape, MFn::Type type) {
    // A whole member has type kInvalid and so does not match an element type. It needs no
    // renumbering, as it covers the node however its elements are numbered.
    if (m.componentType != type || !m.node->alive()) return false;
    if (m.node.get() == &shape) return true;
    // An instanced shape has several parents, and a member on any one of them counts.
    const std::vector<Node*> parents = dagParents(shape);
    return std::find(parents.begin(), parents.end(), m.node.get()) != parents.end();
}

}  // namespace

bool holdsElementsOf(Node& set, Node& shape, MFn::Type type) {
    ObjectSetNode* s = setNode(set);
    return s && std::any_of(s->members.begin(), s->members.end(),
                            [&](const SetMember& m) { return onShape(m, shape, type); });
}

bool renumberSetMembers(Node& set, Node& shape, MFn::Type type, const std::vector<int>& map) {
    if (!holdsElementsOf(set, shape, type)) return false;
    // The copy is made from the stored list and not from setMembers, so members on deleted nodes
    // are carried over unchanged.
    std::vector<SetMember> members = setNode(set)->members;
    for (SetMember& m : members) {
        if (!onShape(m, shape, type)) continue;
        std::vector<int> kept;
        // With map {0,-1,1} the indices {0,1,2} become {0,1}: element 1 is gone and 2 has moved
        // down. An index of 3 lies past the map and is dropped.
        for (int i : m.indices)
            if (i >= 0 && static_cast<size_t>(i) < map.size() && map[static_cast<size_t>(i)] >= 0)
                kept.push_back(map[static_cast<size_t>(i)]);
        // A map may send several old elements to one new one or change their order: {0,0,1} turns
        // {0,1,2} into 0, 0, 1, which has to end as {0,1}.
        m.indices = sortedUnique(std::move(kept));
    }
    // An element member without indices names nothing, so it is removed instead of being kept
    // empty.
    members.erase(std::remove_if(members.begin(), members.end(),
                                 [&](const SetMember& m) { return onShape(m, shape, type) && m.indices.empty(); }),
                  members.end());
    setSetMembers(set, std::move(members));
    return true;
}

// Keeps at most one entry per node and component kind by merging into an existing one, and a whole
// member replaces the partial entries of its node. A null `c` means the whole node is being added.
bool addSetMember(Node& set, Node& node, const MObject& component) {
    ObjectSetNode* s = setNode(set);
    if (!s) return false;
    IndexedComponent* c = componentOf(component);
    const MFn::Type type = c ? c->apiType() : MFn::kInvalid;
    std::vector<SetMember>& members = s->members;
    auto onNode = [&](const SetMember& m) { return m.node.get() == &node; };
    auto whole = std::find_if(members.begin(), members.end(), [&](const SetMember& m) {
        return onNode(m) && m.componentType == MFn::kInvalid;
    });
    if (whole != members.end()) return true;  // already covers every element
    // With a component this finds the entry of the same kind to merge into. Without one, the first
    // entry of any kind on the node will do, since it is about to become the whole member.
    auto same = std::find_if(members.begin(), members.end(), [&](const SetMember& m) {
        return onNode(m) && (!c || m.componentType == type);
    });
    if (same == members.end()) {
        members.push_back({Graph::instance().sharedNode(node), type, {}});
        // push_back may move the vector's storage, so the iterator is taken afresh.
        same = members.end() - 1;
    }
    if (c) {
        std::vector<int> all = same->indices, added = c->elements();
        // Adding {4,2} to {1,4} gives {1,2,4}.
        all.insert(all.end(), added.begin(), added.end());
        same->indices = sortedUnique(std::move(all));
    } else {
        // The whole node takes the place of its first part and covers the others.
        const size_t keep = static_cast<size_t>(same - members.begin());
        // With members [A vertices, B, A faces], adding all of A gives [A, B], so the order of the
        // other members is kept.
        same->componentType = MFn::kInvalid;
        same->indices.clear();
        std::vector<SetMember> rest;
        for (size_t i = 0; i < members.size(); ++i)
            if (i == keep || !onNode(members[i])) rest.push_back(members[i]);
        members = std::move(rest);
    }
    membersChanged(set);
    return true;
}

bool removeSetMember(Node& set, Node& node, const MObject& component) {
    ObjectSetNode* s = setNode(set);
    if (!s) return false;
    IndexedComponent* c = componentOf(component);
    bool removed = false;
    // The walk covers the whole list because a node can have one entry for each component kind.
    // Each path either steps forward or takes the iterator that erase returns.
    for (auto it = s->members.begin(); it != s->members.end();) {
        if (it->node.get() != &node) {
            ++it;
            continue;
        }
        if (!c) {
            it = s->members.erase(it);
            removed = true;
            continue;
        }
        if (it->componentType == MFn::kInvalid) {
            // A whole member loses some of its elements: it becomes the rest of them.
            std::vector<int> rest;
            // Taking vertices 0 and 1 from a whole member with eight leaves {2,...,7}, already in
            // sorted order. A count of 0 leaves nothing, and the entry is erased below.
            for (int i = 0, n = elementCount(node, c->apiType()); i < n; ++i)
                if (!c->contains(i)) rest.push_back(i);
            it->componentType = c->apiType();
            it->indices = std::move(rest);
            removed = true;
        } else if (it->componentType == c->apiType()) {
            // Comparing sizes means that removing elements the member does not have reports false
            // and leaves the deformers alone.
            const size_t before = it->indices.size();
            it->indices.erase(std::remove_if(it->indices.begin(), it->indices.end(),
                                             [&](int i) { return c->contains(i); }),
                              it->indices.end());
            removed = removed || it->indices.size() != before;
        }
        // A whole member has no indices either, so the type must be tested too or it would be
        // erased as empty.
        if (it->componentType != MFn::kInvalid && it->indices.empty())
            it = s->members.erase(it);
        else
            ++it;
    }
    if (removed) membersChanged(set);
    return removed;
}

bool isSetMember(Node& set, Node& node, const MObject& component) {
    IndexedComponent* c = componentOf(component);
    for (const SetMember& m : setMembers(set)) {
        if (m.node.get() != &node) continue;
        if (m.componentType == MFn::kInvalid) return true;
        // Without a component the question is about the whole node, so a member holding only some
        // elements does not count.
        if (!c || m.componentType != c->apiType()) continue;
        const std::vector<int> wanted = c->elements();
        // The first entry of the matching kind decides, which relies on addSetMember merging
        // elements of one kind into one entry.
        return std::all_of(wanted.begin(), wanted.end(), [&](int i) {
            return std::binary_search(m.indices.begin(), m.indices.end(), i);
        });
    }
    return false;
}

// Collects from entries on the shape and on the transforms above it. One whole member settles the
// answer at once, and indices gathered before it are discarded.
bool memberPoints(Node& set, Node& shape, bool& all, std::vector<int>& indices) {
    all = false;
    indices.clear();
    const std::vector<Node*> parents = dagParents(shape);
    bool any = false;
    for (const SetMember& m : setMembers(set)) {
        const bool onShape = m.node.get() == &shape;
        const bool onTransform =
            std::find(parents.begin(), parents.end(), m.node.get()) != parents.end();
        if (!onShape && !onTransform) continue;
        if (m.componentType == MFn::kInvalid) {
            all = true;
            indices.clear();
            return true;
        }
        // Only vertex members name points here, so a set that holds nothing but faces of the shape
        // gives false.
        if (m.componentType != MFn::kMeshVertComponent) continue;
        any = true;
        indices.insert(indices.end(), m.indices.begin(), m.indices.end());
    }
    // The shape and its transform may name the same points: {0,3} and {3,5} together give {0,3,5}.
    indices = sortedUnique(std::move(indices));
    return any;
}

namespace {

void appendMembers(Node& set, bool flatten, MSelectionList& list, std::set<const Node*>& visited) {
    // Sets can contain each other. Entering each set once ends the recursion and keeps a set
    // reached by two routes from being expanded twice.
    if (!visited.insert(&set).second) return;
    for (const SetMember& m : setMembers(set)) {
        if (flatten && isObjectSet(*m.node)) {
            appendMembers(*m.node, flatten, list, visited);
            continue;
        }
        if (!isDagNode(*m.node)) {
            // The last argument merges an item with what the list already holds, so a node reached
            // through several sets is not listed again.
            list.add(m.node->asMObject(), true);
            continue;
        }
        MDagPath path;
        // A DAG node that has no path cannot be listed by path, so it is left out.
        if (!MDagPath::getAPathTo(m.node->asMObject(), path)) continue;
        const MObject component = m.componentType == MFn::kInvalid
                                      ? MObject()
                                      : makeComponent(m.componentType, m.indices);
        list.add(path, component, true);
    }
}

}  // namespace

MSelectionList memberList(Node& set, bool flatten) {
    MSelectionList list;
    std::set<const Node*> visited;
    appendMembers(set, flatten, list, visited);
    return list;
}

std::vector<Node*> setUsers(Node& set) {
    std::vector<Node*> users;
    const PlugPath usedBy(sharedAs<Attribute>(ObjectSetAttributes::usedBy));
    // Any element of usedBy counts. A node connected to two of them appears twice in the result.
    for (Connection* c : set.incoming)
        if (c->destinationPath.attribute == usedBy.attribute && c->source->alive())
            users.push_back(c->source.get());
    return users;
}

}  // namespace kthost
