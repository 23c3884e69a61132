/*
 * Implements a dependency node that outputs its input mesh without the components its string list
 * names, and repeats that deletion outside evaluation for callers. compute and listedComponents
 * both turn the list into a deletion set through entriesIn, so they agree on what goes.
 * vertexMapThrough replays a chain of these nodes to follow each vertex. The static attributes are
 * filled by initialize, so the type must be registered before they are used.
 */
#include "geometry/DeleteComponentNode.h"

#include "dg/BuiltinTypes.h"
#include "dg/DataObjects.h"
#include "dg/Graph.h"
#include "dg/PlugAccess.h"
#include "dg/NodeType.h"
#include "geometry/MeshDeletion.h"

#include <maya/MDataBlock.h>
#include <maya/MFnTypedAttribute.h>
#include <maya/MPlug.h>
#include <maya/MPxNode.h>

namespace kthost {

MObject DeleteComponentAttributes::inputGeometry, DeleteComponentAttributes::outputGeometry,
    DeleteComponentAttributes::deleteComponents;

namespace {

using A = DeleteComponentAttributes;

// Entries are read against the mesh they apply to, since what an index names depends on that mesh.
// A null list deletes nothing.
MeshComponentsToDelete entriesIn(const StringArrayData* list, const MeshData& input) {
    MeshComponentsToDelete doomed;
    if (list)
        for (unsigned int k = 0; k < list->value.length(); ++k)
            addComponentEntry(list->value[k].asChar(), input, doomed);
    return doomed;
}

class DeleteComponentNode : public MPxNode {
  public:
    MStatus compute(const MPlug& plug, MDataBlock& block) override {
        if (plug != A::outputGeometry) return MS::kUnknownParameter;
        MDataHandle out = block.outputValue(A::outputGeometry);
        auto in = sharedAs<MeshData>(block.inputValue(A::inputGeometry).data());
        if (!in) {
            // Without an input mesh the output is set to a null object, so no earlier result stays
            // behind.
            out.set(MObject());
        } else {
            auto list = sharedAs<StringArrayData>(block.inputValue(A::deleteComponents).data());
            out.set(MObject(meshWithout(*in, entriesIn(list.get(), *in)).mesh));
        }
        block.setClean(plug);
        return MS::kSuccess;
    }
};

MStatus initialize() {
    MFnTypedAttribute typed;
    A::inputGeometry = typed.create("inputGeometry", "ig", MFnData::kMesh);
    // The function set acts on the attribute it created last, so each flag must be set before the
    // next create(). deleteComponents keeps the default and is saved with the scene.
    typed.setStorable(false);
    A::deleteComponents = typed.create("deleteComponents", "dc", MFnData::kStringArray);
    A::outputGeometry = typed.create("outputGeometry", "og", MFnData::kMesh);
    typed.setWritable(false);
    typed.setStorable(false);
    // Both ends of an attributeAffects relation must already be added to the node type.
    for (const MObject& a : {A::inputGeometry, A::deleteComponents, A::outputGeometry}) {
        MStatus s = MPxNode::addAttribute(a);
        if (!s) return s;
    }
    MPxNode::attributeAffects(A::inputGeometry, A::outputGeometry);
    return MPxNode::attributeAffects(A::deleteComponents, A::outputGeometry);
}

}  // namespace

void registerDeleteComponentType() {
    NodeTypeRegistry& registry = NodeTypeRegistry::instance();
    if (registry.find(kDeleteComponentTypeName)) return;
    auto type = std::make_unique<NodeType>();
    type->name = kDeleteComponentTypeName;
    type->id = MTypeId(0x44434D50);  // 'DCMP'
    type->creator = [] { return new DeleteComponentNode; };
    registry.registerType(std::move(type), kDependNodeTypeName, initialize);
}

bool isDeleteComponentNode(const Node& node) {
    return node.type().isA(kDeleteComponentTypeName);
}

MeshComponentsToDelete listedComponents(Node& node, const MeshData& input) {
    // Reads the slot stored on the node; with no slot, or no string array in it, nothing is
    // listed.
    Slot* slot = Graph::instance().storedSlot(node, PlugPath(sharedAttributeOf(A::deleteComponents)));
    auto list = slot ? std::dynamic_pointer_cast<StringArrayData>(slot->value.asData()) : nullptr;
    return entriesIn(list.get(), input);
}

std::vector<int> vertexMapThrough(const std::vector<Node*>& chain, const MeshData& input) {
    std::vector<int> map(static_cast<size_t>(input.vertexCount()));
    // Each vertex starts out mapped to itself, which is also the answer for an empty chain.
    for (size_t v = 0; v < map.size(); ++v) map[v] = static_cast<int>(v);
    std::shared_ptr<MeshData> step;
    for (Node* node : chain) {
        // Each node's list refers to the mesh left by the nodes before it, not to the original
        // input.
        const MeshData& from = step ? *step : input;
        MeshWithout next = meshWithout(from, listedComponents(*node, from));
        // Maps compose step by step: if the first vertexMap is {0, -1, 1, 2, 3} and the second {0,
        // 1, -1, 2}, the result is {0, -1, 1, -1, 2}. Vertices already at -1 are skipped, as they
        // have no index to look up.
        for (int& v : map)
            if (v >= 0) v = next.vertexMap[static_cast<size_t>(v)];
        // Replaced only now, because `from` may refer to the mesh that step held.
        step = std::move(next.mesh);
    }
    return map;
}

}  // namespace kthost
