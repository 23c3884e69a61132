// rayIntersect (node): where a ray from inPosition along direction enters and leaves the
// mesh in inMesh, with the surface's normal, face and UV at both hits and the distances.
// Also the mesh queries the rayIntersect command shares with it.
#pragma once

#include "skin/logic/RayReport.h"

#include <maya/MPxNode.h>

class MFnMesh;
class MItMeshPolygon;

class rayIntersect : public MPxNode {
  public:
    static void* creator();
    static MStatus initialize();
    void postConstructor() override;
    MStatus compute(const MPlug& plug, MDataBlock& data) override;

    static MObject inMesh;
    static MObject inPosition, inPositionX, inPositionY, inPositionZ;
    static MObject direction, directionX, directionY, directionZ;
    static MObject entryPosition, entryPositionX, entryPositionY, entryPositionZ;
    static MObject entryNormal, entryNormalX, entryNormalY, entryNormalZ;
    static MObject entryClosestFaceIndex;
    static MObject entryUVCoords, entryUVCoordsU, entryUVCoordsV;
    static MObject exitPosition, exitPositionX, exitPositionY, exitPositionZ;
    static MObject exitNormal, exitNormalX, exitNormalY, exitNormalZ;
    static MObject exitClosestFaceIndex;
    static MObject exitUVCoords, exitUVCoordsU, exitUVCoordsV;
    static MObject inDistance, outDistance, betweenDistance;
    static MObject entryIntersect, exitIntersect;
};

namespace kt::skin {

/// Casts the ray at the mesh in world space (every hit in ray order). A failing call is
/// reported with MStatus::perror and gives no hits.
RayHits castAtMesh(const MFnMesh& mesh, const Vec3& origin, const Vec3& unitDirection);

/// The surface at a point on or near the mesh, in world space: the closest point's normal
/// and face, and the UV there in the mesh's current UV set.
SurfaceSample sampleMesh(const MFnMesh& mesh, MItMeshPolygon& polygons, const Vec3& point);

}  // namespace kt::skin
