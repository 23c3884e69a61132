/*
 * Turns mouse events into strokes on the bound sketch data. A press empties the drag's buffers,
 * each drag event stamps the brush through paintDragEvent and shows the drag's pixels at once, and
 * the release stores the canvas under the current frame. The data belongs to a node that may be
 * gone between events, so the handlers fetch it through liveData and do nothing when it returns
 * null.
 */
#include "sketch/ktPaintContext.h"

#include "sketch/PixelDrawing.h"
#include "sketch/logic/BrushStroke.h"

#include <maya/MAnimControl.h>
#include <maya/MCursor.h>
#include <maya/MEvent.h>
#include <maya/MTime.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace kt::sketch;

namespace {

std::int32_t currentFrame() {
    return frameFromTime(MAnimControl::currentTime().value());
}

// Converting a float outside the int range is undefined, so the value is clamped first. The upper
// bound is the largest float below 2^31, as 2147483647 itself would round up to 2^31. For example
// 1.9 becomes 1, and NaN becomes 0.
int truncatedMode(float mode) {
    if (std::isnan(mode)) return 0;
    return static_cast<int>(std::clamp(std::trunc(mode), -2147483648.0f, 2147483520.0f));
}

}  // namespace

ktPaintContext::ktPaintContext() {
    setTitleString("ktPaint Tool");
    setCursor(MCursor::pencilCursor);
    setPaintMode(1);
    setImage("marqueeTool.xpm", MPxContext::kImage1);
    m_paintData = findPaintData(m_paintNodeName.asChar());
}

void ktPaintContext::toolOnSetup(MEvent&) {
    setHelpString("Click with left button or drag with middle button to select");
}

void ktPaintContext::toolOffCleanup() {}

MStatus ktPaintContext::doEnterRegion(MEvent&) {
    return setHelpString("Click with left button or drag with middle button to select");
}

void ktPaintContext::setPaintMode(float mode) {
    if (mode == 2.0f) setCursor(MCursor::pencilCursor);
    if (mode == 1.0f) {
        setCursor(MCursor::pencilCursor);
    } else if (mode == 0.0f) {
        setCursor(MCursor::handCursor);
        if (ktPaintData* data = liveData()) {
            data->backgroundCaptured = false;
            data->resetPaintModePending = false;
        }
    }
    paintMode = truncatedMode(mode);
}

void ktPaintContext::bind(const MObject& node, const MString& name) {
    m_paintNode = node;
    m_paintNodeName = name;
    // Looked up once and kept; liveData checks the pointer against the registry again at each use.
    m_paintData = findPaintData(name.asChar());
}

ktPaintData* ktPaintContext::liveData() const {
    // The data goes with its node; a pointer the registry no longer holds may be gone.
    const std::vector<ktPaintData*>& live = paintDataRegistry();
    // Compares addresses only, so a pointer whose data has been deleted is never dereferenced
    // here.
    if (!m_paintData || std::find(live.begin(), live.end(), m_paintData) == live.end()) return nullptr;
    return m_paintData;
}

void ktPaintContext::refreshView() {
    m_view.refresh(false, false);
}

MStatus ktPaintContext::doPress(MEvent&) {
    if (ktPaintData* data = liveData()) {
        // drawDragPixels draws the whole list, so pixels left from the last drag would show again.
        data->dragPixels.clear();
        data->strokePath.clear();
    }
    return MS::kSuccess;
}

MStatus ktPaintContext::doDrag(MEvent& event) {
    ktPaintData* data = liveData();
    if (!data) return MS::kSuccess;
    // Done before the brush is filled in, so this event already paints in mode 1. setPaintMode
    // clears the pending flag only for mode 0, hence the reset below.
    if (data->resetPaintModePending) {
        setPaintMode(1);
        data->resetPaintModePending = false;
    }
    m_view = M3dView::active3dView();
    Brush brush;
    brush.color = Rgb{brushColor[0], brushColor[1], brushColor[2]};
    brush.size = brushSize;
    brush.paintMode = paintMode;
    const std::int32_t frame = currentFrame();

    // The result decides only whether the pixels are shown; the canvas is stamped even when GL
    // cannot be entered.
    const bool drawing = bool(m_view.beginGL());
    event.getPosition(m_cursorX, m_cursorY);
    const Float2 last = paintDragEvent(*data, m_cursorX, m_cursorY, brush, frame,
                                       m_view.portWidth(), m_view.portHeight());
    // The position paintDragEvent returns replaces the raw cursor position.
    m_cursorX = static_cast<short>(last.x);
    m_cursorY = static_cast<short>(last.y);
    if (drawing) {
        // The mode doubles as alpha, so mode 1 draws opaque. While erasing, the colour array in
        // drawDragPixels supplies the colours instead.
        glColor4f(brush.color[0], brush.color[1], brush.color[2], static_cast<float>(paintMode));
        drawDragPixels(*data, paintRadius(brushSize));
        m_view.endGL();
    }
    return MS::kSuccess;
}

// The stamped pixels of this drag, into the front buffer only: the brush colour, or the saved
// background while erasing.
void ktPaintContext::drawDragPixels(ktPaintData& data, float radius) {
    // SavedDrawState does not cover the draw buffer, so it is saved here and put back last.
    GLint drawBuffer = GL_BACK;
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    const int width = m_view.portWidth(), height = m_view.portHeight();
    // Declared outside the branch because glColorPointer keeps only the address: the colours must
    // stay alive until glDrawArrays reads them.
    std::vector<Rgba> colors;
    if (paintMode == 0) {
        colors.reserve(data.dragPixels.size());
        // One colour per pixel in the same order, since glDrawArrays takes both arrays at the same
        // index.
        for (const Float3& pixel : data.dragPixels) {
            const Rgb c = data.backgroundColor(pixel.x, pixel.y, width);
            colors.push_back(Rgba{c[0], c[1], c[2], 1.0f});
        }
    }
    const SavedDrawState saved;
    glDrawBuffer(GL_FRONT);
    glLineWidth(radius);
    pushPixelProjection(width, height);

    if (data.dragPixels.size() >= 2) {
        glEnable(GL_BLEND);
        glDrawBuffer(GL_FRONT);
        glPointSize(1);
        glEnableClientState(GL_VERTEX_ARRAY);
        if (paintMode == 0) {
            glEnableClientState(GL_COLOR_ARRAY);
            glColorPointer(4, GL_FLOAT, 0, colors.data());
        }
        glVertexPointer(3, GL_FLOAT, 0, data.dragPixels.data());
        glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(data.dragPixels.size()));
        // Disabling an array that was not enabled has no effect, so the paint modes need no test
        // here.
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisable(GL_BLEND);
        // There is no buffer swap to push out front-buffer drawing, so the commands are flushed
        // explicitly.
        glFlush();
    }

    popPixelProjection();
    saved.restore();
    glDrawBuffer(static_cast<GLenum>(drawBuffer));
}

MStatus ktPaintContext::doRelease(MEvent&) {
    ktPaintData* data = liveData();
    if (!data) return MS::kSuccess;
    m_view = M3dView::active3dView();
    FrameTemplate pointTemplate;
    pointTemplate.brushSize = brushSize;
    pointTemplate.portWidth = static_cast<float>(m_view.portWidth());
    pointTemplate.portHeight = static_cast<float>(m_view.portHeight());
    // The frame is read at release, so if the time changes during a drag the canvas goes to the
    // new frame. The template carries the brush size and the port size along with it.
    data->storeCanvas(currentFrame(), pointTemplate);
    return MS::kSuccess;
}
