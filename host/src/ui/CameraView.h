// A panel's camera as matrices: the view (world to camera) and the GL projection from the
// camera's focal length, film aperture, clip planes and orthographic width, fitted to the
// port as the package's film fit "fill" does (horizontal when the port is at least as wide
// as the film, vertical otherwise). Projection and unprojection to port pixels (origin at
// the bottom-left corner). GL-free.
#pragma once

#include "ui/Panels.h"

#include <maya/MBoundingBox.h>
#include <maya/MDagPath.h>
#include <maya/MMatrix.h>
#include <maya/MPoint.h>

#include <string>

namespace kthost {

struct CameraView {
    MDagPath camera;     // the camera shape
    MMatrix view;        // world to camera (the camera's world inverse)
    MMatrix projection;  // camera to clip, row-vector form of the GL matrix
    int width = 0, height = 0;
    bool orthographic = false;

    /// Port coordinates of a world point; false when it is behind the camera.
    bool project(const MPoint& world, double& x, double& y) const;
    /// The world points under a port position on the near and far clip planes.
    void unproject(double x, double y, MPoint& nearPoint, MPoint& farPoint) const;
};

/// True when no part of a box (in some object's space) can be inside the clip volume:
/// every corner lies beyond one clip plane once taken through `objectToClip`.
bool outsideClip(const MBoundingBox& box, const MMatrix& objectToClip);

/// The camera shape under a camera transform (or the shape itself) by name.
bool findCamera(const std::string& name, MDagPath& shape);

/// Makes the panel look through a camera (its transform or shape, by name); false when
/// the name is not a camera.
bool lookThrough(Panel& panel, const std::string& camera);

/// The view of the panel's camera at the panel's port size; false with `error` when the
/// camera does not exist.
bool cameraView(const Panel& panel, CameraView& view, std::string& error);

}  // namespace kthost
