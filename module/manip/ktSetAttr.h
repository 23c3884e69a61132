// ktSetAttr: sets numeric attributes from node.attribute / value pairs, as increments on
// each attribute's default (or, with -r, on its current value).
#pragma once

#include <maya/MPxCommand.h>

class ktSetAttr : public MPxCommand {
public:
    static void* creator();
    MStatus doIt(const MArgList& args) override;
};
