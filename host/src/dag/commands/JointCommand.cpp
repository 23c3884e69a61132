// joint: creates a joint under the selected joint, edits joints (position, joint orient,
// radius, orienting an axis at the child joint with -orientJoint and -secondaryAxisOrient,
// zeroing the scale orientation, down the chain with -children) and queries them.
#include "dag/commands/DagCommands.h"

#include "dag/DagPathAccess.h"
#include "dag/DagTypes.h"
#include "dag/TransformAccess.h"
#include "dag/commands/TransformEditing.h"
#include "dg/PlugAccess.h"

#include <maya/MDoubleArray.h>
#include <maya/MPoint.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace kthost {

using namespace dagcmd;

namespace {

using J = JointAttributes;

bool isJoint(const Node& node) {
    return node.type().isA("joint");
}

MVector flagVector(const MArgDatabase& args, const char* flag) {
    return MVector(args.flagArgumentDouble(flag, 0), args.flagArgumentDouble(flag, 1),
                   args.flagArgumentDouble(flag, 2));
}

// The axis order of -orientJoint: "xyz" aims x and turns y towards the secondary axis.
bool axisOrder(const std::string& text, int axes[3]) {
    if (text.size() != 3) return false;
    for (int i = 0; i < 3; ++i) {
        if (text[i] < 'x' || text[i] > 'z') return false;
        axes[i] = text[i] - 'x';
    }
    return axes[0] != axes[1] && axes[1] != axes[2] && axes[0] != axes[2];
}

// "yup" → +y, "zdown" → -z; "none" → zero.
bool secondaryAxis(const std::string& text, MVector& out) {
    if (text == "none") {
        out = MVector();
        return true;
    }
    if (text.size() < 3 || text[0] < 'x' || text[0] > 'z') return false;
    const std::string sense = text.substr(1);
    if (sense != "up" && sense != "down") return false;
    out = MVector();
    out[text[0] - 'x'] = sense == "up" ? 1.0 : -1.0;
    return true;
}

// The world rotation whose first axis points along `aim` and whose second lies towards
// `up` (any perpendicular when up is zero or along the aim), right-handed.
MMatrix axisFrame(const int axes[3], const MVector& aim, const MVector& up) {
    MVector rows[3];
    rows[axes[0]] = aim.normal();
    MVector second = up - rows[axes[0]] * (up * rows[axes[0]]);
    if (second.length() < 1e-9) {
        // Any axis not along the aim will do; take the world axis least along it.
        MVector pick(1, 0, 0);
        for (int i = 0; i < 3; ++i) {
            MVector a;
            a[i] = 1.0;
            if (std::fabs(a * rows[axes[0]]) < std::fabs(pick * rows[axes[0]])) pick = a;
        }
        second = pick - rows[axes[0]] * (pick * rows[axes[0]]);
    }
    rows[axes[1]] = second.normal();
    const int third = axes[2];
    rows[third] = rows[(third + 1) % 3] ^ rows[(third + 2) % 3];
    MMatrix m;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m[r][c] = rows[r][c];
    return m;
}

MPoint originOf(const MMatrix& m) {
    return MPoint(m[3][0], m[3][1], m[3][2]);
}

class JointCommand : public DagCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.addFlag("-n", "-name", MSyntax::kString);
        s.addFlag("-p", "-position", MSyntax::kDouble, MSyntax::kDouble, MSyntax::kDouble);
        s.addFlag("-o", "-orientation", MSyntax::kDouble, MSyntax::kDouble, MSyntax::kDouble);
        s.addFlag("-a", "-absolute");
        s.addFlag("-r", "-relative");
        s.addFlag("-rad", "-radius", MSyntax::kDouble);
        s.addFlag("-oj", "-orientJoint", MSyntax::kString);
        s.addFlag("-sao", "-secondaryAxisOrient", MSyntax::kString);
        s.addFlag("-zso", "-zeroScaleOrient");
        s.addFlag("-ch", "-children");
        s.setObjectType(MSyntax::kSelectionList);
        s.useSelectionAsDefault(true);
        s.enableQuery(true);
        s.enableEdit(true);
        return s;
    }

    bool isUndoable() const override { return !m_query; }

    MStatus run(const MArgDatabase& args) override {
        if (args.isFlagSet("-r") && args.isFlagSet("-a"))
            return error("joint: -relative and -absolute cannot be used together");
        m_query = args.isQuery();
        if (!m_query && !args.isEdit()) return create(args);
        std::vector<DagTarget> joints;
        std::string why;
        if (!namedDagTargets(args, joints, why))
            return why.empty() ? MS::kFailure : error("joint: " + why);
        if (joints.empty()) return error("joint: No joint was named or selected.");
        for (const DagTarget& j : joints)
            if (!isJoint(*j.node)) return error("joint: '" + j.node->name() + "' is not a joint");
        return m_query ? query(args, joints.front()) : edit(args, joints);
    }

  private:
    // ---- creation

    MStatus create(const MArgDatabase& args) {
        if (args.isFlagSet("-oj") || args.isFlagSet("-sao") || args.isFlagSet("-zso") ||
            args.isFlagSet("-ch"))
            return error("joint: -orientJoint, -secondaryAxisOrient, -zeroScaleOrient and "
                         "-children are edit flags");
        MString name("joint#");
        args.getFlagArgument("-n", 0, name);
        if (!Graph::isValidName(name.str()))
            return error("joint: '" + name.str() + "' is not a valid node name");
        Node* parent = selectedJoint();
        std::string why;
        NodePtr joint = m_edit.createNode(*NodeTypeRegistry::instance().find("joint"), name.str(),
                                          parent, why);
        if (!joint) return fail("joint: " + why);
        if (parent) m_edit.connect(*parent, TransformAttributes::scale, *joint, J::inverseScale, why);
        TransformValues values = readTransform(*joint);
        if (args.isFlagSet("-p")) {
            MPoint p(distances(flagVector(args, "-p")));
            if (!args.isFlagSet("-r") && parent) p = p * worldMatrixOf(*parent).inverse();
            values.xform.setTranslation(MVector(p), MSpace::kTransform);
        }
        if (args.isFlagSet("-o")) values.jointOrient = MEulerRotation(angles(flagVector(args, "-o")));
        if (!m_edit.setTransform(*joint, values, why)) return fail("joint: " + why);
        if (args.isFlagSet("-rad") && !setRadius(*joint, args.flagArgumentDouble("-rad", 0), why))
            return fail("joint: " + why);
        MSelectionList selection;
        selection.add(MString(joint->name()));
        m_edit.select(selection);
        setResult(MString(joint->name()));
        return MS::kSuccess;
    }

    static Node* selectedJoint() {
        MSelectionList selection;
        MGlobal::getActiveSelectionList(selection);
        if (selection.isEmpty()) return nullptr;
        Node* last = nodeOf(selection.items().back().node);
        return last && isJoint(*last) ? last : nullptr;
    }

    bool setRadius(Node& joint, double radius, std::string& why) {
        if (!(radius > 0.0)) {
            why = "the radius must be greater than zero";
            return false;
        }
        return m_edit.setValue(joint, J::radius, distanceIn(radius), why);
    }

    // ---- editing

    MStatus edit(const MArgDatabase& args, const std::vector<DagTarget>& joints) {
        std::string why;
        int axes[3] = {0, 1, 2};
        MVector up(0.0, 1.0, 0.0);
        bool aimAxes = false;
        if (args.isFlagSet("-oj")) {
            const std::string order = args.flagArgumentString("-oj", 0).str();
            aimAxes = order != "none";
            if (aimAxes && !axisOrder(order, axes))
                return error("joint: '" + order + "' is not an axis order (xyz, yzx, zxy, xzy, yxz, zyx or none)");
        }
        if (args.isFlagSet("-sao")) {
            const std::string text = args.flagArgumentString("-sao", 0).str();
            if (!secondaryAxis(text, up))
                return error("joint: '" + text + "' is not a secondary axis (xup, xdown, yup, ydown, zup, zdown or none)");
        }
        std::vector<DagTarget> chain = joints;
        if (args.isFlagSet("-ch"))
            for (const DagTarget& j : joints)
                for (Node* d : dagDescendants(*j.node))
                    if (isJoint(*d) && std::none_of(chain.begin(), chain.end(),
                                                    [&](const DagTarget& t) { return t.node.get() == d; }))
                        chain.push_back({Graph::instance().sharedNode(*d), firstPath(*d)});
        for (const DagTarget& j : chain) {
            TransformValues v = readTransform(*j.node);
            if (args.isFlagSet("-p")) {
                MPoint p(distances(flagVector(args, "-p")));
                if (!args.isFlagSet("-r")) p = p * parentWorld(j).inverse();
                v.xform.setTranslation(MVector(p), MSpace::kTransform);
            }
            if (args.isFlagSet("-o")) v.jointOrient = MEulerRotation(angles(flagVector(args, "-o")));
            if (args.isFlagSet("-zso")) v.xform.setRotationOrientation(MQuaternion());
            if (args.isFlagSet("-oj")) orient(v, j, axes, up, aimAxes);
            // Orienting a joint leaves its children where they are; moving or turning it
            // carries them along.
            const bool keepChildren = args.isFlagSet("-oj") || args.isFlagSet("-zso");
            if (keepChildren ? !setKeepingChildren(j, v, why) : !m_edit.setTransform(*j.node, v, why))
                return fail("joint: " + why);
            if (args.isFlagSet("-rad") && !setRadius(*j.node, args.flagArgumentDouble("-rad", 0), why))
                return fail("joint: " + why);
        }
        return MS::kSuccess;
    }

    // The joint's rotate goes to zero and its joint orient takes the whole orientation:
    // the aim axis at the first child joint, or the world's axes for "none". A joint
    // without a child joint takes its parent's orientation.
    void orient(TransformValues& v, const DagTarget& j, const int axes[3], const MVector& up,
                bool aimAxes) {
        const MMatrix parent = parentWorld(j);
        const MMatrix world = localMatrix(v) * parent;
        Node* child = nullptr;
        for (Node* c : dagChildren(*j.node))
            if (isJoint(*c)) {
                child = c;
                break;
            }
        MMatrix frame;  // world rotation wanted
        if (!aimAxes) {
            frame = MMatrix();
        } else if (child) {
            const MMatrix childWorld = localMatrix(readTransform(*child)) * world;
            const MVector aim = originOf(childWorld) - originOf(world);
            if (aim.length() < 1e-9) return;
            frame = axisFrame(axes, aim, up);
        } else {
            frame = linearPart(parent);
            frame = rotationOf(frame).asMatrix();
        }
        const MQuaternion local = rotationOf(frame) * rotationOf(parent).inverse();
        v.xform.rotateTo(MEulerRotation(0.0, 0.0, 0.0, v.xform.eulerRotation().order));
        v.jointOrient = MEulerRotation(0.0, 0.0, 0.0);
        v.jointOrient = v.xform.rotationOrientation().inverse() * local;
    }

    // Writes a joint's values; its children keep their world placement.
    bool setKeepingChildren(const DagTarget& j, const TransformValues& v, std::string& why) {
        std::map<Node*, MMatrix> childWorlds;
        const MMatrix before = worldMatrixOf(*j.node, instanceNumber(j.path));
        for (Node* c : dagChildren(*j.node))
            if (isTransformNode(*c)) childWorlds[c] = localMatrix(readTransform(*c)) * before;
        if (!m_edit.setTransform(*j.node, v, why)) return false;
        const MMatrix after = worldMatrixOf(*j.node, instanceNumber(j.path));
        for (const auto& [child, world] : childWorlds) {
            TransformValues cv = readTransform(*child);
            matchMatrix(cv, world * after.inverse());
            if (!m_edit.setTransform(*child, cv, why)) return false;
        }
        return true;
    }

    // ---- query

    MStatus query(const MArgDatabase& args, const DagTarget& j) {
        const TransformValues v = readTransform(*j.node);
        MDoubleArray out;
        if (args.isFlagSet("-p")) {
            const MVector p = args.isFlagSet("-r")
                                  ? v.xform.getTranslation(MSpace::kTransform)
                                  : MVector(originOf(worldMatrixOf(*j.node, instanceNumber(j.path))));
            for (int i = 0; i < 3; ++i) out.append(distanceOut(p[i]));
        } else if (args.isFlagSet("-o")) {
            const MVector o = v.jointOrient.asVector();
            for (int i = 0; i < 3; ++i) out.append(angleOut(o[i]));
        } else if (args.isFlagSet("-rad")) {
            Slot* s = Graph::instance().evaluate(*j.node, PlugPath(sharedAs<Attribute>(J::radius)));
            setResult(distanceOut(s ? s->value.asDouble() : 1.0));
            return MS::kSuccess;
        } else if (args.isFlagSet("-n")) {
            setResult(MString(j.node->name()));
            return MS::kSuccess;
        } else {
            return error("joint: query one of -position, -orientation, -radius or -name");
        }
        setResult(out);
        return MS::kSuccess;
    }

    bool m_query = false;
};

}  // namespace

void registerJointCommand() {
    addBuiltin<JointCommand>("joint");
}

}  // namespace kthost
