// makeIdentity: reset translate (with the pivot translations), rotate (with the rotate
// axis) and scale (with shear); with -apply the children keep their world placement, a
// locator's shape its place and size, and other shapes (meshes) take the transform into
// their points. Joints keep their translate, and an applied rotation
// moves into the joint orient.
#include "dag/commands/TransformEditing.h"

#include "dag/DagTypes.h"
#include "dag/TransformAccess.h"
#include "dg/PlugAccess.h"

#include <maya/MPoint.h>

#include <utility>
#include <vector>

namespace kthost {

using namespace dagcmd;

namespace {

class MakeIdentityCommand : public DagCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.addFlag("-a", "-apply", MSyntax::kBoolean);
        s.addFlag("-t", "-translate", MSyntax::kBoolean);
        s.addFlag("-r", "-rotate", MSyntax::kBoolean);
        s.addFlag("-s", "-scale", MSyntax::kBoolean);
        s.setObjectType(MSyntax::kSelectionList);
        s.useSelectionAsDefault(true);
        return s;
    }

    MStatus run(const MArgDatabase& args) override {
        MSelectionList list;
        if (!args.getObjects(list)) return MS::kFailure;
        std::vector<DagTarget> targets;
        std::string why;
        if (!transformTargets(list, targets, why)) return error("makeIdentity: " + why);
        const bool any = args.isFlagSet("-t") || args.isFlagSet("-r") || args.isFlagSet("-s");
        m_translate = any ? args.flagArgumentBool("-t", 0) : true;
        m_rotate = any ? args.flagArgumentBool("-r", 0) : true;
        m_scale = any ? args.flagArgumentBool("-s", 0) : true;
        const bool apply = args.isFlagSet("-a") && args.flagArgumentBool("-a", 0);
        for (const DagTarget& t : targets)
            if (!identity(*t.node, apply, why)) return fail("makeIdentity: " + why);
        return MS::kSuccess;
    }

  private:
    bool identity(Node& node, bool apply, std::string& why) {
        const TransformValues before = readTransform(node);
        TransformValues after = reset(before, apply);
        // Taken first: a child joint's matrix follows this node's scale through inverseScale.
        std::vector<std::pair<Node*, MMatrix>> children;
        for (Node* child : dagChildren(node))
            children.emplace_back(
                child, isTransformNode(*child) ? localMatrix(readTransform(*child)) : MMatrix());
        if (!m_edit.setTransform(node, after, why)) return false;
        if (!apply) return true;
        const MMatrix carried = localMatrix(before) * localMatrix(after).inverse();
        for (const auto& [child, local] : children)
            if (!carry(*child, local, carried, why)) return false;
        return true;
    }

    TransformValues reset(const TransformValues& v, bool apply) const {
        TransformValues out = v;
        MTransformationMatrix& x = out.xform;
        const MEulerRotation::RotationOrder order = x.eulerRotation().order;
        if (m_rotate) {
            if (apply && v.isJoint) {
                MEulerRotation jo;
                jo = orientation(v);
                out.jointOrient = jo.closestSolution(v.jointOrient);
            }
            x.setRotationOrientation(MQuaternion());
            x.rotateTo(MEulerRotation(0.0, 0.0, 0.0, order));
        }
        if (m_scale) {
            setScale(x, MVector(1.0, 1.0, 1.0));
            setShear(x, MVector());
        }
        if (m_translate && !v.isJoint) {
            // A full freeze leaves the pivots where they were in the parent's space.
            if (apply && m_rotate && m_scale) {
                const MPoint rp = v.xform.rotatePivot(MSpace::kPostTransform);
                const MPoint sp = v.xform.scalePivot(MSpace::kPostTransform);
                x.setRotatePivot(rp, MSpace::kTransform, false);
                x.setScalePivot(sp, MSpace::kTransform, false);
            }
            x.setTranslation(MVector(), MSpace::kTransform);
            x.setRotatePivotTranslation(MVector(), MSpace::kTransform);
            x.setScalePivotTranslation(MVector(), MSpace::kTransform);
        }
        return out;
    }

    // What the parent no longer does, its children (and a locator's shape) now do.
    bool carry(Node& child, const MMatrix& local, const MMatrix& carried, std::string& why) {
        if (isTransformNode(child)) {
            TransformValues v = readTransform(child);
            matchMatrix(v, local * carried);
            return m_edit.setTransform(child, v, why);
        }
        if (child.type().name != "locator") {
            for (const ShapeFreezer& freeze : shapeFreezers())
                if (!freeze(m_edit, child, carried, why)) return false;
            return true;
        }
        using L = LocatorAttributes;
        auto value = [&](const MObject& a) {
            Slot* s = Graph::instance().evaluate(child, PlugPath(sharedAs<Attribute>(a)));
            return s ? s->value.asDouble() : 0.0;
        };
        const MPoint p =
            MPoint(value(L::localPositionX), value(L::localPositionY), value(L::localPositionZ)) *
            carried;
        const MVector lengths = axisLengths(carried);
        const MObject* position[] = {&L::localPositionX, &L::localPositionY, &L::localPositionZ};
        const MObject* size[] = {&L::localScaleX, &L::localScaleY, &L::localScaleZ};
        for (int i = 0; i < 3; ++i)
            if (!m_edit.setValue(child, *position[i], p[i], why) ||
                !m_edit.setValue(child, *size[i], value(*size[i]) * lengths[i], why))
                return false;
        return true;
    }

    bool m_translate = true, m_rotate = true, m_scale = true;
};

}  // namespace

namespace {
std::vector<ShapeFreezer>& freezers() {
    static std::vector<ShapeFreezer> list;
    return list;
}
}  // namespace

void addShapeFreezer(ShapeFreezer freezer) { freezers().push_back(std::move(freezer)); }
const std::vector<ShapeFreezer>& shapeFreezers() { return freezers(); }

void registerMakeIdentityCommand() {
    addBuiltin<MakeIdentityCommand>("makeIdentity");
}

}  // namespace kthost
