/*
 * Brings up the widget commands and the stock interface; a static flag limits command registration
 * to the first call, while the stock interface is started on each call, so a reset can empty the
 * tree and start again.
 */
#include "ui/widgets/Widgets.h"

#include "ui/widgets/AttributeEditor.h"
#include "ui/widgets/WidgetCommand.h"

#include <maya/MGlobal.h>

namespace kthost::ui {

void startWidgets() {
    static bool registered = false;
    if (!registered) {
        registered = true;
        registerWidgetCommands();
        registerWindowCommands();
        registerEditorTemplateCommand();
        registerHostUiCommand();
        registerStockCommands();
    }
    if (!startStockInterface()) MGlobal::displayError("The main window and its stock procedures could not be made.");
}

void resetWidgets() {
    killScriptJobs();
    WidgetTree::instance().clear();
    forgetAttributeEditor();
    startWidgets();
}

}  // namespace kthost::ui
