// Starting the host's user interface: the model panels, the headless widgets, their MEL
// commands and, in the interactive state, the offscreen viewport. Host-only; the runner and the tests call it.
#pragma once

#include <string>

namespace kthost {

/// Registers the ui commands and the four model panels (once), puts the panels back in
/// their start state, and in the interactive state opens the viewport. When no EGL display
/// can be had it shows one warning ("The viewport is off: ...") and the host runs on
/// without it: M3dView calls report kFailure. Call after startSession.
void startUi();

/// True while the offscreen viewport is open.
bool viewportOn();

/// The widgets of a fresh session: no windows but the main one with its stock menus, no
/// command templates but the package's own, no script jobs, no Attribute Editor, for tests.
void resetWidgets();

/// The panels' start state again (cameras, sizes, appearance, isolation, focus, every
/// selection type selectable), for tests.
void resetPanels();

}  // namespace kthost
