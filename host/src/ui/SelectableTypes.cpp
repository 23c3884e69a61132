#include "ui/SelectableTypes.h"

#include "dg/Node.h"

#include <bitset>

namespace kthost {

namespace {

using M = MSelectionMask;

struct TypeFlag {
    const char* shortName;
    const char* longName;
    std::vector<M::SelectionType> types;
};

std::vector<M::SelectionType> range(M::SelectionType first, M::SelectionType last) {
    std::vector<M::SelectionType> out;
    for (int t = first; t <= last; ++t) out.push_back(static_cast<M::SelectionType>(t));
    return out;
}

const std::vector<TypeFlag>& table() {
    static const std::vector<TypeFlag> flags = {
        {"alo", "allObjects", range(M::kSelectHandles, M::kSelectLocators)},
        {"alc", "allComponents", range(M::kSelectCVs, M::kSelectComponentsMask)},
        {"p", "polymesh", {M::kSelectMeshes}},
        {"c", "curve", {M::kSelectCurves}},
        {"nc", "nurbsCurve", {M::kSelectNurbsCurves}},
        {"ns", "nurbsSurface", {M::kSelectNurbsSurfaces}},
        {"lc", "locator", {M::kSelectLocators}},
        {"j", "joint", {M::kSelectJoints}},
        {"ca", "camera", {M::kSelectCameras}},
        {"lt", "light", {M::kSelectLights}},
        {"ikh", "ikHandle", {M::kSelectIkHandles}},
        {"la", "lattice", {M::kSelectLattices}},
        {"v", "vertex", {M::kSelectMeshVerts}},
        {"pv", "polymeshVertex", {M::kSelectMeshVerts}},
        {"eg", "edge", {M::kSelectMeshEdges}},
        {"pe", "polymeshEdge", {M::kSelectMeshEdges}},
        {"fc", "facet", {M::kSelectMeshFaces}},
        {"pf", "polymeshFace", {M::kSelectMeshFaces}},
        {"puv", "polymeshUV", {M::kSelectMeshUVs}},
        {"cv", "controlVertex", {M::kSelectCVs}},
        {"hl", "hull", {M::kSelectHulls}},
        {"ep", "editPoint", {M::kSelectEditPoints}},
        {"lp", "latticePoint", {M::kSelectLatticePoints}},
        {"sh", "selectHandle", {M::kSelectSelectHandles}},
        {"rp", "rotatePivot", {M::kSelectRotatePivots}},
        {"sp", "scalePivot", {M::kSelectScalePivots}},
    };
    return flags;
}

using TypeBits = std::bitset<M::kSelectAnimAny + 1>;

// Every kind but mesh edges and faces: components start as points, as in the package.
TypeBits startingTypes() {
    return TypeBits().set().reset(M::kSelectMeshEdges).reset(M::kSelectMeshFaces);
}

TypeBits& selectable() {
    static TypeBits on = startingTypes();
    return on;
}

}  // namespace

MSelectionMask selectableTypes() {
    MSelectionMask mask;
    for (int t = M::kSelectHandles; t <= M::kSelectAnimAny; ++t)
        if (selectable().test(static_cast<size_t>(t))) mask.addMask(static_cast<M::SelectionType>(t));
    return mask;
}

bool isSelectable(M::SelectionType type) { return selectable().test(static_cast<size_t>(type)); }

void setSelectable(M::SelectionType type, bool on) { selectable().set(static_cast<size_t>(type), on); }

void resetSelectableTypes() { selectable() = startingTypes(); }

std::vector<M::SelectionType> selectTypeFlag(const std::string& flag) {
    for (const TypeFlag& f : table())
        if (flag == f.shortName || flag == f.longName) return f.types;
    return {};
}

const std::vector<std::pair<const char*, const char*>>& selectTypeFlags() {
    static const std::vector<std::pair<const char*, const char*>> names = [] {
        std::vector<std::pair<const char*, const char*>> out;
        for (const TypeFlag& f : table()) out.emplace_back(f.shortName, f.longName);
        return out;
    }();
    return names;
}

M::SelectionType objectSelectionType(const Node& node) {
    if (fnInherits(node.apiType(), MFn::kMesh)) return M::kSelectMeshes;
    if (fnInherits(node.apiType(), MFn::kLocator) || fnInherits(node.apiType(), MFn::kPluginLocatorNode)) return M::kSelectLocators;
    if (fnInherits(node.apiType(), MFn::kCamera)) return M::kSelectCameras;
    if (fnInherits(node.apiType(), MFn::kJoint)) return M::kSelectJoints;
    return M::kSelectObjectsMask;
}

}  // namespace kthost
