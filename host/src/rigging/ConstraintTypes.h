// The constraint node types, with the package's names: the abstract constraint (a kind of
// transform), and pointConstraint, orientConstraint, parentConstraint and aimConstraint.
//
//   target[i]   targetTranslate, targetRotate, targetScale, targetRotatePivot,
//               targetRotateTranslate, targetRotateOrder, targetJointOrient,
//               targetScaleCompensate, targetInverseScale, targetParentMatrix,
//               targetWeight, targetOffsetTranslate, targetOffsetRotate
//               (each type has the children it reads)
//   constrained constraintParentInverseMatrix, constraintRotatePivot,
//               constraintRotateTranslate, constraintRotateOrder, constraintJointOrient,
//               constraintTranslate (the aim constraint's input)
//   outputs     constraintTranslate (point, parent), constraintRotate (orient, parent, aim)
//   settings    offset, restTranslate, restRotate, interpType, aimVector, upVector,
//               worldUpVector, worldUpType, worldUpMatrix
//
// Each node computes its outputs from these inputs alone, through the graph, so whatever
// drives a target moves the constrained object.
#pragma once

#include "dg/Graph.h"

#include <maya/MObject.h>

#include <set>
#include <string>

namespace kthost {

enum class ConstraintKind { Point, Orient, Parent, Aim };

/// One constraint type and its attributes (null where the type has none).
struct ConstraintSchema {
    ConstraintKind kind = ConstraintKind::Point;
    const char* typeName = "";
    MFn::Type apiType = MFn::kConstraint;
    const char* fourCC = "";

    MObject target, targetTranslate, targetRotate, targetScale, targetRotatePivot,
        targetRotateTranslate, targetRotateOrder, targetJointOrient, targetScaleCompensate,
        targetInverseScale, targetParentMatrix, targetWeight, targetOffsetTranslate,
        targetOffsetRotate;
    MObject constraintParentInverseMatrix, constraintRotatePivot, constraintRotateTranslate,
        constraintRotateOrder, constraintJointOrient, constraintTranslate, constraintRotate;
    MObject offset, restTranslate, restRotate, interpType;
    MObject aimVector, upVector, worldUpVector, worldUpType, worldUpMatrix;

    /// The type drives the constrained translate; rotate.
    bool drivesTranslate() const { return kind == ConstraintKind::Point || kind == ConstraintKind::Parent; }
    bool drivesRotate() const { return kind != ConstraintKind::Point; }
};

/// The aim constraint's worldUpType values.
enum class WorldUpType { Scene = 0, Object = 1, ObjectRotation = 2, Vector = 3, None = 4 };

/// Registers the types (idempotent).
void registerConstraintTypes();

/// Deletion rule: a constraint goes with the last of its targets.
bool doomConstraintsWithoutTargets(std::set<Node*>& doomed);

/// The schema of a constraint type by name, or of a node's type; null for other types.
const ConstraintSchema* constraintSchema(const std::string& typeName);
const ConstraintSchema* constraintSchemaOf(const Node& node);

}  // namespace kthost
