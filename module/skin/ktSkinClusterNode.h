// ktSkinCluster: linear blend skinning of one geometry by its influences' matrices, with the
// bind data and weights read once into a binding (again when `dirty` is set) and the points
// skinned by numTasks tasks on the thread pool.
#pragma once

#include "skin/logic/SkinKernel.h"

#include <maya/MPointArray.h>
#include <maya/MPxDeformerNode.h>

#include <optional>
#include <vector>

class ktSkinCluster : public MPxDeformerNode {
  public:
    ktSkinCluster();
    ~ktSkinCluster() override;
    static void* creator();
    static MStatus initialize();
    MStatus deform(MDataBlock& block, MItGeometry& iter, const MMatrix& localToWorld,
                   unsigned int multiIndex) override;

    static MObject bindPreMatrix;   // matrix[]: inverse world matrix of each influence at bind
    static MObject geomMatrix;      // matrix: the geometry's world matrix at bind
    static MObject matrix;          // matrix[]: current world matrix of each influence
    static MObject skinWeightList;  // compound[]: one per point, holding skinWeights
    static MObject skinWeights;     // double[]: by influence index
    static MObject numTasks;        // int, at least 1
    static MObject dirty;           // bool: re-read the bind data and weights

  private:
    MStatus buildBinding(MDataBlock& block);

    std::optional<kt::skin::SkinBinding> m_binding;  // set after the first successful build
    std::vector<kt::skin::IndexedMatrix> m_matrices; // the influences' current matrices
    std::vector<kt::skin::Matrix4> m_skinMatrices;   // per influence slot, each evaluation
    kt::skin::SkinTaskPlan m_plan;                   // the tasks' point ranges, kept
    // Kept across evaluations, so that while the point count stays nothing is allocated
    // again; the tasks overwrite every output point's x, y and z.
    MPointArray m_input;
    MPointArray m_output;
};
