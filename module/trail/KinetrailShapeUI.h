// The trail shape's drawing and picking in the legacy viewport: one draw request for the
// trail (line, ticks, keys, numbers, triads, handles) and, when keys or handles are
// selected, one for them; picking of the whole trail, or, while the trail is hilited, of
// its keys and of the handles that are shown.
#pragma once

#include <maya/MPxSurfaceShapeUI.h>

class KinetrailShape;
class MSelectInfo;

class KinetrailShapeUI : public MPxSurfaceShapeUI {
  public:
    KinetrailShapeUI();
    ~KinetrailShapeUI() override;

    static void* creator();

    void getDrawRequests(const MDrawInfo& info, bool objectAndActiveOnly,
                         MDrawRequestQueue& requests) override;
    void draw(const MDrawRequest& request, M3dView& view) const override;
    bool select(MSelectInfo& selectInfo, MSelectionList& selectionList,
                MPointArray& worldSpaceSelectPts) const override;

  private:
    bool selectComponents(const KinetrailShape& shape, MSelectInfo& selectInfo,
                          MSelectionList& selectionList, MPointArray& worldSpaceSelectPts) const;
    bool selectObject(const KinetrailShape& shape, MSelectInfo& selectInfo,
                      MSelectionList& selectionList, MPointArray& worldSpaceSelectPts) const;
};
