// The transformation a transform or joint node holds, read from the graph or from a data
// block during compute, and written back attribute by attribute; the world and parent
// matrices of a node's instance.
#pragma once

#include "dag/TransformValues.h"
#include "dg/Graph.h"

#include <maya/MMatrix.h>

#include <string>

class MDataBlock;

namespace kthost {

/// The values a transform or joint node holds, with connected attributes pulled, in
/// `context` (null: the normal context).
TransformValues readTransform(Node& node, EvalContext* context = nullptr);
/// The same inside compute, from the block of a transform (joint when `isJoint`).
TransformValues readTransform(MDataBlock& block, bool isJoint);

/// Writes the attributes whose values differ from the node's. Changes nothing and says why
/// when one of them is driven by a connection, unless `skipDriven` leaves those alone.
bool writeTransform(Node& node, const TransformValues& values, std::string& error,
                    bool skipDriven = false);

/// The node's worldMatrix and parentMatrix for an instance, in the normal context.
MMatrix worldMatrixOf(Node& node, unsigned int instance = 0);
MMatrix parentMatrixOf(Node& node, unsigned int instance = 0);

}  // namespace kthost
