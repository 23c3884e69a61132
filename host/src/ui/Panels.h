// The model panels as the package starts them (modelPanel1-4 on top, front, side, persp,
// the focus on modelPanel4) and what each keeps: its camera, port size, display appearance,
// isolate state and render callbacks. GL-free: the viewport draws what this describes.
// Main thread only.
#pragma once

#include "dg/CallbackList.h"

#include <maya/MMessage.h>
#include <maya/MString.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kthost {

struct RenderCallback {
    MCallbackId id = 0;
    MMessage::MStringFunction func = nullptr;
    void* clientData = nullptr;
};

/// A pick rectangle in port pixels (origin bottom-left) for beginSelect.
struct PickRegion {
    double x = 0, y = 0, width = 1, height = 1;
};

struct Panel {
    std::string name;
    std::string camera;         // the camera's transform, as modelPanel -q -cam answers
    std::string defaultCamera;
    int width = 960;
    int height = 540;
    std::string appearance = "wireframe";  // modelEditor -displayAppearance
    bool isolate = false;
    std::set<std::string> isolated;        // full path names shown while isolated
    std::optional<PickRegion> pickRegion;  // set by picking; none: the whole port
    CallbackList<RenderCallback> preRender, postRender;
    bool drawing = false;  // inside a redraw (refresh from a callback is ignored)
};

class Panels {
  public:
    static Panels& instance();

    /// The four model panels in their start state (registered callbacks are kept).
    void reset();
    Panel* find(const std::string& name) const;
    const std::vector<std::unique_ptr<Panel>>& all() const { return m_panels; }
    Panel* focus() const { return m_focus; }
    void setFocus(Panel* panel) { m_focus = panel; }

  private:
    std::vector<std::unique_ptr<Panel>> m_panels;
    Panel* m_focus = nullptr;
};

/// The display appearances modelEditor accepts.
bool isDisplayAppearance(const std::string& name);

}  // namespace kthost
