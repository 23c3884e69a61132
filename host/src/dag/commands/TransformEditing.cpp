#include "dag/commands/TransformEditing.h"

#include "dag/TransformAccess.h"

namespace kthost::dagcmd {

bool transformTargets(const MSelectionList& list, std::vector<DagTarget>& out, std::string& why) {
    if (!dagTargets(list, out, why)) return false;
    for (const DagTarget& t : out)
        if (!isTransformNode(*t.node)) {
            why = "'" + t.node->name() + "' is not a transform";
            return false;
        }
    if (out.empty()) why = "Not enough objects or values.";
    return !out.empty();
}

MMatrix parentWorld(const DagTarget& t) {
    return parentMatrixOf(*t.node, instanceNumber(t.path));
}

MVector divided(const MVector& v, const MVector& by) {
    auto safe = [](double a, double b) { return b != 0.0 ? a / b : a; };
    return MVector(safe(v.x, by.x), safe(v.y, by.y), safe(v.z, by.z));
}

MVector times(const MVector& v, const MVector& by) {
    return MVector(v.x * by.x, v.y * by.y, v.z * by.z);
}

MVector scaleOf(const MTransformationMatrix& x) {
    double s[3];
    x.getScale(s, MSpace::kTransform);
    return MVector(s);
}

MVector shearOf(const MTransformationMatrix& x) {
    double s[3];
    x.getShear(s, MSpace::kTransform);
    return MVector(s);
}

void setScale(MTransformationMatrix& x, const MVector& v) {
    const double s[3] = {v.x, v.y, v.z};
    x.setScale(s, MSpace::kTransform);
}

void setShear(MTransformationMatrix& x, const MVector& v) {
    const double s[3] = {v.x, v.y, v.z};
    x.setShear(s, MSpace::kTransform);
}

MEulerRotation eulerIn(const MQuaternion& q, MEulerRotation::RotationOrder order) {
    MEulerRotation e(0.0, 0.0, 0.0, order);
    e = q;
    return e;
}

MVector distances(const MVector& ui) {
    return MVector(distanceIn(ui.x), distanceIn(ui.y), distanceIn(ui.z));
}

MVector angles(const MVector& ui) {
    return MVector(angleIn(ui.x), angleIn(ui.y), angleIn(ui.z));
}

}  // namespace kthost::dagcmd
