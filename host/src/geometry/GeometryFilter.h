// The deformer bases: "geometryFilter" (input[i].inputGeometry and groupId, outputGeometry[i],
// envelope) and "weightGeometryFilter" (adds weightList[i].weights[j]), the base of plug-in
// deformers. Also how a deformer's inputs and outputs lead to shapes through stacked
// deformers.
#pragma once

#include "dg/Node.h"

#include <set>
#include <vector>

namespace kthost {

inline constexpr const char* kGeometryFilterTypeName = "geometryFilter";
inline constexpr const char* kWeightGeometryFilterTypeName = "weightGeometryFilter";

/// Registers both bases (idempotent) and makes the weighted one the base of plug-in
/// deformers.
void registerDeformerTypes();
bool isGeometryFilter(const Node& node);

/// The shape output `index` reaches, through any deformers stacked after this one and the
/// deleteComponent nodes of later deletes (collected in order into `deletions`); null when
/// it reaches none.
Node* outputShapeAt(Node& deformer, unsigned int index, std::vector<Node*>* deletions = nullptr);
/// The shape that feeds input `index`, through any deformers stacked before this one.
Node* inputShapeAt(Node& deformer, unsigned int index);
/// The set whose usedBy the deformer's message reaches, or null.
Node* deformerSetOf(Node& deformer);
/// A deletion rule: a deformer whose every output went goes too, with its deformer set.
bool doomDeformersWithoutGeometry(std::set<Node*>& doomed);

}  // namespace kthost
