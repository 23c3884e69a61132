// pointPosition, and move for mesh components (other objects go to the DAG layer's move).
#include "geometry/commands/GeometryCommands.h"

#include "command/ArgConvert.h"
#include "dag/DagPathAccess.h"
#include "dg/ActiveSelection.h"
#include "dg/PlugAccess.h"
#include "geometry/Component.h"
#include "geometry/ComponentNames.h"
#include "geometry/MeshShape.h"

#include <maya/MDoubleArray.h>
#include <maya/MStringArray.h>

#include <map>
#include <memory>

namespace kthost {

namespace {

// The component items a list holds.
std::vector<MSelectionList::Item> componentItems(const MSelectionList& list) {
    std::vector<MSelectionList::Item> out;
    for (const MSelectionList::Item& item : list.items())
        if (componentOf(item.component) && nodeOf(item.node) && isMeshShape(*nodeOf(item.node)))
            out.push_back(item);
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

class ComponentMoveCommand : public GeometryCommand {
  public:
    explicit ComponentMoveCommand(const CommandEntry* fallback)
        : m_fallback(fallback ? *fallback : CommandEntry()) {}

    MStatus doIt(const MArgList& args) override {
        MoveRequest request;
        std::string why;
        std::vector<MSelectionList::Item> items;
        if (!readMove(args, request, why) || !resolve(request, items)) return handOver(args);
        return moveAll(request, items);
    }
    MStatus undoIt() override {
        return m_replaced ? m_replaced->undoIt() : GeometryCommand::undoIt();
    }
    MStatus redoIt() override {
        return m_replaced ? m_replaced->redoIt() : GeometryCommand::redoIt();
    }
    bool isUndoable() const override { return m_replaced ? m_replaced->isUndoable() : true; }

  private:
    // Component items of the named objects (or of the selection when none are named); false
    // when there is none, so that the move is the DAG layer's.
    bool resolve(const MoveRequest& request, std::vector<MSelectionList::Item>& items) {
        MSelectionList list;
        if (request.objects.empty()) {
            MGlobal::getActiveSelectionList(list);
        } else {
            for (const std::string& name : request.objects)
                if (!addComponentByName(list, name)) return false;
        }
        items = componentItems(list);
        return !items.empty() && items.size() == list.length();
    }

    MStatus handOver(const MArgList& args) {
        if (!m_fallback.creator) return error("move: Cannot move these objects.");
        m_replaced.reset(static_cast<MPxCommand*>(m_fallback.creator()));
        m_replaced->setHostSyntax(m_fallback.syntaxCreator ? m_fallback.syntaxCreator() : MSyntax(),
                                  bool(m_fallback.syntaxCreator));
        return m_replaced->doIt(args);
    }

    MStatus moveAll(const MoveRequest& request, const std::vector<MSelectionList::Item>& items) {
        const MoveValues values = moveValues(request);
        // Each shape once, with every point any item names.
        std::map<Node*, std::pair<DagChain, std::vector<int>>> shapes;
        for (const MSelectionList::Item& item : items) {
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

    CommandEntry m_fallback;
    std::unique_ptr<MPxCommand> m_replaced;
};

}  // namespace

void registerPointCommands() {
    addBuiltin<PointPositionCommand>("pointPosition");
    // The DAG layer's move stays in charge of everything but mesh components.
    const CommandEntry* existing = CommandTable::instance().find("move");
    auto fallback = std::make_shared<CommandEntry>(existing ? *existing : CommandEntry());
    if (existing) CommandTable::instance().remove("move");
    CommandEntry entry;
    entry.name = "move";
    entry.creator = [fallback] {
        return static_cast<void*>(
            static_cast<MPxCommand*>(new ComponentMoveCommand(fallback.get())));
    };
    CommandTable::instance().add(std::move(entry));
}

}  // namespace kthost
