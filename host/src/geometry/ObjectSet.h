// Sets ("objectSet" nodes): ordered members, each a node or some elements of a mesh shape
// (numbered as the shape numbers them now), plus the deformers that use the set (usedBy). A
// deformer's set says which points it moves: changing its members re-evaluates the
// deformers that use it.
#pragma once

#include "dg/GraphEdit.h"
#include "dg/Node.h"

#include <maya/MObject.h>
#include <maya/MSelectionList.h>

#include <functional>
#include <vector>

namespace kthost {

inline constexpr const char* kObjectSetTypeName = "objectSet";

struct ObjectSetAttributes {
    static MObject usedBy, annotation;
};

/// A member: a whole node, or some of its elements of one component kind (sorted, unique).
struct SetMember {
    NodePtr node;
    MFn::Type componentType = MFn::kInvalid;  // kInvalid: the whole node
    std::vector<int> indices;
};

inline constexpr const char* kGroupIdTypeName = "groupId";

struct GroupIdAttributes {
    static MObject groupId;
};

/// Registers "objectSet" and "groupId", whose groupId numbers a deformer's component group
/// (idempotent).
void registerObjectSetType();
/// A group number no groupId node holds yet.
int unusedGroupId();
bool isObjectSet(const Node& node);

/// The members of a set node, deleted nodes left out; empty for other nodes.
std::vector<SetMember> setMembers(Node& set);
/// Replaces the members (used by undo) and re-evaluates the deformers using the set.
void setSetMembers(Node& set, std::vector<SetMember> members);
/// Runs `change` of the set's members and records it in `edit` for undo and redo.
void changeSetMembers(GraphEdit& edit, Node& set, const std::function<void()>& change);
/// Renumbers the members among `shape`'s elements of `type` (on the shape or its transform)
/// after an edit of its topology: element i becomes map[i], or leaves the set when that is
/// -1 or i is past the map. False when the set holds none of them.
bool renumberSetMembers(Node& set, Node& shape, MFn::Type type, const std::vector<int>& map);
/// True when the set holds some of `shape`'s elements of `type`, on the shape or its transform.
bool holdsElementsOf(Node& set, Node& shape, MFn::Type type);
/// Adds a node or, with a component, some of its elements; false when `set` is no set.
bool addSetMember(Node& set, Node& node, const MObject& component = MObject());
/// Removes a node or some of its elements (from a whole member too, given the count of
/// elements of its kind); false when it was not a member.
bool removeSetMember(Node& set, Node& node, const MObject& component = MObject());
/// True when the node, or every element of `component` on it, is in the set.
bool isSetMember(Node& set, Node& node, const MObject& component = MObject());

/// Which points of `shape` the set names: false when none; true with `all` set when every
/// point (the shape or its transform is a whole member), else the indices.
bool memberPoints(Node& set, Node& shape, bool& all, std::vector<int>& indices);

/// The members as selection list items (DAG nodes on their first path, components as
/// components); with `flatten`, sets among the members are replaced by their members.
MSelectionList memberList(Node& set, bool flatten);

/// The deformers whose message reaches the set's usedBy.
std::vector<Node*> setUsers(Node& set);

}  // namespace kthost
