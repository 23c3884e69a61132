// The offscreen GL the panels draw with: an EGL display on Mesa's surfaceless platform
// (software rasteriser, no window system), one compatibility-profile context shared by all
// panels, and one pbuffer surface per panel at its port size.
//
// Mesa's pbuffers have a single colour buffer, so GL_FRONT, GL_BACK and GL_FRONT_AND_BACK
// all select the same pixels: what is drawn to any of them is at once what the panel shows
// (the front buffer of the package), and a redraw replaces all of it. Main thread only.
#pragma once

#include <string>

namespace kthost {

struct Panel;

class GlViewport {
  public:
    static GlViewport& instance();

    /// Opens the display and the context once; false with `why` when no EGL display can
    /// be had (the viewport then stays off).
    bool open(std::string& why);
    bool isOpen() const { return m_open; }

    /// Makes the shared context current on the panel's surface, (re)creating the surface
    /// when the port size changed. False when the viewport is off or the surface cannot be
    /// made.
    bool makeCurrent(Panel& panel);
    Panel* currentPanel() const { return m_current; }

    /// The GL version and renderer strings, for diagnostics.
    std::string description() const;

  private:
    GlViewport() = default;
    struct State;
    State* m_state = nullptr;
    bool m_open = false;
    Panel* m_current = nullptr;
};

}  // namespace kthost
