#include "ui/ToolContexts.h"

#include "ui/Panels.h"
#include "ui/manip/ManipDragging.h"
#include "ui/viewport/Picking.h"

#include <kthost/Contexts.h>

#include <maya/MGlobal.h>
#include <maya/MPxSelectionContext.h>

#include <cstdlib>

namespace kthost {

namespace {

// The package's select tool: MPxSelectionContext's strokes as they are.
class SelectSuperContext : public MPxSelectionContext {
  public:
    SelectSuperContext() { setTitleString("Select Tool"); }
    void getClassName(MString& name) const override { name = "selectSuper"; }
};

struct ToolState {
    std::string current = kSelectToolName;
    std::string pressedPanel;  // the panel a button is down in; empty when none is
    std::string enteredPanel;  // the panel the current tool last had events in
};

ToolState& state() {
    static ToolState s;
    return s;
}

// Moves shorter than this between press and release are clicks.
constexpr int kClickSlop = 2;
// A click picks in a square this wide around the cursor.
constexpr int kClickBox = 7;

}  // namespace

void resetTools() {
    if (!findContext(kSelectToolName))
        contexts()[kSelectToolName] = {std::make_unique<SelectSuperContext>(), kSelectToolName, nullptr};
    state() = ToolState();
}

const std::string& currentTool() { return state().current; }

bool setTool(const std::string& name, std::string& error) {
    MPxContext* next = findContext(name);
    if (!next) {
        error = "setToolTo: Object '" + name + "' not found.";
        return false;
    }
    if (MPxContext* previous = findContext(state().current)) {
        previous->toolOffCleanup();
        // A tool's manipulators go with it.
        if (auto* selecting = dynamic_cast<MPxSelectionContext*>(previous)) selecting->deleteManipulators();
    }
    state().current = name;
    state().pressedPanel.clear();
    state().enteredPanel.clear();
    MEvent event;
    next->toolOnSetup(event);
    return true;
}

bool sendMouse(Panel& panel, MouseAction action, MEvent& event, std::string& error) {
    MPxContext* tool = findContext(state().current);
    if (!tool) {
        error = "hostMouse: the current tool " + state().current + " no longer exists.";
        return false;
    }
    ToolState& s = state();
    if (action == MouseAction::Press && !s.pressedPanel.empty()) {
        error = "hostMouse: a button is already down in " + s.pressedPanel + ".";
        return false;
    }
    if (action != MouseAction::Press && s.pressedPanel != panel.name) {
        error = std::string("hostMouse: ") + (action == MouseAction::Drag ? "-drag" : "-release") +
                " without a -press in " + panel.name + ".";
        return false;
    }
    if (action == MouseAction::Press) {
        Panels::instance().setFocus(&panel);
        if (s.enteredPanel != panel.name) {
            s.enteredPanel = panel.name;
            tool->doEnterRegion(event);
        }
        s.pressedPanel = panel.name;
        return tool->doPress(event);
    }
    if (action == MouseAction::Drag) return tool->doDrag(event);
    s.pressedPanel.clear();
    return tool->doRelease(event);
}

MStatus selectStroke(short startX, short startY, const MEvent& release) {
    Panel* panel = Panels::instance().focus();
    if (!panel) return MS::kFailure;
    short x = 0, y = 0;
    release.getPosition(x, y);
    const bool click = std::abs(x - startX) <= kClickSlop && std::abs(y - startY) <= kClickSlop;
    PickRegion region;
    if (click) {
        region = {x - kClickBox / 2.0, y - kClickBox / 2.0, double(kClickBox), double(kClickBox)};
    } else {
        region = {double(std::min(x, startX)), double(std::min(y, startY)),
                  double(std::abs(x - startX) + 1), double(std::abs(y - startY) + 1)};
    }
    MSelectionList picked;
    std::string why;
    if (!pickInPanel(*panel, region, click, picked, why)) {
        MGlobal::displayError(MString(why.c_str()));
        return MS::kFailure;
    }
    applyPick(picked, release.isModifierShift(), release.isModifierControl());
    return MS::kSuccess;
}

}  // namespace kthost

MPxSelectionContext::MPxSelectionContext() = default;
MPxSelectionContext::~MPxSelectionContext() { deleteManipulators(); }

MStatus MPxSelectionContext::doPress(MEvent& event) {
    // A press on a manipulator's handle drags it instead of selecting.
    if (kthost::pressManipulator(m_manipulators, event)) return MS::kSuccess;
    event.getPosition(m_startX, m_startY);
    m_pressed = true;
    return MS::kSuccess;
}

MStatus MPxSelectionContext::doDrag(MEvent& event) {
    kthost::dragManipulator(event);
    return MS::kSuccess;
}

MStatus MPxSelectionContext::doRelease(MEvent& event) {
    if (kthost::releaseManipulator(event)) return MS::kSuccess;
    if (!m_pressed) return MS::kSuccess;
    m_pressed = false;
    return kthost::selectStroke(m_startX, m_startY, event);
}
