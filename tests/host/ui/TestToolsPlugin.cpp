// A plug-in that registers the test paint context's command, so the loader's context
// command path runs as a module's would.
#include "TestContext.h"

#include <maya/MFnPlugin.h>

PLUGIN_EXPORT const char MApiVersion[] = "201300";

PLUGIN_EXPORT MStatus initializePlugin(MObject obj) {
    MFnPlugin plugin(obj, "Test", "1.0", "Any");
    return plugin.registerContextCommand("testPaintCtx", kttest::TestPaintContextCommand::creator);
}

PLUGIN_EXPORT MStatus uninitializePlugin(MObject obj) {
    MFnPlugin plugin(obj);
    return plugin.deregisterContextCommand("testPaintCtx");
}
