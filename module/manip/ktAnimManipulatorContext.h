// ktAnimManipulatorContext: the context command that makes manipulator tools and edits
// (-e, rebuilding the last made tool once per flag) and queries (-q, the last flag given
// wins) the tool's six shared settings.
#pragma once

#include <maya/MPxContextCommand.h>

class ktAnimManipulatorSelectionContext;

class ktAnimManipulatorContext : public MPxContextCommand {
  public:
    static void* creator();

    MStatus doEditFlags() override;
    MStatus doQueryFlags() override;
    MPxContext* makeObj() override;
    MStatus appendSyntax() override;

  private:
    ktAnimManipulatorSelectionContext* lastMade = nullptr;
};
