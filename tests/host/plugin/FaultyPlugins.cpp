// One source, three faulty plug-ins: built for a newer API, without entry points, and one
// whose initializePlugin registers a command and then fails.
#include <maya/MFnPlugin.h>
#include <maya/MPxCommand.h>

#if defined(KT_FAULTY_newerApi)
PLUGIN_EXPORT const char MApiVersion[] = "201500";
#else
PLUGIN_EXPORT const char MApiVersion[] = "201300";
#endif

#if !defined(KT_FAULTY_noEntryPoints)
namespace {
struct Hello : MPxCommand {
    MStatus doIt(const MArgList&) override {
        setResult("hello");
        return MS::kSuccess;
    }
};
void* makeHello() { return new Hello; }
}  // namespace

PLUGIN_EXPORT MStatus initializePlugin(MObject obj) {
    MFnPlugin plugin(obj, "Test", "1.0", "Any");
    plugin.registerCommand("faultyHello", makeHello);
#if defined(KT_FAULTY_failingInit)
    return MS::kFailure;
#else
    return MS::kSuccess;
#endif
}

PLUGIN_EXPORT MStatus uninitializePlugin(MObject obj) {
    MFnPlugin plugin(obj);
    return plugin.deregisterCommand("faultyHello");
}
#endif
