// Base class of interactive tool contexts: the host calls toolOnSetup when the tool becomes
// current (setToolTo), toolOffCleanup when another one does, and sends it the viewport's
// mouse events (hostMouse).
#pragma once

#include <maya/MCursor.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypes.h>

class MEvent;

class OPENMAYA_EXPORT MPxContext {
public:
    enum ImageIndex { kImage1 = 0, kImage2, kImage3 };

    MPxContext();
    virtual ~MPxContext();
    /// Called when the tool becomes active / stops being active.
    virtual void toolOnSetup(MEvent& event);
    virtual void toolOffCleanup();
    virtual MStatus doPress(MEvent& event);
    virtual MStatus doDrag(MEvent& event);
    virtual MStatus doRelease(MEvent& event);
    virtual MStatus doHold(MEvent& event);
    /// Called when the mouse enters a viewport while the tool is current.
    virtual MStatus doEnterRegion(MEvent& event);
    virtual void getClassName(MString& name) const;
    MStatus setTitleString(const MString& title);
    MString titleString() const { return m_title; }
    MStatus setHelpString(const MString& help);
    MStatus setCursor(const MCursor& cursor);
    MStatus setImage(const MString& image, ImageIndex index);
    MString getImage(ImageIndex index, MStatus* status = nullptr) const;

    /// Host side: what the tool shows.
    MString hostHelpString() const { return m_help; }
    MCursor hostCursor() const { return m_cursor; }

private:
    MString m_title;
    MString m_help;
    MCursor m_cursor;
    MString m_images[3];
};
