// Starting the headless widget model: its MEL commands, and the main window with the
// package's stock procedures and globals.
#pragma once

namespace kthost::ui {

/// Registers the widget, window, dialog, template and Attribute Editor commands, hostUI,
/// optionVar and scriptJob in the command table (once), and starts the stock interface.
void startWidgets();

/// No widgets, templates, answers, script jobs or Attribute Editor any more, then the
/// stock interface again: a fresh session's user interface, for tests.
void resetWidgets();

void registerWindowCommands();
void registerHostUiCommand();
void registerStockCommands();

/// Ends every script job, protected ones too.
void killScriptJobs();

/// The main window "MayaWindow" with its menus when it is missing, $gMainWindow,
/// $gAnimationMenus and the stock procedures; false when that MEL failed.
bool startStockInterface();

}  // namespace kthost::ui
