// Base class of tool contexts that select as the package's select tool does: a click picks,
// a drag picks in a marquee (shift toggles, ctrl deselects), unless a derived class takes
// the events itself. It also holds the manipulator containers the tool shows: a press on
// one of their handles drags it instead of selecting. They go when deleteManipulators runs,
// when the tool is switched off and with the context.
#pragma once

#include <maya/MObject.h>
#include <maya/MPxContext.h>

#include <vector>

class OPENMAYA_EXPORT MPxSelectionContext : public MPxContext {
  public:
    MPxSelectionContext();
    ~MPxSelectionContext() override;
    MStatus doPress(MEvent& event) override;
    MStatus doDrag(MEvent& event) override;
    MStatus doRelease(MEvent& event) override;

    /// Shows a container made by MPxManipContainer::newManipulator while the tool is active.
    MStatus addManipulator(const MObject& manipulator);
    /// Deletes every container this context shows (and any made but never added).
    MStatus deleteManipulators();

  private:
    short m_startX = 0, m_startY = 0;
    bool m_pressed = false;
    std::vector<MObject> m_manipulators;
};
