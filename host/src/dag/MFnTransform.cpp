#include <maya/MFnIkJoint.h>
#include <maya/MFnTransform.h>

#include "dag/DagEdit.h"
#include "dag/DagPathAccess.h"
#include "dag/TransformAccess.h"
#include "dg/PlugAccess.h"
#include "foundation/Status.h"

using namespace kthost;

namespace {

Node* transformOf(const MObject& object) {
    Node* n = nodeOf(object);
    return n && n->alive() && isTransformNode(*n) ? n : nullptr;
}

Node* jointOf(const MObject& object) {
    Node* n = transformOf(object);
    return n && n->type().isA("joint") ? n : nullptr;
}

bool validSpace(MSpace::Space space) {
    return space >= MSpace::kTransform && space <= MSpace::kWorld;
}

MQuaternion parentRotation(const MDagPath& path) {
    return rotationOf(path.exclusiveMatrix());
}

// Every component write has one shape: read the node's values, change them, write back what
// changed. kInvalidParameter when the set is on no transform (or joint); a change that
// fails writes nothing.
template <typename Change>
MStatus edit(Node* node, Change change) {
    if (!node) return MS::kInvalidParameter;
    TransformValues v = readTransform(*node);
    if (MStatus s = change(v); !s) return s;
    std::string error;
    return writeTransform(*node, v, error) ? MS::kSuccess : MS::kFailure;
}

// And every read: the values, or kInvalidParameter.
template <typename Read>
MStatus inspect(Node* node, Read read) {
    return node ? read(readTransform(*node)) : MStatus(MS::kInvalidParameter);
}

MObject createNodeOfType(const char* type, const MObject& parentObject, MStatus* status) {
    Node* parent = nullptr;
    if (!parentObject.isNull()) {
        parent = nodeOf(parentObject);
        if (!parent || !isDagNode(*parent) || !parent->alive() || isShapeNode(*parent)) {
            setStatus(status, MS::kInvalidParameter);
            return MObject();
        }
    }
    std::string error;
    NodePtr node = createDagNode(*NodeTypeRegistry::instance().find(type), "", parent, error);
    setStatus(status, node ? MS::kSuccess : MS::kFailure);
    return node ? MObject(node) : MObject();
}

}  // namespace

MFnTransform::MFnTransform(const MObject& object, MStatus* status) {
    attach(object, status);
}

MFnTransform::MFnTransform(const MDagPath& path, MStatus* status) {
    setStatus(status, setObject(path));
}

MObject MFnTransform::create(const MObject& parent, MStatus* status) {
    MObject node = createNodeOfType("transform", parent, status);
    setObject(node);
    return node;
}

MTransformationMatrix MFnTransform::transformation(MStatus* status) const {
    MTransformationMatrix out;
    setStatus(status, inspect(transformOf(m_object), [&](const TransformValues& v) {
               out = v.xform;
               return MS::kSuccess;
           }));
    return out;
}

MStatus MFnTransform::set(const MTransformationMatrix& transform) {
    return edit(transformOf(m_object), [&](TransformValues& v) {
        v.xform = transform;
        return MS::kSuccess;
    });
}

MVector MFnTransform::getTranslation(MSpace::Space space, MStatus* status) const {
    MVector out;
    setStatus(status, inspect(transformOf(m_object), [&](const TransformValues& v) {
               if (!validSpace(space)) return MStatus(MS::kInvalidParameter);
               if (space != MSpace::kWorld) {
                   MStatus s;
                   out = v.xform.getTranslation(space, &s);
                   return s;
               }
               out = MPoint(v.xform.getTranslation(MSpace::kTransform)) *
                     workingPath(nullptr).exclusiveMatrix();
               return MStatus(MS::kSuccess);
           }));
    return out;
}

MStatus MFnTransform::setTranslation(const MVector& vector, MSpace::Space space) {
    return edit(transformOf(m_object), [&](TransformValues& v) {
        if (!validSpace(space)) return MStatus(MS::kInvalidParameter);
        if (space != MSpace::kWorld) return v.xform.setTranslation(vector, space);
        const MPoint local = MPoint(vector) * workingPath(nullptr).exclusiveMatrixInverse();
        return v.xform.setTranslation(MVector(local), MSpace::kTransform);
    });
}

MStatus MFnTransform::translateBy(const MVector& vector, MSpace::Space space) {
    return edit(transformOf(m_object), [&](TransformValues& v) {
        if (!validSpace(space)) return MStatus(MS::kInvalidParameter);
        if (space != MSpace::kWorld) return v.xform.addTranslation(vector, space);
        const MMatrix toParent = linearPart(workingPath(nullptr).exclusiveMatrixInverse());
        return v.xform.addTranslation(vector * toParent, MSpace::kTransform);
    });
}

MStatus MFnTransform::getScale(double scale[3]) const {
    return inspect(transformOf(m_object), [&](const TransformValues& v) {
        return v.xform.getScale(scale, MSpace::kTransform);
    });
}

MStatus MFnTransform::setScale(const double scale[3]) {
    return edit(transformOf(m_object),
                [&](TransformValues& v) { return v.xform.setScale(scale, MSpace::kTransform); });
}

MStatus MFnTransform::scaleBy(const double scale[3]) {
    return edit(transformOf(m_object),
                [&](TransformValues& v) { return v.xform.addScale(scale, MSpace::kTransform); });
}

MStatus MFnTransform::getShear(double shear[3]) const {
    return inspect(transformOf(m_object), [&](const TransformValues& v) {
        return v.xform.getShear(shear, MSpace::kTransform);
    });
}

MStatus MFnTransform::setShear(const double shear[3]) {
    return edit(transformOf(m_object),
                [&](TransformValues& v) { return v.xform.setShear(shear, MSpace::kTransform); });
}

MStatus MFnTransform::shearBy(const double shear[3]) {
    return edit(transformOf(m_object),
                [&](TransformValues& v) { return v.xform.addShear(shear, MSpace::kTransform); });
}

MStatus MFnTransform::getRotation(MQuaternion& quaternion, MSpace::Space space) const {
    return inspect(transformOf(m_object), [&](const TransformValues& v) {
        if (!validSpace(space)) return MStatus(MS::kInvalidParameter);
        quaternion = space == MSpace::kWorld ? orientation(v) * parentRotation(workingPath(nullptr))
                                             : v.xform.rotation();
        return MStatus(MS::kSuccess);
    });
}

MStatus MFnTransform::setRotation(const MQuaternion& quaternion, MSpace::Space space) {
    return edit(transformOf(m_object), [&](TransformValues& v) {
        if (!validSpace(space)) return MStatus(MS::kInvalidParameter);
        if (space == MSpace::kWorld)
            setOrientation(v, quaternion * parentRotation(workingPath(nullptr)).inverse());
        else
            v.xform.rotateTo(quaternion);
        return MStatus(MS::kSuccess);
    });
}

MStatus MFnTransform::rotateBy(const MQuaternion& quaternion, MSpace::Space space) {
    return edit(transformOf(m_object), [&](TransformValues& v) {
        if (!validSpace(space)) return MStatus(MS::kInvalidParameter);
        if (space != MSpace::kWorld) {
            MStatus s;
            v.xform.rotateBy(quaternion, space, &s);
            return s;
        }
        // About the world's axes: the turn conjugated by the parent's rotation.
        const MQuaternion p = parentRotation(workingPath(nullptr));
        setOrientation(v, orientation(v) * p * quaternion * p.inverse());
        return MStatus(MS::kSuccess);
    });
}

MStatus MFnTransform::getRotation(MEulerRotation& rotation, MSpace::Space space) const {
    return inspect(transformOf(m_object), [&](const TransformValues& v) {
        if (!validSpace(space)) return MStatus(MS::kInvalidParameter);
        rotation = v.xform.eulerRotation();
        if (space == MSpace::kWorld)
            rotation = orientation(v) * parentRotation(workingPath(nullptr));
        return MStatus(MS::kSuccess);
    });
}

MStatus MFnTransform::setRotation(const MEulerRotation& rotation, MSpace::Space space) {
    if (space == MSpace::kWorld) return setRotation(rotation.asQuaternion(), space);
    return edit(transformOf(m_object), [&](TransformValues& v) {
        if (!validSpace(space)) return MStatus(MS::kInvalidParameter);
        v.xform.rotateTo(rotation);
        return MStatus(MS::kSuccess);
    });
}

MStatus MFnTransform::rotateBy(const MEulerRotation& rotation, MSpace::Space space) {
    return rotateBy(rotation.asQuaternion(), space);
}

MStatus MFnTransform::getRotation(double rotation[3],
                                  MTransformationMatrix::RotationOrder& order) const {
    return inspect(transformOf(m_object), [&](const TransformValues& v) {
        return v.xform.getRotation(rotation, order, MSpace::kTransform);
    });
}

MStatus MFnTransform::setRotation(const double rotation[3],
                                  MTransformationMatrix::RotationOrder order) {
    return edit(transformOf(m_object), [&](TransformValues& v) {
        return v.xform.setRotation(rotation, order, MSpace::kTransform);
    });
}

MTransformationMatrix::RotationOrder MFnTransform::rotationOrder(MStatus* status) const {
    MTransformationMatrix::RotationOrder order = MTransformationMatrix::kInvalid;
    setStatus(status, inspect(transformOf(m_object), [&](const TransformValues& v) {
               order = v.xform.rotationOrder();
               return MS::kSuccess;
           }));
    return order;
}

MStatus MFnTransform::setRotationOrder(MTransformationMatrix::RotationOrder order, bool reorder) {
    if (order <= MTransformationMatrix::kInvalid || order >= MTransformationMatrix::kLast)
        return MS::kInvalidParameter;
    return edit(transformOf(m_object), [&](TransformValues& v) {
        if (reorder) return v.xform.reorderRotation(order);
        const MEulerRotation e = v.xform.eulerRotation();
        v.xform.rotateTo(
            MEulerRotation(e.x, e.y, e.z, static_cast<MEulerRotation::RotationOrder>(order - 1)));
        return MStatus(MS::kSuccess);
    });
}

MQuaternion MFnTransform::rotateOrientation(MSpace::Space space, MStatus* status) const {
    MQuaternion out;
    setStatus(status, inspect(transformOf(m_object), [&](const TransformValues& v) {
               out = v.xform.rotationOrientation();
               return validSpace(space) ? MS::kSuccess : MS::kInvalidParameter;
           }));
    return out;
}

MStatus MFnTransform::setRotateOrientation(const MQuaternion& quaternion, MSpace::Space space,
                                           bool balance) {
    return edit(transformOf(m_object), [&](TransformValues& v) {
        if (!validSpace(space)) return MStatus(MS::kInvalidParameter);
        const MQuaternion kept = orientation(v);
        v.xform.setRotationOrientation(quaternion);
        if (balance) setOrientation(v, kept);
        return MStatus(MS::kSuccess);
    });
}

MPoint MFnTransform::rotatePivot(MSpace::Space space, MStatus* status) const {
    MPoint out;
    setStatus(status, inspect(transformOf(m_object), [&](const TransformValues& v) {
               if (!validSpace(space)) return MStatus(MS::kInvalidParameter);
               MStatus s;
               if (space != MSpace::kWorld) {
                   out = v.xform.rotatePivot(space, &s);
                   return s;
               }
               out = v.xform.rotatePivot(MSpace::kPostTransform) *
                     workingPath(nullptr).exclusiveMatrix();
               return MStatus(MS::kSuccess);
           }));
    return out;
}

MStatus MFnTransform::setRotatePivot(const MPoint& point, MSpace::Space space, bool balance) {
    return edit(transformOf(m_object), [&](TransformValues& v) {
        if (!validSpace(space)) return MStatus(MS::kInvalidParameter);
        if (space != MSpace::kWorld) return v.xform.setRotatePivot(point, space, balance);
        return v.xform.setRotatePivot(point * workingPath(nullptr).exclusiveMatrixInverse(),
                                      MSpace::kPostTransform, balance);
    });
}

MVector MFnTransform::rotatePivotTranslation(MSpace::Space space, MStatus* status) const {
    MVector out;
    setStatus(status, inspect(transformOf(m_object), [&](const TransformValues& v) {
               MStatus s;
               out = v.xform.rotatePivotTranslation(space, &s);
               return s;
           }));
    return out;
}

MStatus MFnTransform::setRotatePivotTranslation(const MVector& vector, MSpace::Space space) {
    return edit(transformOf(m_object), [&](TransformValues& v) {
        return v.xform.setRotatePivotTranslation(vector, space);
    });
}

MPoint MFnTransform::scalePivot(MSpace::Space space, MStatus* status) const {
    MPoint out;
    setStatus(status, inspect(transformOf(m_object), [&](const TransformValues& v) {
               if (!validSpace(space)) return MStatus(MS::kInvalidParameter);
               MStatus s;
               if (space != MSpace::kWorld) {
                   out = v.xform.scalePivot(space, &s);
                   return s;
               }
               out = v.xform.scalePivot(MSpace::kPostTransform) *
                     workingPath(nullptr).exclusiveMatrix();
               return MStatus(MS::kSuccess);
           }));
    return out;
}

MStatus MFnTransform::setScalePivot(const MPoint& point, MSpace::Space space, bool balance) {
    return edit(transformOf(m_object), [&](TransformValues& v) {
        if (!validSpace(space)) return MStatus(MS::kInvalidParameter);
        if (space != MSpace::kWorld) return v.xform.setScalePivot(point, space, balance);
        return v.xform.setScalePivot(point * workingPath(nullptr).exclusiveMatrixInverse(),
                                     MSpace::kPostTransform, balance);
    });
}

MVector MFnTransform::scalePivotTranslation(MSpace::Space space, MStatus* status) const {
    MVector out;
    setStatus(status, inspect(transformOf(m_object), [&](const TransformValues& v) {
               MStatus s;
               out = v.xform.scalePivotTranslation(space, &s);
               return s;
           }));
    return out;
}

MStatus MFnTransform::setScalePivotTranslation(const MVector& vector, MSpace::Space space) {
    return edit(transformOf(m_object), [&](TransformValues& v) {
        return v.xform.setScalePivotTranslation(vector, space);
    });
}

// ---------------------------------------------------------------------------------------
// Joints

MFnIkJoint::MFnIkJoint(const MObject& object, MStatus* status) {
    attach(object, status);
}

MFnIkJoint::MFnIkJoint(const MDagPath& path, MStatus* status) {
    setStatus(status, setObject(path));
}

MObject MFnIkJoint::create(const MObject& parent, MStatus* status) {
    MObject node = createNodeOfType("joint", parent, status);
    setObject(node);
    return node;
}

MStatus MFnIkJoint::getOrientation(MQuaternion& orientation) const {
    return inspect(jointOf(m_object), [&](const TransformValues& v) {
        orientation = v.jointOrient.asQuaternion();
        return MS::kSuccess;
    });
}

MStatus MFnIkJoint::setOrientation(const MQuaternion& orientation) {
    return edit(jointOf(m_object), [&](TransformValues& v) {
        MEulerRotation e;
        e = orientation;
        v.jointOrient = e.closestSolution(v.jointOrient);
        return MS::kSuccess;
    });
}

MStatus MFnIkJoint::getOrientation(MEulerRotation& orientation) const {
    return inspect(jointOf(m_object), [&](const TransformValues& v) {
        orientation = v.jointOrient;
        return MS::kSuccess;
    });
}

MStatus MFnIkJoint::setOrientation(const MEulerRotation& orientation) {
    return edit(jointOf(m_object), [&](TransformValues& v) {
        v.jointOrient = orientation.reorder(MEulerRotation::kXYZ);
        return MS::kSuccess;
    });
}

MStatus MFnIkJoint::getScaleOrientation(MQuaternion& orientation) const {
    return inspect(jointOf(m_object), [&](const TransformValues& v) {
        orientation = v.xform.rotationOrientation();
        return MS::kSuccess;
    });
}

MStatus MFnIkJoint::setScaleOrientation(const MQuaternion& orientation) {
    return edit(jointOf(m_object), [&](TransformValues& v) {
        v.xform.setRotationOrientation(orientation);
        return MS::kSuccess;
    });
}

MStatus MFnIkJoint::getSegmentScale(double scale[3]) const {
    return inspect(jointOf(m_object), [&](const TransformValues& v) {
        return v.xform.getScale(scale, MSpace::kTransform);
    });
}

MStatus MFnIkJoint::setSegmentScale(const double scale[3]) {
    return edit(jointOf(m_object),
                [&](TransformValues& v) { return v.xform.setScale(scale, MSpace::kTransform); });
}
