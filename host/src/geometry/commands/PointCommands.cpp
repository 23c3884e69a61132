// pointPosition; move of components (mesh points directly, plug-in shapes' through
// transformUsing) and delete of plug-in shapes' components (deleteComponents), other
// objects going on to the DAG layer's move and delete.
#include "geometry/commands/GeometryCommands.h"

#include "command/ArgConvert.h"
#include "dag/DagPathAccess.h"
#include "dg/ActiveSelection.h"
#include "dg/PlugAccess.h"
#include "geometry/Component.h"
#include "geometry/ComponentNames.h"
#include "geometry/MeshShape.h"
#include "geometry/SurfaceShape.h"

#include <maya/MFnDagNode.h>
#include <maya/MPxSurfaceShape.h>

#include <maya/MDoubleArray.h>
#include <maya/MStringArray.h>

#include <algorithm>
#include <map>
#include <set>
#include <memory>

namespace kthost {

namespace {

// The component items a list holds (on meshes, or on plug-in shapes too).
std::vector<MSelectionList::Item> componentItems(const MSelectionList& list, bool surfaces = false) {
    std::vector<MSelectionList::Item> out;
    for (const MSelectionList::Item& item : list.items()) {
        Node* node = nodeOf(item.node);
        if (componentOf(item.component) && node && (isMeshShape(*node) || (surfaces && surfaceShapeOf(*node))))
            out.push_back(item);
    }
    return out;
}

// The component items of one plug-in shape, in list order.
struct SurfaceItems {
    NodePtr shape;
    DagChain chain;
    MObjectArray components;
};

std::vector<SurfaceItems> surfaceItems(const std::vector<MSelectionList::Item>& items) {
    std::vector<SurfaceItems> out;
    for (const MSelectionList::Item& item : items) {
        Node* node = nodeOf(item.node);
        if (!surfaceShapeOf(*node)) continue;
        auto it = std::find_if(out.begin(), out.end(), [&](const SurfaceItems& s) { return s.shape.get() == node; });
        if (it == out.end()) {
            out.push_back({Graph::instance().sharedNode(*node), {}, {}});
            it = std::prev(out.end());
            for (const MObject& o : item.dagPath)
                if (auto n = sharedAs<Node>(o)) it->chain.push_back(n);
        }
        it->components.append(item.component);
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

// How a component move reads its arguments.
struct MoveRequest {
    bool relative = false;
    bool objectSpace = false;
    bool axes[3] = {false, false, false};  // -x -y -z: only these coordinates change
    std::vector<double> values;
    std::vector<std::string> objects;
};

bool readMove(const MArgList& args, MoveRequest& request, std::string& error) {
    for (const MArgList::Arg& arg : args.args()) {
        if (isFlagWord(arg)) {
            const std::string& f = arg.text;
            if (f == "-r" || f == "-relative")
                request.relative = true;
            else if (f == "-a" || f == "-absolute")
                request.relative = false;
            else if (f == "-os" || f == "-objectSpace" || f == "-ls" || f == "-localSpace")
                request.objectSpace = true;
            else if (f == "-ws" || f == "-worldSpace")
                request.objectSpace = false;
            else if (f == "-x" || f == "-moveX")
                request.axes[0] = true;
            else if (f == "-y" || f == "-moveY")
                request.axes[1] = true;
            else if (f == "-z" || f == "-moveZ")
                request.axes[2] = true;
            else {
                error = "move: the flag " + f + " does not apply to components";
                return false;
            }
            continue;
        }
        double number;
        if (request.objects.empty() && argToDouble(arg, number))
            request.values.push_back(number);
        else
            request.objects.push_back(argToString(arg));
    }
    const int restricted = request.axes[0] + request.axes[1] + request.axes[2];
    if (request.values.empty() || request.values.size() > 3 ||
        (restricted == 0 && request.values.size() != 3) ||
        (restricted > 0 && request.values.size() != 3 &&
         static_cast<int>(request.values.size()) != restricted)) {
        error = "move: give three values, or one for each of -x, -y and -z";
        return false;
    }
    return true;
}

// The offset or target of each axis the move changes.
struct MoveValues {
    bool changes[3];
    double value[3];
};

MoveValues moveValues(const MoveRequest& request) {
    MoveValues v{};
    const int restricted = request.axes[0] + request.axes[1] + request.axes[2];
    size_t next = 0;
    for (int a = 0; a < 3; ++a) {
        v.changes[a] = restricted == 0 || request.axes[a];
        if (!v.changes[a]) continue;
        const size_t k = request.values.size() == 3 ? static_cast<size_t>(a) : next++;
        v.value[a] = uiDistanceIn(request.values[k]);
    }
    return v;
}

// Component items of the named objects (or of the selection when none are named); false
// when some named object is no component, so that the command is the DAG layer's.
bool resolveComponents(const std::vector<std::string>& objects, std::vector<MSelectionList::Item>& items) {
    MSelectionList list;
    if (objects.empty()) {
        MGlobal::getActiveSelectionList(list);
    } else {
        for (const std::string& name : objects)
            if (!addComponentByName(list, name)) return false;
    }
    items = componentItems(list, true);
    return !items.empty() && items.size() == list.length();
}

// A command in front of the DAG layer's command of the same name: what it does not take on
// goes to that one, undo and redo with it.
class ComponentCommand : public GeometryCommand {
  public:
    ComponentCommand(const char* name, const CommandEntry* fallback)
        : m_name(name), m_fallback(fallback ? *fallback : CommandEntry()) {}

    MStatus undoIt() override {
        return m_replaced ? m_replaced->undoIt() : GeometryCommand::undoIt();
    }
    MStatus redoIt() override {
        return m_replaced ? m_replaced->redoIt() : GeometryCommand::redoIt();
    }
    bool isUndoable() const override { return m_replaced ? m_replaced->isUndoable() : true; }

  protected:
    MStatus handOver(const MArgList& args) {
        if (!m_fallback.creator) return error(m_name + ": Cannot edit these objects.");
        m_replaced.reset(static_cast<MPxCommand*>(m_fallback.creator()));
        m_replaced->setHostSyntax(m_fallback.syntaxCreator ? m_fallback.syntaxCreator() : MSyntax(),
                                  bool(m_fallback.syntaxCreator));
        return m_replaced->doIt(args);
    }

  private:
    std::string m_name;
    CommandEntry m_fallback;
    std::unique_ptr<MPxCommand> m_replaced;
};

class ComponentMoveCommand : public ComponentCommand {
  public:
    explicit ComponentMoveCommand(const CommandEntry* fallback) : ComponentCommand("move", fallback) {}

    MStatus doIt(const MArgList& args) override {
        MoveRequest request;
        std::string why;
        std::vector<MSelectionList::Item> items;
        if (!readMove(args, request, why) || !resolveComponents(request.objects, items)) return handOver(args);
        return moveAll(request, items);
    }

  private:

    MStatus moveAll(const MoveRequest& request, const std::vector<MSelectionList::Item>& items) {
        const MoveValues values = moveValues(request);
        // Each shape once, with every point any item names.
        std::map<Node*, std::pair<DagChain, std::vector<int>>> shapes;
        for (const SurfaceItems& surface : surfaceItems(items)) {
            const MStatus status = moveSurface(request, values, surface);
            if (!status) return status;
        }
        for (const MSelectionList::Item& item : items) {
            if (!isMeshShape(*nodeOf(item.node))) continue;
            auto& entry = shapes[nodeOf(item.node)];
            entry.first = chainOfItem(item);
            const std::vector<int> indices = componentOf(item.component)->elements();
            entry.second.insert(entry.second.end(), indices.begin(), indices.end());
        }
        for (auto& [shape, entry] : shapes) {
            auto mesh = shapeMesh(*shape);
            if (!mesh) continue;
            const MMatrix world =
                request.objectSpace ? MMatrix() : dagPathFor(entry.first).inclusiveMatrix();
            const MMatrix inverse = world.inverse();
            std::vector<MPoint> points = mesh->points();
            for (int i : entry.second) {
                if (i >= static_cast<int>(points.size())) continue;
                MPoint p = points[i] * world;
                for (int a = 0; a < 3; ++a)
                    if (values.changes[a])
                        p[a] = request.relative ? p[a] + values.value[a] : values.value[a];
                points[i] = p * inverse;
                points[i].w = 1.0;
            }
            setMeshPoints(m_edit, *shape, points);
        }
        return MS::kSuccess;
    }

    // A plug-in shape moves its own points: kSavePoints fills the cache undo restores from
    // (kRestorePoints), so undo gives back the exact positions; redo moves them again
    // (kUpdatePoints).
    MStatus moveSurface(const MoveRequest& request, const MoveValues& values, const SurfaceItems& surface) {
        if (!request.relative)
            return fail("move: components of " + surface.shape->name() + " move only relatively (-r).");
        const MMatrix world = request.objectSpace ? MMatrix() : dagPathFor(surface.chain).inclusiveMatrix();
        MMatrix offset;
        for (int a = 0; a < 3; ++a)
            if (values.changes[a]) offset.matrix[3][a] = values.value[a];
        const MMatrix matrix = world * offset * world.inverse();
        auto cache = std::make_shared<MPointArray>();
        const NodePtr node = surface.shape;
        const MObjectArray components = surface.components;
        auto apply = [node, matrix, components, cache](MPxSurfaceShape::MVertexCachingMode mode) {
            if (MPxSurfaceShape* shape = node->alive() ? surfaceShapeOf(*node) : nullptr)
                shape->transformUsing(matrix, components, mode, cache.get());
        };
        apply(MPxSurfaceShape::kSavePoints);
        m_edit.record([apply] { apply(MPxSurfaceShape::kRestorePoints); },
                      [apply] { apply(MPxSurfaceShape::kUpdatePoints); });
        return MS::kSuccess;
    }
};

// delete of components: a plug-in shape deletes its own (deleteComponents, and
// undeleteComponents with the undo info it filled for undo); mesh components are refused
// rather than deleting the mesh.
class ComponentDeleteCommand : public ComponentCommand {
  public:
    explicit ComponentDeleteCommand(const CommandEntry* fallback) : ComponentCommand("delete", fallback) {}

    MStatus doIt(const MArgList& args) override {
        std::vector<std::string> objects;
        for (const MArgList::Arg& arg : args.args()) {
            if (isFlagWord(arg)) return handOver(args);
            objects.push_back(argToString(arg));
        }
        std::vector<MSelectionList::Item> items;
        if (!resolveComponents(objects, items)) return handOver(args);
        for (const MSelectionList::Item& item : items)
            if (isMeshShape(*nodeOf(item.node)))
                return error("delete: deleting mesh components is not supported.");
        for (const SurfaceItems& surface : surfaceItems(items)) deleteFrom(surface);
        return MS::kSuccess;
    }

  private:
    void deleteFrom(const SurfaceItems& surface) {
        auto undoInfo = std::make_shared<MDoubleArray>();
        const NodePtr node = surface.shape;
        const MObjectArray components = surface.components;
        auto shape = [node] { return node->alive() ? surfaceShapeOf(*node) : nullptr; };
        auto remove = [shape, components, undoInfo] {
            undoInfo->clear();
            if (MPxSurfaceShape* s = shape()) s->deleteComponents(components, *undoInfo);
        };
        remove();
        m_edit.record(
            [shape, components, undoInfo] {
                if (MPxSurfaceShape* s = shape()) s->undeleteComponents(components, *undoInfo);
            },
            remove);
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

// Puts `T` in front of the command already registered under `name`.
template <typename T>
void putInFront(const char* name) {
    const CommandEntry* existing = CommandTable::instance().find(name);
    auto fallback = std::make_shared<CommandEntry>(existing ? *existing : CommandEntry());
    if (existing) CommandTable::instance().remove(name);
    CommandEntry entry;
    entry.name = name;
    entry.creator = [fallback] { return static_cast<void*>(static_cast<MPxCommand*>(new T(fallback.get()))); };
    CommandTable::instance().add(std::move(entry));
}

}  // namespace

void registerPointCommands() {
    addBuiltin<PointPositionCommand>("pointPosition");
    addBuiltin<FilterExpandCommand>("filterExpand");
    // The DAG layer's move and delete stay in charge of everything but components.
    putInFront<ComponentMoveCommand>("move");
    putInFront<ComponentDeleteCommand>("delete");
}

}  // namespace kthost
