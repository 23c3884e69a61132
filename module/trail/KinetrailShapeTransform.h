// KinetrailShapeTransform "<trail>.showNumbers" forces a full refresh of a trail;
// KinetrailShapeTransform "<trail>.worldMatrix" bakes the trail's own transformation into the
// animated object's keys and tangents, then resets the trail's transform to identity.
#pragma once

#include <maya/MPxCommand.h>
#include <maya/MSyntax.h>

class KinetrailShapeTransform : public MPxCommand {
  public:
    static void* creator();
    static MSyntax newSyntax();
    ~KinetrailShapeTransform() override;
    MStatus doIt(const MArgList& args) override;
    bool isUndoable() const override;
};
