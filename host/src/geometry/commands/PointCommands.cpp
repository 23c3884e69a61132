// pointPosition and filterExpand: where a vertex is, and the items of a list by selection
// type.
#include "geometry/commands/GeometryCommands.h"

#include "command/ArgConvert.h"
#include "dag/DagPathAccess.h"
#include "dg/PlugAccess.h"
#include "geometry/Component.h"
#include "geometry/ComponentNames.h"
#include "geometry/MeshShape.h"

#include <maya/MFnDagNode.h>

#include <maya/MDoubleArray.h>
#include <maya/MStringArray.h>

#include <set>

namespace kthost {

namespace {

// The mesh component items a list holds.
std::vector<MSelectionList::Item> componentItems(const MSelectionList& list) {
    std::vector<MSelectionList::Item> out;
    for (const MSelectionList::Item& item : list.items()) {
        Node* node = nodeOf(item.node);
        if (componentOf(item.component) && node && isMeshShape(*node)) out.push_back(item);
    }
    return out;
}

DagChain chainOfItem(const MSelectionList::Item& item) {
    DagChain chain;
    for (const MObject& o : item.dagPath)
        if (auto n = sharedAs<Node>(o)) chain.push_back(n);
    return chain;
}

class PointPositionCommand : public BuiltinCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.addFlag("-w", "-world");
        s.addFlag("-l", "-local");
        s.setObjectType(MSyntax::kSelectionList, 1, 1);
        s.useSelectionAsDefault(true);
        return s;
    }

    MStatus run(const MArgDatabase& args) override {
        MSelectionList list;
        if (!args.getObjects(list)) return MS::kFailure;
        const std::vector<MSelectionList::Item> items = componentItems(list);
        IndexedComponent* component = items.size() == 1 ? componentOf(items[0].component) : nullptr;
        if (!component || component->apiType() != MFn::kMeshVertComponent ||
            component->count() != 1) {
            MStringArray names;
            list.getSelectionStrings(names);
            return error("pointPosition: '" + (names.length() ? names[0].str() : std::string()) +
                         "' is not a single point.");
        }
        Node& shape = *nodeOf(items[0].node);
        auto mesh = shapeMesh(shape);
        const int vertex = component->at(0);
        if (!mesh || vertex >= mesh->vertexCount())
            return error("pointPosition: the point no longer exists.");
        MPoint p = mesh->points()[vertex];
        if (!args.isFlagSet("-l")) p = p * dagPathFor(chainOfItem(items[0])).inclusiveMatrix();
        MDoubleArray result;
        for (double c : {p.x, p.y, p.z}) result.append(uiDistanceOut(c));
        setResult(result);
        return MS::kSuccess;
    }
};

// filterExpand [-sm N]... [-ex true|false] [-fp] [OBJECTS]: the items of the named objects
// (or of the selection) of the selection types asked for, components one per element
// unless -ex false: 31 vertices (of meshes and of plug-in shapes' "vtx" components), 34
// faces, 12 polygon meshes (named by their transforms). Nothing matching: no result.
class FilterExpandCommand : public BuiltinCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.addFlag("-sm", "-selectionMask", MSyntax::kLong);
        s.makeFlagMultiUse("-sm");
        s.addFlag("-ex", "-expand", MSyntax::kBoolean);
        s.addFlag("-fp", "-fullPath", MSyntax::kBoolean);
        s.setObjectType(MSyntax::kSelectionList);
        s.useSelectionAsDefault(true);
        return s;
    }

    MStatus run(const MArgDatabase& args) override {
        std::set<int> masks;
        for (unsigned int i = 0; i < args.numberOfFlagUses("-sm"); ++i) {
            MArgList use;
            args.getFlagArgumentList("-sm", i, use);
            masks.insert(use.asInt(0));
        }
        const bool expand = !args.isFlagSet("-ex") || args.flagArgumentBool("-ex", 0);
        const bool full = args.isFlagSet("-fp") && args.flagArgumentBool("-fp", 0);
        MSelectionList list;
        args.getObjects(list);
        MStringArray out;
        for (const MSelectionList::Item& item : list.items()) {
            const int type = selectionType(item);
            if (type < 0 || (!masks.empty() && !masks.count(type))) continue;
            IndexedComponent* component = componentOf(item.component);
            if (!component) {
                MDagPath path;
                MSelectionList one;
                one.append(item, false);
                one.getDagPath(0, path);
                if (path.node().hasFn(MFn::kMesh) && path.length() > 1) path.pop();
                out.append(full ? path.fullPathName() : path.partialPathName());
                continue;
            }
            for (const std::string& name : componentItemNames(item)) {
                if (!expand) {
                    out.append(MString(name.c_str()));
                    continue;
                }
                for (const std::string& element : flattenedComponentName(name)) out.append(MString(element.c_str()));
            }
        }
        setResult(out);
        return MS::kSuccess;
    }

  private:
    // The selection type value an item has, or -1 for the types this host does not sort.
    static int selectionType(const MSelectionList::Item& item) {
        if (IndexedComponent* component = componentOf(item.component)) {
            if (component->apiType() == MFn::kMeshVertComponent) return 31;
            if (component->apiType() == MFn::kMeshEdgeComponent) return 32;
            if (component->apiType() == MFn::kMeshPolygonComponent) return 34;
            return -1;
        }
        MSelectionList one;
        one.append(item, false);
        MDagPath path;
        if (!one.getDagPath(0, path)) return -1;
        if (path.node().hasFn(MFn::kMesh)) return 12;
        if (path.node().hasFn(MFn::kTransform)) {
            for (unsigned int c = 0; c < path.childCount(); ++c) {
                MDagPath child = path;
                child.push(path.child(c));
                if (child.node().hasFn(MFn::kMesh) && !MFnDagNode(child).isIntermediateObject()) return 12;
            }
        }
        return -1;
    }
};

}  // namespace

void registerPointCommands() {
    addBuiltin<PointPositionCommand>("pointPosition");
    addBuiltin<FilterExpandCommand>("filterExpand");
}

}  // namespace kthost
