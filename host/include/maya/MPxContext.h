// Base class of interactive tool contexts.
#pragma once

#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypes.h>

class MEvent;

class OPENMAYA_EXPORT MPxContext {
public:
    MPxContext();
    virtual ~MPxContext();
    /// Called when the tool becomes active / stops being active.
    virtual void toolOnSetup(MEvent& event);
    virtual void toolOffCleanup();
    virtual MStatus doPress(MEvent& event);
    virtual MStatus doDrag(MEvent& event);
    virtual MStatus doRelease(MEvent& event);
    virtual MStatus doHold(MEvent& event);
    virtual void getClassName(MString& name) const;
    MStatus setTitleString(const MString& title);
    MString titleString() const { return m_title; }
    MStatus setImage(const MString& image, int location);

private:
    MString m_title;
};
