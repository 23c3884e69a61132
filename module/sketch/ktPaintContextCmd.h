// ktPaintToolContext: creates the sketch tool and, in edit mode, binds it to a sketch node,
// sets its brush, edits the node's frames and exports or imports sketch files.
#pragma once

#include <maya/MPxContextCommand.h>

class ktPaintContext;

class ktPaintContextCmd : public MPxContextCommand {
  public:
    ~ktPaintContextCmd() override = default;
    static void* creator();
    MStatus doEditFlags() override;
    MPxContext* makeObj() override;
    MStatus appendSyntax() override;

  private:
    MStatus editNodeFlags(const MArgParser& args, bool& nodeFlagUsed);
    MStatus editBrushFlags(const MArgParser& args);

    ktPaintContext* m_context = nullptr;
};
