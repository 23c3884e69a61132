// Viewport test helpers: a host in the interactive state with the viewport open and the
// panels in their start state, and pixel probes of what a panel shows.
#pragma once

#include "HostFixture.h"

#include <kthost/Viewport.h>

#include "ui/Panels.h"
#include "ui/viewport/SceneDrawing.h"

#include <maya/MDoubleArray.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace kttest {

using Rgba = std::array<double, 4>;

inline std::string rgbaText(const Rgba& c) {
    std::ostringstream s;
    s << "(" << c[0] << ", " << c[1] << ", " << c[2] << ", " << c[3] << ")";
    return s.str();
}

/// 8-bit read-back: two steps of 1/255 apart are still the same colour.
inline bool sameColor(const Rgba& a, const Rgba& b, double tolerance = 2.5 / 255) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > tolerance) return false;
    return true;
}

class ViewportTest : public HostTest {
  protected:
    static void SetUpTestSuite() {
        kthost::startSession();
        kthost::startUi();
        ASSERT_TRUE(kthost::viewportOn()) << "no EGL display for the viewport tests";
    }

    void SetUp() override {
        HostTest::SetUp();
        kthost::resetPanels();
    }

    /// The port position of a world point in a panel.
    std::array<double, 2> project(double x, double y, double z, const std::string& panel = "modelPanel4") {
        std::ostringstream s;
        s.precision(17);
        s << "hostSnapshot -panel " << panel << " -project " << x << " " << y << " " << z;
        MDoubleArray r;
        EXPECT_TRUE(MGlobal::executeCommand(MString(s.str().c_str()), r)) << s.str();
        return {r.length() > 0 ? r[0] : -1, r.length() > 1 ? r[1] : -1};
    }

    /// The colour of one pixel of the last picture.
    Rgba probe(int x, int y, const std::string& panel = "modelPanel4") {
        std::ostringstream s;
        s << "hostSnapshot -panel " << panel << " -probe " << x << " " << y;
        MDoubleArray r;
        EXPECT_TRUE(MGlobal::executeCommand(MString(s.str().c_str()), r)) << s.str();
        Rgba c{-1, -1, -1, -1};
        for (unsigned int i = 0; i < 4 && i < r.length(); ++i) c[i] = r[i];
        return c;
    }

    void refresh(const std::string& panel = "modelPanel4") { mel("hostSnapshot -refresh -panel " + panel); }

    /// True when a pixel within `radius` of where the world point lands has `color`.
    bool colorNear(double x, double y, double z, const Rgba& color, int radius = 1,
                   const std::string& panel = "modelPanel4") {
        const auto p = project(x, y, z, panel);
        const int cx = static_cast<int>(std::floor(p[0])), cy = static_cast<int>(std::floor(p[1]));
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx)
                if (sameColor(probe(cx + dx, cy + dy, panel), color)) return true;
        return false;
    }

    /// The colour where a world point lands.
    Rgba colorAt(double x, double y, double z, const std::string& panel = "modelPanel4") {
        const auto p = project(x, y, z, panel);
        return probe(static_cast<int>(std::floor(p[0])), static_cast<int>(std::floor(p[1])), panel);
    }

    static Rgba background() { return {0.631, 0.631, 0.631, 1}; }

    static kthost::Panel& panel(const std::string& name = "modelPanel4") {
        return *kthost::Panels::instance().find(name);
    }

    /// What the panel shows, as RGBA bytes bottom row first.
    static std::vector<unsigned char> picture(const std::string& name = "modelPanel4") {
        std::vector<unsigned char> rgba;
        std::string error;
        EXPECT_TRUE(kthost::readPicture(panel(name), rgba, error)) << error;
        return rgba;
    }

    /// How many pixels of `color` lie in the rectangle [x0, x1) x [y0, y1) of a picture.
    static int countColor(const std::vector<unsigned char>& rgba, int width, int x0, int y0, int x1,
                          int y1, const Rgba& color) {
        int n = 0;
        for (int y = std::max(0, y0); y < y1; ++y)
            for (int x = std::max(0, x0); x < std::min(width, x1); ++x) {
                const unsigned char* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
                if (sameColor({p[0] / 255.0, p[1] / 255.0, p[2] / 255.0, 1}, color)) ++n;
            }
        return n;
    }
};

/// ViewportTest with ktTools loaded once for the suite.
class ModuleViewportTest : public ViewportTest {
  protected:
    static void SetUpTestSuite() {
        ViewportTest::SetUpTestSuite();
        loadModuleForSuite();
    }
};

}  // namespace kttest
