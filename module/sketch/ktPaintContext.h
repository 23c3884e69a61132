// ktPaintContext: the sketch tool. A drag stamps round brush discs along the cursor path into
// the bound sketch node's canvas and draws the new pixels straight into the front buffer; the
// release stores the whole canvas as the current frame's drawing. Paint mode 0 erases.
#pragma once

#include "sketch/logic/PaintData.h"

#include <maya/M3dView.h>
#include <maya/MObject.h>
#include <maya/MPxContext.h>
#include <maya/MString.h>

#include <array>

class ktPaintContext : public MPxContext {
  public:
    ktPaintContext();
    ~ktPaintContext() override = default;
    void toolOnSetup(MEvent& event) override;
    void toolOffCleanup() override;
    MStatus doPress(MEvent& event) override;
    MStatus doRelease(MEvent& event) override;
    MStatus doDrag(MEvent& event) override;
    MStatus doEnterRegion(MEvent& event) override;

    /// Sets the cursor and the mode (truncated); mode 0 also asks for a fresh background
    /// capture and drops a pending return to mode 1.
    void setPaintMode(float mode);
    /// Binds the tool to `node`, named `name`, and to the sketch data registered under it.
    void bind(const MObject& node, const MString& name);
    /// The bound sketch data while it is still registered; null otherwise.
    kt::sketch::ktPaintData* liveData() const;
    /// Redraws the view painted in last (this view only, not forced).
    void refreshView();

    std::array<float, 4> brushColor{1.0f, 1.0f, 1.0f, 1.0f};
    float brushSize = 3.0f;
    int paintMode = 1;
    int stickyPaint = 0;

  private:
    void drawDragPixels(kt::sketch::ktPaintData& data, float radius);

    MObject m_paintNode;
    MString m_paintNodeName;
    kt::sketch::ktPaintData* m_paintData = nullptr;
    short m_cursorX = 0;
    short m_cursorY = 0;
    M3dView m_view;
};
