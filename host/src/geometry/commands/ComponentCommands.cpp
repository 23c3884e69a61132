// move, rotate and scale of components, and delete of components, in front of the DAG
// layer's commands of the same names: when every object a command names (or, naming none,
// every selected item) is a component, each shape's mover changes its points, or delete
// takes the components out of their shapes; anything else goes on to the DAG layer's
// command, undo and redo with it.
#include "geometry/commands/GeometryCommands.h"

#include "command/ArgConvert.h"
#include "dag/DagPathAccess.h"
#include "dag/DagTypes.h"
#include "dag/commands/TransformEditing.h"
#include "dg/PlugAccess.h"
#include "geometry/Component.h"
#include "geometry/ComponentMovers.h"
#include "geometry/ComponentNames.h"
#include "geometry/MeshComponentDeletion.h"
#include "geometry/MeshShape.h"
#include "geometry/SurfaceShape.h"

#include <maya/MBoundingBox.h>
#include <maya/MDoubleArray.h>
#include <maya/MEulerRotation.h>
#include <maya/MPxSurfaceShape.h>

#include <algorithm>
#include <memory>

namespace kthost {

namespace {

enum class Operation { Move, Rotate, Scale };

enum class Pivot { Object, Given, Center, ObjectCenter };

// How a component command reads its arguments: flags anywhere, the values, then the objects.
struct Request {
    bool relative = false;
    bool objectSpace = false;
    bool axes[3] = {false, false, false};  // -x -y -z: only these axes change
    Pivot pivot = Pivot::Object;
    MPoint given;  // -p, in world space
    std::vector<double> values;
    std::vector<std::string> objects;
};

bool readRequest(const MArgList& args, Operation op, Request& request) {
    const auto& all = args.args();
    for (size_t k = 0; k < all.size(); ++k) {
        const MArgList::Arg& arg = all[k];
        if (!isFlagWord(arg)) {
            double number;
            if (request.objects.empty() && argToDouble(arg, number))
                request.values.push_back(number);
            else
                request.objects.push_back(argToString(arg));
            continue;
        }
        const std::string& f = arg.text;
        if (f == "-r" || f == "-relative") request.relative = true;
        else if (f == "-a" || f == "-absolute") request.relative = false;
        else if (f == "-os" || f == "-objectSpace" || (op == Operation::Move && (f == "-ls" || f == "-localSpace")))
            request.objectSpace = true;
        else if (f == "-ws" || f == "-worldSpace") request.objectSpace = false;
        else if (f == "-x" || f == "-moveX") request.axes[0] = true;
        else if (f == "-y" || f == "-moveY") request.axes[1] = true;
        else if (f == "-z" || f == "-moveZ") request.axes[2] = true;
        else if (op != Operation::Move && (f == "-cp" || f == "-centerPivot")) request.pivot = Pivot::Center;
        else if (op != Operation::Move && (f == "-ocp" || f == "-objectCenterPivot")) request.pivot = Pivot::ObjectCenter;
        else if (op != Operation::Move && (f == "-p" || f == "-pivot")) {
            for (int a = 0; a < 3; ++a)
                if (++k >= all.size() || !argToDouble(all[k], request.given[a])) return false;
            request.given = MPoint(uiDistanceIn(request.given.x), uiDistanceIn(request.given.y),
                                   uiDistanceIn(request.given.z));
            request.pivot = Pivot::Given;
        } else {
            return false;
        }
    }
    const size_t chosen = size_t(request.axes[0]) + request.axes[1] + request.axes[2];
    return request.values.size() == 3 || (chosen > 0 && request.values.size() == chosen);
}

// The value of each axis (three given, or one per chosen axis); `unchanged` elsewhere.
MVector axisValues(const Request& request, double unchanged) {
    const bool any = request.axes[0] || request.axes[1] || request.axes[2];
    MVector v(unchanged, unchanged, unchanged);
    for (int a = 0, next = 0; a < 3; ++a) {
        if (any && !request.axes[a]) continue;
        v[a] = request.values[request.values.size() == 3 ? static_cast<size_t>(a) : static_cast<size_t>(next++)];
    }
    return v;
}

// The component items of the named objects, or of the selection when none are named; false
// when some object is no component a mover takes on.
bool resolve(const std::vector<std::string>& objects, std::vector<ShapeComponents>& out) {
    MSelectionList list;
    if (objects.empty()) {
        MGlobal::getActiveSelectionList(list);
    } else {
        for (const std::string& name : objects)
            if (!addComponentByName(list, name)) return false;
    }
    std::string why;
    return shapeComponents(list, out, why);
}

MMatrix translation(const MVector& v) {
    MMatrix m;
    for (int a = 0; a < 3; ++a) m.matrix[3][a] = v[a];
    return m;
}

// A command in front of the DAG layer's command of the same name.
class ComponentCommand : public GeometryCommand {
  public:
    ComponentCommand(const char* name, const CommandEntry* fallback)
        : m_name(name), m_fallback(fallback ? *fallback : CommandEntry()) {}

    MStatus undoIt() override { return m_replaced ? m_replaced->undoIt() : GeometryCommand::undoIt(); }
    MStatus redoIt() override { return m_replaced ? m_replaced->redoIt() : GeometryCommand::redoIt(); }
    bool isUndoable() const override { return m_replaced ? m_replaced->isUndoable() : true; }

  protected:
    MStatus handOver(const MArgList& args) {
        if (!m_fallback.creator) return error(m_name + ": Cannot edit these objects.");
        m_replaced.reset(static_cast<MPxCommand*>(m_fallback.creator()));
        m_replaced->setHostSyntax(m_fallback.syntaxCreator ? m_fallback.syntaxCreator() : MSyntax(),
                                  bool(m_fallback.syntaxCreator));
        return m_replaced->doIt(args);
    }
    const std::string& name() const { return m_name; }

  private:
    std::string m_name;
    CommandEntry m_fallback;
    std::unique_ptr<MPxCommand> m_replaced;
};

// move / rotate / scale of components. Moves are relative (-r) or absolute (the chosen axes
// of every point set to the values); rotations and scales turn and stretch the points about
// the pivot (the object's rotate or scale pivot, -p, the centre of all the points -cp or of
// each object's -ocp) and, as components keep no rotation or scale of their own, are
// relative either way. -os works in each shape's object space, -ws (the default) in the
// world's.
class ComponentTransformCommand : public ComponentCommand {
  public:
    ComponentTransformCommand(Operation op, const char* name, const CommandEntry* fallback)
        : ComponentCommand(name, fallback), m_op(op) {}

    MStatus doIt(const MArgList& args) override {
        Request request;
        std::vector<ShapeComponents> targets;
        if (!readRequest(args, m_op, request) || !resolve(request.objects, targets)) return handOver(args);
        for (ShapeComponents& target : targets)
            target.space = request.objectSpace ? MMatrix() : dagPathFor(target.path).inclusiveMatrix();
        const MPoint center = request.pivot == Pivot::Center ? worldCenter(targets) : MPoint();
        for (const ShapeComponents& target : targets) {
            std::string why;
            if (!componentMoverFor(*target.shape)->change(m_edit, target, change(request, target, center), why))
                return fail(name() + ": " + why);
        }
        return MS::kSuccess;
    }

  private:
    PointChange change(const Request& request, const ShapeComponents& target, const MPoint& center) const {
        PointChange c;
        if (m_op == Operation::Move) {
            const MVector v = dagcmd::distances(axisValues(request, 0.0));
            if (request.relative) {
                c.matrix = translation(v);
            } else {
                c.absolute = true;
                const bool any = request.axes[0] || request.axes[1] || request.axes[2];
                for (int a = 0; a < 3; ++a) c.axes[a] = !any || request.axes[a];
                c.to = MPoint(v);
            }
            return c;
        }
        MMatrix by;
        if (m_op == Operation::Rotate) {
            by = MEulerRotation(dagcmd::angles(axisValues(request, 0.0))).asMatrix();
        } else {
            const MVector s = axisValues(request, 1.0);
            for (int a = 0; a < 3; ++a) by.matrix[a][a] = s[a];
        }
        const MVector p(pivot(request, target, center));
        c.matrix = translation(-p) * by * translation(p);
        return c;
    }

    // The pivot in the target's command space.
    MPoint pivot(const Request& request, const ShapeComponents& target, const MPoint& center) const {
        const MMatrix fromWorld = request.objectSpace ? dagPathFor(target.path).inclusiveMatrix().inverse() : MMatrix();
        switch (request.pivot) {
            case Pivot::Given: return request.given * fromWorld;
            case Pivot::Center: return center * fromWorld;
            case Pivot::ObjectCenter: return boxOf(target, dagPathFor(target.path).inclusiveMatrix()).center() * fromWorld;
            case Pivot::Object: break;
        }
        return objectPivot(target) * target.space;
    }

    // The rotate or scale pivot of the transform above the shape, in shape space.
    MPoint objectPivot(const ShapeComponents& target) const {
        if (target.path.size() < 2) return MPoint();
        Node& transform = *target.path[target.path.size() - 2];
        const MObject& attribute = m_op == Operation::Rotate ? TransformAttributes::rotatePivot : TransformAttributes::scalePivot;
        MPoint p;
        for (unsigned int a = 0; a < 3; ++a) p[a] = makePlug(transform, PlugPath(sharedAs<Attribute>(attribute))).child(a).asDouble();
        return p;
    }

    static MBoundingBox boxOf(const ShapeComponents& target, const MMatrix& toSpace) {
        MBoundingBox box;
        for (const MPoint& p : componentMoverFor(*target.shape)->points(target)) box.expand(p * toSpace);
        return box;
    }

    static MPoint worldCenter(const std::vector<ShapeComponents>& targets) {
        MBoundingBox box;
        for (const ShapeComponents& target : targets) {
            const MBoundingBox one = boxOf(target, dagPathFor(target.path).inclusiveMatrix());
            box.expand(one.min());
            box.expand(one.max());
        }
        return box.center();
    }

    Operation m_op;
};

// delete of components: a mesh loses the named faces and vertices (through a
// deleteComponent node when it has history), a plug-in shape deletes its own
// (deleteComponents, and undeleteComponents with the undo info it filled for undo). The
// deleted components leave the selection.
class ComponentDeleteCommand : public ComponentCommand {
  public:
    explicit ComponentDeleteCommand(const CommandEntry* fallback) : ComponentCommand("delete", fallback) {}

    MStatus doIt(const MArgList& args) override {
        std::vector<std::string> objects;
        for (const MArgList::Arg& arg : args.args()) {
            if (isFlagWord(arg)) return handOver(args);
            objects.push_back(argToString(arg));
        }
        std::vector<ShapeComponents> targets;
        if (!resolve(objects, targets)) {
            // Components among whole objects would otherwise have their objects deleted.
            MSelectionList named;
            for (const std::string& name : objects)
                if (addComponentByName(named, name)) return error("delete: cannot delete components and objects together.");
            return handOver(args);
        }
        for (const ShapeComponents& target : targets) {
            std::string why;
            if (isMeshShape(*target.shape) ? !deleteMeshComponents(m_edit, target, why) : !deleteFrom(target, why))
                return fail("delete: " + why);
        }
        deselect(targets);
        return MS::kSuccess;
    }

  private:
    bool deleteFrom(const ShapeComponents& target, std::string&) {
        auto undoInfo = std::make_shared<MDoubleArray>();
        const NodePtr node = target.shape;
        const MObjectArray components = target.components;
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
        return true;
    }

    // The selection without the components of the shapes the command changed.
    void deselect(const std::vector<ShapeComponents>& targets) {
        MSelectionList active, kept;
        MGlobal::getActiveSelectionList(active);
        for (const MSelectionList::Item& item : active.items()) {
            const bool changed = componentOf(item.component) &&
                                 std::any_of(targets.begin(), targets.end(), [&](const ShapeComponents& t) {
                                     return t.shape.get() == nodeOf(item.node);
                                 });
            if (!changed) kept.append(item, false);
        }
        if (kept.length() != active.length()) m_edit.select(kept);
    }
};

// Puts a command made by `make` in front of the command already registered under `name`.
template <typename Make>
void putInFront(const char* name, Make make) {
    const CommandEntry* existing = CommandTable::instance().find(name);
    auto fallback = std::make_shared<CommandEntry>(existing ? *existing : CommandEntry());
    if (existing) CommandTable::instance().remove(name);
    CommandEntry entry;
    entry.name = name;
    entry.creator = [fallback, make] { return static_cast<void*>(static_cast<MPxCommand*>(make(fallback.get()))); };
    CommandTable::instance().add(std::move(entry));
}

}  // namespace

void registerComponentCommands() {
    const std::pair<Operation, const char*> transforms[] = {
        {Operation::Move, "move"}, {Operation::Rotate, "rotate"}, {Operation::Scale, "scale"}};
    for (const auto& [op, name] : transforms)
        putInFront(name, [op = op, name = name](const CommandEntry* f) { return new ComponentTransformCommand(op, name, f); });
    putInFront("delete", [](const CommandEntry* f) { return new ComponentDeleteCommand(f); });
}

}  // namespace kthost
