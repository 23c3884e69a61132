// Base class of the drawing and picking half of a plug-in surface shape: the viewport asks
// it for draw requests at every redraw and draws each through draw; picking calls select.
#pragma once

#include <maya/M3dView.h>
#include <maya/MDrawData.h>
#include <maya/MDrawInfo.h>
#include <maya/MDrawRequest.h>
#include <maya/MDrawRequestQueue.h>
#include <maya/MPointArray.h>
#include <maya/MSelectionList.h>

class MPxSurfaceShape;
class MSelectInfo;

class OPENMAYA_EXPORT MPxSurfaceShapeUI {
  public:
    MPxSurfaceShapeUI();
    virtual ~MPxSurfaceShapeUI();

    virtual void getDrawRequests(const MDrawInfo& info, bool objectAndActiveOnly,
                                 MDrawRequestQueue& requests);
    virtual void draw(const MDrawRequest& request, M3dView& view) const;
    /// Picks the shape or its components; false when nothing was picked.
    virtual bool select(MSelectInfo& selectInfo, MSelectionList& selectionList,
                        MPointArray& worldSpaceSelectPts) const;

    /// The shape this UI draws.
    MPxSurfaceShape* surfaceShape() const { return m_shape; }
    /// Wraps the shape's geometry for a draw request.
    void getDrawData(void* geometry, MDrawData& data);

    /// Host side: binds the UI to its shape.
    void hostBind(MPxSurfaceShape* shape) { m_shape = shape; }

  private:
    MPxSurfaceShape* m_shape = nullptr;
};
