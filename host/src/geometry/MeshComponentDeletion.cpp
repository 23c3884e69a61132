#include "geometry/MeshComponentDeletion.h"

#include "dg/DataObjects.h"
#include "geometry/ComponentNames.h"
#include "geometry/DeleteComponentNode.h"
#include "geometry/MeshDeletion.h"
#include "geometry/MeshEdges.h"
#include "geometry/MeshShape.h"
#include "geometry/ObjectSet.h"

#include <algorithm>

namespace kthost {

namespace {

using M = MeshShapeAttributes;

void sortUnique(std::vector<int>& v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
}

// The faces, edges and vertices the target names, checked against the mesh.
bool collect(const ShapeComponents& target, const MeshData& mesh, MeshComponentsToDelete& doomed, std::string& why) {
    const std::string name = target.shape->name();
    for (unsigned int k = 0; k < target.components.length(); ++k) {
        IndexedComponent* c = componentOf(target.components[k]);
        const MFn::Type type = c ? c->apiType() : MFn::kInvalid;
        const bool faces = type == MFn::kMeshPolygonComponent, edges = type == MFn::kMeshEdgeComponent;
        if (!faces && !edges && type != MFn::kMeshVertComponent) {
            why = "only the faces, edges and vertices of " + name + " can be deleted.";
            return false;
        }
        const int count = meshElementCount(mesh, type);
        std::vector<int>& into = faces ? doomed.faces : edges ? doomed.edges : doomed.vertices;
        bool inRange = true;
        c->forEach([&](int i) {
            if (i >= count) inRange = false;
            into.push_back(i);
        });
        if (!inRange) {
            why = name + " has no " + (faces ? "face " : edges ? "edge " : "vertex ") + std::to_string(into.back()) + ".";
            return false;
        }
    }
    for (std::vector<int>* v : {&doomed.faces, &doomed.edges, &doomed.vertices}) sortUnique(*v);
    const int border = firstBorderEdge(mesh, doomed.edges);
    if (border >= 0) {
        why = name + ".e[" + std::to_string(border) + "] is on the border and cannot be deleted.";
        return false;
    }
    const int unwinged = firstUnwingedVertex(mesh, doomed.vertices);
    if (unwinged >= 0) {
        why = name + ".vtx[" + std::to_string(unwinged) +
              "] is shared by more than two edges and cannot be deleted.";
        return false;
    }
    return true;
}

// The tweaks of the vertices that stay, renumbered as the vertices are.
std::unique_ptr<Slot> remappedTweaks(Node& shape, const std::vector<int>& vertexMap) {
    const PlugPath pnts = attributePath(M::pnts);
    auto out = makeSlot(*pnts.attribute, true);
    Slot* old = Graph::instance().storedSlot(shape, pnts);
    if (!old || !old->elements) return out;
    for (size_t i = 0; i < old->elements->size(); ++i) {
        const unsigned int index = old->elements->indexAt(i);
        if (index >= vertexMap.size() || vertexMap[index] < 0) continue;
        const Slot& from = old->elements->slotAt(i);
        Slot& to = out->elements->getOrCreate(static_cast<unsigned int>(vertexMap[index]), *pnts.attribute, false);
        for (size_t c = 0; c < to.children.size() && c < from.children.size(); ++c)
            to.children[c]->value = from.children[c]->value;
    }
    return out;
}

// Puts a deleteComponent node naming `doomed` between the shape and what feeds it.
bool insertHistory(GeometryEdit& edit, Node& shape, const MeshComponentsToDelete& doomed, std::string& why) {
    const Connection was = *Graph::instance().incomingTo(shape, attributePath(M::inMesh));
    NodePtr node = edit.createNode(kDeleteComponentTypeName, "deleteComponent#", nullptr, why);
    if (!node) return false;
    using D = DeleteComponentAttributes;
    auto list = std::make_shared<StringArrayData>();
    const std::pair<MFn::Type, const std::vector<int>*> kinds[] = {
        {MFn::kMeshPolygonComponent, &doomed.faces}, {MFn::kMeshEdgeComponent, &doomed.edges},
        {MFn::kMeshVertComponent, &doomed.vertices}};
    for (const auto& [type, indices] : kinds)
        for (const std::string& entry : componentRanges(type, *indices)) list->value.append(MString(entry.c_str()));
    Value value(ValueType::Data);
    value.setData(list);
    edit.setValue(*node, attributePath(D::deleteComponents), value);
    edit.disconnectInput(shape, attributePath(M::inMesh));
    return edit.connect(*was.source, was.sourcePath, *node, attributePath(D::inputGeometry), why) &&
           edit.connect(*node, attributePath(D::outputGeometry), shape, attributePath(M::inMesh), why);
}

// Sets go on naming the same elements of the shape: those after the deleted ones are
// renumbered, the deleted ones leave.
void renumberSets(GeometryEdit& edit, Node& shape, const MeshData& before, const MeshWithout& after) {
    std::vector<int> edges;
    for (const NodePtr& set : Graph::instance().nodes()) {
        if (!set->alive() || !isObjectSet(*set)) continue;
        const bool holdsEdges = holdsElementsOf(*set, shape, MFn::kMeshEdgeComponent);
        if (!holdsEdges && !holdsElementsOf(*set, shape, MFn::kMeshVertComponent) &&
            !holdsElementsOf(*set, shape, MFn::kMeshPolygonComponent))
            continue;
        if (holdsEdges && edges.empty()) edges = edgeMap(before, after);
        changeSetMembers(edit, *set, [&] {
            renumberSetMembers(*set, shape, MFn::kMeshVertComponent, after.vertexMap);
            renumberSetMembers(*set, shape, MFn::kMeshEdgeComponent, edges);
            renumberSetMembers(*set, shape, MFn::kMeshPolygonComponent, after.faceMap);
        });
    }
}

}  // namespace

bool deleteMeshComponents(GeometryEdit& edit, const ShapeComponents& target, std::string& why) {
    Node& shape = *target.shape;
    std::shared_ptr<MeshData> shown = shapeMesh(shape);
    if (!shown) {
        why = shape.name() + " has no geometry.";
        return false;
    }
    MeshComponentsToDelete doomed;
    if (!collect(target, *shown, doomed, why)) return false;
    // The shown mesh has the topology of what arrives (tweaks move points only).
    const MeshWithout result = meshWithout(*shown, doomed);
    if (!result.unmerged.empty()) {
        why = "cannot delete these edges of " + shape.name() + ": " + result.unmerged + ".";
        return false;
    }
    if (result.mesh->polygonCount() == 0 && shown->polygonCount() > 0) {
        why = "deleting these components would leave " + shape.name() + " without faces; delete the object instead.";
        return false;
    }
    Graph& graph = Graph::instance();
    if (graph.isDestination(shape, attributePath(M::inMesh))) {
        if (!insertHistory(edit, shape, doomed, why)) return false;
    } else {
        Slot* own = graph.storedSlot(shape, attributePath(M::cachedInMesh));
        auto mesh = own ? std::dynamic_pointer_cast<MeshData>(own->value.asData()) : nullptr;
        if (!mesh) {
            why = shape.name() + " has no geometry.";
            return false;
        }
        Value value(ValueType::Data);
        value.setData(meshWithout(*mesh, doomed).mesh);
        edit.setValue(shape, attributePath(M::cachedInMesh), value);
    }
    edit.setSlot(shape, attributePath(M::pnts), *remappedTweaks(shape, result.vertexMap));
    renumberSets(edit, shape, *shown, result);
    return true;
}

}  // namespace kthost
