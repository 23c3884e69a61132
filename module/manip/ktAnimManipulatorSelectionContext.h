// ktAnimManipulatorSelectionContext: the tool that puts ktAnimManipulator containers on the
// selected objects and rebuilds them when the selection or the current time changes; and
// the tool's six settings, shared by every context of this kind.
#pragma once

#include <maya/MMessage.h>
#include <maya/MPxSelectionContext.h>
#include <maya/MString.h>

/// The tool settings, one set for the whole process.
struct ktAnimManipulatorSettings {
    unsigned int spaceMode = 2;   // world
    unsigned int rotateMode = 0;  // object
    unsigned int pivotMode = 1;
    MString camera = "persp";
    unsigned int displayMode = 0;  // triad and rotate manipulator
    bool multiMode = true;

    static ktAnimManipulatorSettings& shared();
};

class ktAnimManipulatorSelectionContext : public MPxSelectionContext {
  public:
    ktAnimManipulatorSelectionContext();
    ~ktAnimManipulatorSelectionContext() override;

    void toolOnSetup(MEvent& event) override;
    void toolOffCleanup() override;
    void getClassName(MString& name) const override;

    /// Deletes the manipulators and makes them again for the active selection.
    static void rebuildManipulators(void* context);

  private:
    void removeCallbacks();

    MCallbackId activeListCallbackId = 0;
    MCallbackId timeChangeCallbackId = 0;
};
