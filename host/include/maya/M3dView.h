// A 3D view of the scene: what a locator's draw and the module's viewport callbacks talk to.
// The offscreen viewport comes with a later layer; until it exists there is no view to draw
// in, so every call here fails cleanly (kFailure, or an empty value with *status kFailure)
// and draws nothing.
#pragma once

#include <maya/MColor.h>
#include <maya/MPoint.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypes.h>

class MDagPath;

class OPENMAYA_EXPORT M3dView {
  public:
    enum DisplayStyle { kBoundingBox, kFlatShaded, kGouraudShaded, kWireFrame, kPoints };
    enum DisplayStatus {
        kActive,
        kLive,
        kDormant,
        kInvisible,
        kHilite,
        kTemplate,
        kActiveTemplate,
        kActiveComponent,
        kLead,
        kIntermediateObject,
        kActiveAffected,
        kNoStatus
    };
    enum ColorTable { kActiveColors, kDormantColors, kTemplateColor, kBackgroundColor };
    enum TextPosition { kLeft, kCenter, kRight };

    M3dView();
    virtual ~M3dView();

    static M3dView active3dView(MStatus* status = nullptr);
    static MStatus getM3dViewFromModelPanel(const MString& modelPanel, M3dView& view);
    static unsigned int numberOf3dViews();

    MStatus beginGL();
    MStatus endGL();
    MStatus setDrawColor(const MColor& color);
    MStatus setDrawColor(unsigned int index, ColorTable table = kActiveColors);
    MColor colorAtIndex(unsigned int index, ColorTable table = kActiveColors,
                        MStatus* status = nullptr) const;
    MStatus drawText(const MString& text, const MPoint& position,
                     TextPosition textPosition = kLeft);
    MStatus refresh(bool all = false, bool force = false);
    int portWidth(MStatus* status = nullptr);
    int portHeight(MStatus* status = nullptr);
    MStatus getCamera(MDagPath& camera);
    DisplayStyle displayStyle(MStatus* status = nullptr) const;
    MStatus viewToWorld(short x, short y, MPoint& nearPoint, MPoint& farPoint) const;
    bool worldToView(const MPoint& point, short& x, short& y, MStatus* status = nullptr) const;
};
