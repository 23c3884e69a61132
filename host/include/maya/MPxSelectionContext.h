// Base class of tool contexts that select as the package's select tool does: a click picks,
// a drag picks in a marquee (shift toggles, ctrl deselects), unless a derived class takes
// the events itself.
#pragma once

#include <maya/MPxContext.h>

class OPENMAYA_EXPORT MPxSelectionContext : public MPxContext {
  public:
    MPxSelectionContext();
    ~MPxSelectionContext() override;
    MStatus doPress(MEvent& event) override;
    MStatus doDrag(MEvent& event) override;
    MStatus doRelease(MEvent& event) override;

  private:
    short m_startX = 0, m_startY = 0;
    bool m_pressed = false;
};
