// The trail geometry's GL drawing. Line, colours and ticks go as client-side arrays, one
// draw call each; keys, handles and triads are few and use glBegin / glEnd.
#include "trail/MotionGeomDrawing.h"

#include <trail/logic/TrailDrawing.h>

#include <maya/MFnSingleIndexedComponent.h>
#include <maya/MIntArray.h>
#include <maya/MPoint.h>
#include <maya/MString.h>

#include <GL/gl.h>

#include <algorithm>
#include <array>

namespace kt::trail {

namespace {

// Colour-table entries of the triad arms (dormant table) and of selected components.
constexpr unsigned int kTriadColors[3] = {12, 13, 5};
constexpr unsigned int kSelectedColor = 16;
constexpr unsigned int kSelectedNeighbourColor = 8;
// With a repeat factor of 1 the pattern's bits are 1000 four times over, so one pixel in four is
// drawn and the handle line looks dotted.
constexpr GLushort kHandleStipple = 0x8888;

void color(const std::array<double, 3>& rgb, double alpha) {
    glColor4f(static_cast<float>(rgb[0]), static_cast<float>(rgb[1]), static_cast<float>(rgb[2]),
              static_cast<float>(alpha));
}

void vertex(const Vec3& p) { glVertex3d(p.x, p.y, p.z); }
void vertex(const Float3& p) { glVertex3f(p.x, p.y, p.z); }

// Reflects the arm's end through the key position: with through.x = 5 and arm.x = 7 the result is
// 2 * 5 - 7 = 3, as far from the key on the other side.
Vec3 mirrored(const Float3& arm, const Float3& through) {
    return {2.0 * through.x - arm.x, 2.0 * through.y - arm.y, 2.0 * through.z - arm.z};
}

// The callers switch these states off again themselves. With lines false, GL_LINE_SMOOTH is left
// as it was.
void smoothBlending(bool lines) {
    glEnable(GL_BLEND);
    glEnable(GL_POINT_SMOOTH);
    if (lines) glEnable(GL_LINE_SMOOTH);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// Draws in the current colour, which the caller sets beforehand. The point and the line need
// separate glBegin / glEnd pairs because stippling cannot be switched inside one.
void drawHandle(const Vec3& handle, const Vec3& key, bool point, bool line) {
    if (point) {
        glBegin(GL_POINTS);
        vertex(handle);
        glEnd();
    }
    if (line) {
        glLineStipple(1, kHandleStipple);
        glEnable(GL_LINE_STIPPLE);
        glBegin(GL_LINES);
        vertex(handle);
        vertex(key);
        glEnd();
        glDisable(GL_LINE_STIPPLE);
    }
}

void drawSpeedNumbers(const MotionGeom& geom, M3dView& view) {
    const std::vector<Float3>& samples = geom.samples();
    const std::vector<float>& speeds = geom.sampleSpeeds();
    MString text;
    // Stops at the shorter of the two lists, so a sample without a speed gets no number and
    // neither list is read past its end.
    for (std::size_t i = 0; i < samples.size() && i < speeds.size(); ++i) {
        text.set(static_cast<double>(displayedSpeed(speeds[i], geom.speedDisplay())));
        const Float3& p = samples[i];
        view.drawText(text, MPoint(p.x, p.y, p.z), M3dView::kLeft);
    }
}

// Expects the line colour to be current, since the strip takes it when there are no speed colours,
// and at least two samples; drawTrail sees to both.
void drawLineAndTicks(const MotionGeom& geom, M3dView& view, const std::vector<Float3>& ticks) {
    const DrawSettings& s = geom.settings;
    const std::vector<Float3>& samples = geom.samples();
    smoothBlending(true);
    glLineWidth(static_cast<float>(s.lineWidth));

    glEnableClientState(GL_VERTEX_ARRAY);
    // GL reads the vector's memory directly when the arrays are drawn. The stride of 0 means
    // tightly packed, so Float3 has to stay three consecutive floats.
    glVertexPointer(3, GL_FLOAT, 0, samples.data());
    // The colour array is used only with exactly one colour per sample, as glDrawArrays would
    // otherwise read past its end. On a mismatch the line is drawn in the plain line colour.
    const bool speedColors = geom.speedDisplay() > 0 && geom.sampleColors().size() == samples.size();
    if (speedColors) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_FLOAT, 0, geom.sampleColors().data());
    }
    glDrawArrays(GL_LINE_STRIP, 0, static_cast<GLsizei>(samples.size()));
    // The colour array must be off before the ticks are drawn: they have their own count and a
    // single colour, and would otherwise take the colours of the samples.
    if (speedColors) glDisableClientState(GL_COLOR_ARRAY);

    if (!ticks.empty()) {
        color(s.tickColor, s.alpha);
        glPointSize(static_cast<float>(s.tickSize));
        // The vertex pointer now moves from the samples to the ticks, so anything drawn from the
        // samples array has to come before this line.
        glVertexPointer(3, GL_FLOAT, 0, ticks.data());
        glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(ticks.size()));
    }
    glDisableClientState(GL_VERTEX_ARRAY);

    if (drawsSpeedNumbers(geom.speedDisplay())) drawSpeedNumbers(geom, view);

    glDisable(GL_BLEND);
    glDisable(GL_POINT_SMOOTH);
    glDisable(GL_LINE_SMOOTH);
    glLineWidth(static_cast<float>(s.lineWidth));
}

}  // namespace

void drawTrail(const MotionGeom& geom, M3dView& view, bool numbers) {
    GLfloat pointSize = 1.0f, lineWidth = 1.0f;
    // Point size and line width are read before anything changes them and put back at the end, so
    // that the trail's sizes do not leak into later drawing.
    glGetFloatv(GL_POINT_SIZE, &pointSize);
    glGetFloatv(GL_LINE_WIDTH, &lineWidth);
    const DrawSettings& s = geom.settings;
    const std::vector<Float3> ticks = tickPoints(geom.samples(), geom.keys());

    // Drawing over everything: the depth test stays on but always passes. The depth
    // function is put back afterwards so that what draws next is not affected.
    GLboolean depthWasOn = GL_FALSE;
    GLint depthFunc = GL_LESS;
    if (geom.drawOver()) {
        depthWasOn = glIsEnabled(GL_DEPTH_TEST);
        glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
        // With the test on and GL_ALWAYS set, fragments pass and can still write their depth; with
        // the test off GL would write no depth at all.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_ALWAYS);
    }

    color(s.lineColor, s.alpha);
    // A line needs two points. With fewer samples the ticks and speed numbers are skipped along
    // with it, and only the keys are drawn.
    if (geom.samples().size() >= 2) drawLineAndTicks(geom, view, ticks);

    glPointSize(static_cast<float>(s.keySize));
    color(s.keyColor, s.alpha);
    MString text;
    for (const TrailKey& key : geom.keys()) {
        // Set again for each key because text may be drawn between two keys, and ahead of glBegin
        // because GL allows no such state changes inside the pair.
        smoothBlending(false);
        glBegin(GL_POINTS);
        vertex(key.position);
        glEnd();
        if (numbers) {
            // Key times are frames of the UI time unit already.
            text.set(key.time);
            view.drawText(text, MPoint(key.position.x, key.position.y, key.position.z), M3dView::kLeft);
        }
    }
    glDisable(GL_BLEND);
    glDisable(GL_POINT_SMOOTH);

    if (geom.drawOver()) {
        glDepthFunc(static_cast<GLenum>(depthFunc));
        if (!depthWasOn) glDisable(GL_DEPTH_TEST);
    }
    glPointSize(pointSize);
    glLineWidth(lineWidth);
}

void drawInHandle(const MotionGeom& geom, std::size_t k, bool point, bool line) {
    if (k == 0 || k >= geom.keyCount()) return;
    drawHandle(geom.inHandle(k), geom.keyPosition(k), point, line);
}

void drawOutHandle(const MotionGeom& geom, std::size_t k, bool point, bool line) {
    // Written as k + 1 so that it also holds without keys: keyCount() - 1 would wrap round to a
    // huge unsigned value when the count is 0.
    if (k + 1 >= geom.keyCount()) return;
    drawHandle(geom.outHandle(k), geom.keyPosition(k), point, line);
}

void drawBothHandles(const MotionGeom& geom, std::size_t k) {
    drawInHandle(geom, k, true, true);
    drawOutHandle(geom, k, true, true);
}

void drawKeyPoint(const MotionGeom& geom, std::size_t k) {
    if (k >= geom.keyCount()) return;
    glBegin(GL_POINTS);
    vertex(geom.keyPosition(k));
    glEnd();
}

void drawTriads(const MotionGeom& geom, M3dView& view, int styleBits) {
    GLfloat pointSize = 1.0f;
    glGetFloatv(GL_POINT_SIZE, &pointSize);
    const std::vector<Float3>& positions = geom.rotKeyPositions();
    const std::array<const std::vector<Float3>*, 3> arms{&geom.triadX(), &geom.triadY(), &geom.triadZ()};
    std::size_t count = positions.size();
    // The smallest of the four sizes bounds both loops below, so index i is valid in the positions
    // and in each arm list, even when their lengths differ.
    for (const auto* arm : arms) count = std::min(count, arm->size());

    const bool backward = (styleBits & kTriadBackward) != 0, forward = (styleBits & kTriadForward) != 0;
    if (backward || forward) {
        glBegin(GL_LINES);
        for (std::size_t i = 0; i < count; ++i)
            for (int axis = 0; axis < 3; ++axis) {
                view.setDrawColor(kTriadColors[axis], M3dView::kDormantColors);
                const Float3& end = (*arms[axis])[i];
                // With both bits set, the two segments meet at the key position and form one
                // straight line from the mirrored end to the arm's end.
                if (backward) {
                    vertex(mirrored(end, positions[i]));
                    vertex(positions[i]);
                }
                if (forward) {
                    vertex(positions[i]);
                    vertex(end);
                }
            }
        glEnd();
    }
    // Joins the arm ends of successive positions, one strip per axis, which takes at least two
    // positions.
    if ((styleBits & kTriadStrips) && count >= 2) {
        for (int axis = 0; axis < 3; ++axis) {
            view.setDrawColor(kTriadColors[axis], M3dView::kDormantColors);
            // All sixteen bits are set, so the strip is solid. The pattern has to be given because
            // drawHandle leaves its dotted one in the GL state.
            glLineStipple(1, 0xFFFF);
            glEnable(GL_LINE_STIPPLE);
            glBegin(GL_LINE_STRIP);
            for (std::size_t i = 0; i < count; ++i) vertex((*arms[axis])[i]);
            glEnd();
            glDisable(GL_LINE_STIPPLE);
            glPointSize(1.5f);
            glBegin(GL_POINTS);
            for (std::size_t i = 0; i < count; ++i) vertex((*arms[axis])[i]);
            glEnd();
        }
    }
    glPointSize(pointSize);
}

void drawSelectedComponents(const MotionGeom& geom, M3dView& view, const MObject& component,
                            bool tangentsAlways) {
    const std::size_t n = geom.keyCount();
    // Also keeps the division and remainder by n below from dividing by zero.
    if (n == 0) return;
    // Under lighting GL would shade by material and not use the draw colours. It is switched back
    // on at the end only if it was on before.
    const GLboolean lighting = glIsEnabled(GL_LIGHTING);
    if (lighting) glDisable(GL_LIGHTING);
    GLfloat pointSize = 1.0f;
    glGetFloatv(GL_POINT_SIZE, &pointSize);
    glPointSize(4.0f);

    MIntArray elements;
    MFnSingleIndexedComponent(component).getElements(elements);
    for (unsigned int i = 0; i < elements.length(); ++i) {
        // Elements outside the 3n points are skipped. The sign is tested before the cast, since -1
        // would become a huge unsigned index.
        if (elements[i] < 0 || static_cast<std::size_t>(elements[i]) >= 3 * n) continue;
        // The quotient c / n selects the block and the remainder the key. With n = 5, element 7
        // gives 1 and 2, the in-handle of key 2; element 13 gives 2 and 3, the out-handle of key
        // 3.
        const std::size_t c = static_cast<std::size_t>(elements[i]), k = c % n;
        view.setDrawColor(kSelectedColor, M3dView::kActiveColors);
        switch (c / n) {
            case 0:
                drawKeyPoint(geom, k);
                view.setDrawColor(kSelectedNeighbourColor, M3dView::kActiveColors);
                // With tangentsAlways the trail's own request has drawn the handles, so only the
                // selected point itself is highlighted.
                if (!tangentsAlways) drawBothHandles(geom, k);
                break;
            case 1:
                drawInHandle(geom, k, true, true);
                view.setDrawColor(kSelectedNeighbourColor, M3dView::kActiveColors);
                if (!tangentsAlways) drawOutHandle(geom, k, true, true);
                break;
            default:
                drawOutHandle(geom, k, true, true);
                view.setDrawColor(kSelectedNeighbourColor, M3dView::kActiveColors);
                if (!tangentsAlways) drawInHandle(geom, k, true, true);
                break;
        }
    }

    if (lighting) glEnable(GL_LIGHTING);
    glPointSize(pointSize);
}

}  // namespace kt::trail
