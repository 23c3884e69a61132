// rayIntersect (command): creates a rayIntersect node wired to a mesh's world-space output,
// or, in query mode, casts the ray once against the mesh and returns what the flags ask.
#pragma once

#include "skin/logic/RayReport.h"

#include <maya/MPoint.h>
#include <maya/MPxCommand.h>
#include <maya/MSelectionList.h>
#include <maya/MString.h>
#include <maya/MVector.h>

class rayIntersectCommand : public MPxCommand {
  public:
    static void* creator();
    static MSyntax newSyntax();
    MStatus doIt(const MArgList& args) override;
    MStatus redoIt() override;
    MStatus undoIt() override;
    bool isUndoable() const override;

  private:
    MStatus create(const MDagPath& path);
    MStatus query(const MDagPath& path);

    bool m_query = false;
    bool m_originGiven = false;
    bool m_directionGiven = false;
    kt::skin::RayQuerySet m_queries;  // the thirteen query flags
    MString m_name;
    MPoint m_origin{0.0, 0.0, 0.0};
    MVector m_direction{0.0, 0.0, 0.0};
    MSelectionList m_objects;
};
