// polyEvaluate: counts (vertices, edges, faces, UVs, triangles; the vertices, edges and faces
// among the components named) and the object-space box of the meshes named or selected, in
// the order the flags are given.
#include "geometry/commands/GeometryCommands.h"

#include "geometry/Component.h"
#include "geometry/MeshEdges.h"
#include "geometry/MeshShape.h"

#include <maya/MBoundingBox.h>
#include <maya/MDoubleArray.h>
#include <maya/MIntArray.h>
#include <maya/MStringArray.h>

#include <algorithm>
#include <utility>

namespace kthost {

namespace {

struct Count {
    const char* shortName;
    const char* longName;
    int (*of)(const MeshData&);           // a count of each mesh, or
    MFn::Type component = MFn::kInvalid;  // of the components of this kind named
};

int edgeCount(const MeshData& mesh) {
    return static_cast<int>(meshEdges(mesh.topology()).size());
}

int triangleCount(const MeshData& mesh) {
    int n = 0;
    for (int count : mesh.topology().counts) n += std::max(0, count - 2);
    return n;
}

// The counts in the order the package echoes them when no flag is given.
const Count kCounts[] = {
    {"-v", "-vertex", [](const MeshData& m) { return m.vertexCount(); }},
    {"-e", "-edge", edgeCount},
    {"-f", "-face", [](const MeshData& m) { return m.polygonCount(); }},
    {"-uv", "-uvcoord", [](const MeshData& m) { return static_cast<int>(m.topology().u.size()); }},
    {"-t", "-triangle", triangleCount},
    {"-vc", "-vertexComponent", nullptr, MFn::kMeshVertComponent},
    {"-ec", "-edgeComponent", nullptr, MFn::kMeshEdgeComponent},
    {"-fc", "-faceComponent", nullptr, MFn::kMeshPolygonComponent},
};

class PolyEvaluateCommand : public BuiltinCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        for (const Count& c : kCounts) s.addFlag(c.shortName, c.longName);
        s.addFlag("-b", "-boundingBox");
        s.setObjectType(MSyntax::kSelectionList);
        s.useSelectionAsDefault(true);
        return s;
    }

    MStatus doIt(const MArgList& argList) override {
        MStatus status;
        MArgDatabase args(syntax(), argList, &status);
        if (!status) return status;
        MSelectionList list;
        if (!args.getObjects(list)) return MS::kFailure;
        // Each mesh counts once, however many of its components or names the list holds.
        std::vector<std::shared_ptr<MeshData>> meshes;
        std::vector<const Node*> counted;
        for (unsigned int i = 0; i < list.length(); ++i) {
            DagChain shape;
            std::shared_ptr<MeshData> mesh;
            if (meshShapePath(list.items()[i], shape)) mesh = shapeMesh(*shape.back());
            if (!mesh) {
                MStringArray names;
                list.getSelectionStrings(i, names);
                return error("polyEvaluate: '" + (names.length() ? names[0].str() : std::string()) +
                             "' is not a polygon mesh");
            }
            if (std::find(counted.begin(), counted.end(), shape.back().get()) != counted.end()) continue;
            counted.push_back(shape.back().get());
            meshes.push_back(mesh);
        }
        if (meshes.empty()) return error("polyEvaluate: No polygon object is named or selected.");
        if (args.isFlagSet("-b")) {
            for (const Count& c : kCounts)
                if (args.isFlagSet(c.shortName))
                    return error("polyEvaluate: counts and bounding boxes cannot be asked for together");
            MBoundingBox box;
            for (const auto& mesh : meshes)
                for (const MPoint& p : mesh->points()) box.expand(p);
            MDoubleArray out;
            for (int axis = 0; axis < 3; ++axis) {
                out.append(uiDistanceOut(box.min()[axis]));
                out.append(uiDistanceOut(box.max()[axis]));
            }
            setResult(out);
            return MS::kSuccess;
        }
        MIntArray out;
        for (const Count* c : countsAsked(argList))
            out.append(c->of ? sumOver(meshes, *c) : componentsIn(list, c->component));
        if (out.length() == 1)
            setResult(out[0]);
        else
            setResult(out);
        return MS::kSuccess;
    }

  private:
    // The count flags in the order given; every count when none is.
    static std::vector<const Count*> countsAsked(const MArgList& argList) {
        std::vector<const Count*> asked;
        for (const MArgList::Arg& a : argList.args())
            for (const Count& c : kCounts)
                if (a.kind == MArgList::Arg::String && (a.text == c.shortName || a.text == c.longName) &&
                    std::find(asked.begin(), asked.end(), &c) == asked.end())
                    asked.push_back(&c);
        if (asked.empty())
            for (const Count& c : kCounts)
                if (c.of) asked.push_back(&c);
        return asked;
    }

    static int componentsIn(const MSelectionList& list, MFn::Type type) {
        int n = 0;
        for (const MSelectionList::Item& item : list.items())
            if (const IndexedComponent* c = componentOf(item.component); c && c->apiType() == type) n += c->count();
        return n;
    }

    static int sumOver(const std::vector<std::shared_ptr<MeshData>>& meshes, const Count& c) {
        int n = 0;
        for (const auto& mesh : meshes) n += c.of(*mesh);
        return n;
    }
};

}  // namespace

void registerPolyEvaluateCommand() {
    addBuiltin<PolyEvaluateCommand>("polyEvaluate");
}

}  // namespace kthost
