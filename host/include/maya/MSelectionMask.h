// What a selection may pick: a set of selection types, as the package numbers them.
#pragma once

#include <maya/MStatus.h>
#include <maya/MTypes.h>

#include <bitset>

class OPENMAYA_EXPORT MSelectionMask {
  public:
    enum SelectionType {
        kSelectHandles, kSelectLocalAxis, kSelectIkHandles, kSelectIkEndEffectors,
        kSelectJoints, kSelectLights, kSelectCameras, kSelectLattices,
        kSelectClusters, kSelectSculpts, kSelectNurbsCurves, kSelectNurbsSurfaces,
        kSelectMeshes, kSelectSubdiv, kSelectSketchPlanes, kSelectParticleShapes,
        kSelectEmitters, kSelectFields, kSelectSprings, kSelectRigidBodies,
        kSelectRigidConstraints, kSelectCollisionModels, kSelectXYZLocators,
        kSelectOrientationLocators, kSelectUVLocators, kSelectTextures, kSelectCurves,
        kSelectSurfaces, kSelectLocators, kSelectObjectsMask, kSelectCVs, kSelectHulls,
        kSelectEditPoints, kSelectMeshVerts, kSelectMeshEdges, kSelectMeshFreeEdges,
        kSelectMeshFaces, kSelectSubdivMeshPoints, kSelectSubdivMeshEdges,
        kSelectSubdivMeshFaces, kSelectMeshUVs, kSelectVertices, kSelectEdges, kSelectFacets,
        kSelectMeshLines, kSelectMeshComponents, kSelectCurveParmPoints, kSelectCurveKnots,
        kSelectSurfaceParmPoints, kSelectSurfaceKnots, kSelectSurfaceRange,
        kSelectSurfaceEdge, kSelectIsoparms, kSelectCurvesOnSurfaces, kSelectPPStrokes,
        kSelectLatticePoints, kSelectParticles, kSelectJointPivots, kSelectScalePivots,
        kSelectRotatePivots, kSelectPivots, kSelectSelectHandles, kSelectComponentsMask,
        kSelectAnimCurves, kSelectAnimKeyframes, kSelectAnimInTangents,
        kSelectAnimOutTangents, kSelectAnimMask, kSelectAnimAny
    };

    MSelectionMask() = default;
    MSelectionMask(SelectionType type) { addMask(type); }
    MSelectionMask(const MSelectionMask&) = default;
    MSelectionMask& operator=(const MSelectionMask&) = default;

    MStatus setMask(SelectionType type);
    MStatus setMask(const MSelectionMask& mask);
    MStatus addMask(SelectionType type);
    bool intersects(SelectionType type, MStatus* status = nullptr) const;
    bool intersects(const MSelectionMask& mask, MStatus* status = nullptr) const;
    MSelectionMask operator|(SelectionType type) const;
    MSelectionMask operator|(const MSelectionMask& mask) const;

  private:
    std::bitset<kSelectAnimAny + 1> m_types;
};
