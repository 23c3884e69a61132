#include <kthost/Viewport.h>

#include "ui/Panels.h"
#include "ui/SelectableTypes.h"
#include "ui/SelectionEvents.h"
#include "ui/ToolContexts.h"
#include "ui/manip/ManipState.h"
#include "ui/commands/UiCommands.h"
#include "ui/viewport/GlViewport.h"
#include "ui/widgets/Widgets.h"

#include <maya/MGlobal.h>

namespace kthost {

void startUi() {
    static bool registered = false;
    if (!registered) {
        registered = true;
        registerPanelCommands();
        registerCameraCommands();
        registerPictureCommands();
        registerToolCommands();
        registerSelectionCommands();
        registerManipCommands();
        installSelectionEvents();
    }
    ui::startWidgets();
    resetPanels();
    resetTools();
    if (MGlobal::mayaState() != MGlobal::kInteractive || viewportOn()) return;
    static bool warned = false;
    std::string why;
    if (!GlViewport::instance().open(why) && !warned) {
        warned = true;
        MGlobal::displayWarning(MString(("The viewport is off: " + why + ".").c_str()));
    }
}

bool viewportOn() { return GlViewport::instance().isOpen(); }

void resetPanels() {
    Panels::instance().reset();
    resetSelectableTypes();
}

void resetWidgets() { ui::resetWidgets(); }

}  // namespace kthost
