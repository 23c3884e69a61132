// Meshes built through the API for tests that need a shape the creation commands do not make.
#pragma once

#include <maya/MFnMesh.h>
#include <maya/MIntArray.h>
#include <maya/MObject.h>
#include <maya/MPoint.h>
#include <maya/MPointArray.h>
#include <maya/MStatus.h>

namespace kttest {

/// Two unit cubes in one mesh, one at the origin and one three units above it: a ray along Y
/// crosses it four times. Made under `parentOrOwner` as MFnMesh::create does.
inline MObject createTwoCubes(MObject parentOrOwner = MObject::kNullObj,
                              MStatus* status = nullptr) {
    MPointArray points;
    MIntArray counts, connects;
    const int faces[6][4] = {{0, 1, 3, 2}, {2, 3, 5, 4}, {4, 5, 7, 6},
                             {6, 7, 1, 0}, {1, 7, 5, 3}, {6, 0, 2, 4}};
    const double corners[8][3] = {{-.5, -.5, .5}, {.5, -.5, .5}, {-.5, .5, .5},   {.5, .5, .5},
                                  {-.5, .5, -.5}, {.5, .5, -.5}, {-.5, -.5, -.5}, {.5, -.5, -.5}};
    for (int cube = 0; cube < 2; ++cube) {
        for (const auto& c : corners) points.append(MPoint(c[0], c[1] + 3.0 * cube, c[2]));
        for (const auto& f : faces) {
            counts.append(4);
            for (int v : f) connects.append(v + 8 * cube);
        }
    }
    MFnMesh fn;
    return fn.create(16, 12, points, counts, connects, parentOrOwner, status);
}

}  // namespace kttest
