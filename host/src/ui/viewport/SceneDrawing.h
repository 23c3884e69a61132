// Drawing a panel as the package draws a legacy viewport: clear to the background, the
// pre-render callbacks, the grid, meshes (wireframe or shaded per the panel's display
// appearance), built-in locators, plug-in locators through MPxLocatorNode::draw with their
// display status and world matrix loaded, surface shapes through their UI class's draw
// requests, the current tool's manipulators, then the post-render callbacks. Reading back
// what a panel shows. Main thread only.
#pragma once

#include <maya/M3dView.h>
#include <maya/MDagPath.h>

#include <string>
#include <vector>

namespace kthost {

struct Panel;
class Node;

/// M3dView is bound to a panel; only the ui layer binds it.
struct ViewAccess {
    static M3dView bind(Panel* panel) {
        M3dView view;
        view.m_panel = panel;
        return view;
    }
    static Panel* panel(const M3dView& view) { return view.m_panel; }
};

/// Redraws `panel`; false with `error` when the viewport is off or its camera is missing.
/// A redraw asked for while the panel is drawing (from one of its callbacks) is skipped.
bool redrawPanel(Panel& panel, std::string& error);

/// What the panel shows now, RGBA bytes with the bottom row first.
bool readPicture(Panel& panel, std::vector<unsigned char>& rgba, std::string& error);

/// One pixel of what the panel shows, RGBA 0-1; false with `error` outside the port.
bool probePixel(Panel& panel, int x, int y, float rgba[4], std::string& error);

struct CameraView;
struct ShapeStatus;

/// Loads the camera's projection and view as the scene draws with them.
void loadCameraMatrices(const CameraView& cv);

/// Draws one mesh or locator as the scene draws it (picking draws the same); false for
/// objects drawn otherwise (surface shapes, cameras).
bool drawSceneObject(Panel& panel, const CameraView& cv, const ShapeStatus& shape);

/// A built-in locator's localPosition and localScale, each read whole.
void readLocator(Node& node, double position[3], double scale[3]);

/// The display style a panel's appearance draws meshes in.
M3dView::DisplayStyle displayStyleOf(const Panel& panel);

}  // namespace kthost
