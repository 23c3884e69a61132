// Loading ktTools as the package would, in separate runner processes.
#include "RunHost.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kttest {
namespace {

// Returns an empty string on a match and otherwise a message holding the full text. Comparing the
// result with "" therefore prints the whole output when a check fails, which a bare boolean would
// not.
std::string contains(const std::string& haystack, const std::string& needle) {
    return haystack.find(needle) != std::string::npos ? "" : "'" + needle + "' not in:\n" + haystack;
}

// Runs the same script in both application states: load, list the node types, unload, then probe
// for leftovers.
TEST(PluginLoad, RegistersAndDeregistersTheTable) {
    for (const char* mode : {"", "-batch"}) {
        std::vector<std::string> args;
        // The empty mode stands for the interactive state and must be left out, or the runner
        // would receive an empty argument.
        if (*mode) args.push_back(mode);
        args.push_back("-c");
        args.push_back(
            "loadPlugin ktTools;"
            "print(stringArrayToString(`pluginInfo -q -dn ktTools`, \" \") + \"\\n\");"
            "print(`pluginInfo -q -vd ktTools` + \" \" + `pluginInfo -q -v ktTools` + \"\\n\");"
            "print(`exists ktSetAttr` + \"\\n\");"
            "unloadPlugin ktTools;"
            "print(`exists ktSetAttr` + \"\\n\");"
            "print(catchQuiet(`createNode ktMultiTrigger`) + \"\\n\");");
        HostRun run = runHost(args);
        EXPECT_EQ(run.exitCode, 0) << mode << run.out << run.err;
        // Interactive-only rows (ktSetAttr, the manipulator, the rayIntersect node) register only in
        // interactive state.
        const std::string nodes =
            *mode ? "ktSkinCluster ktPoseDeformer mirrorData ktPoseReader ktMultiTrigger\n"
                  : "KinetrailShape ktAnimManipulator ktPaintNode rayIntersect ktSkinCluster "
                    "ktPoseDeformer mirrorData ktPoseReader ktMultiTrigger\n";
        // First digit: ktSetAttr exists after loading. Second digit: it exists after unloading. In
        // batch it is not registered at all, so both are 0.
        const std::string interactiveRows = *mode ? "0\n0\n" : "1\n0\n";
        // The closing "1" comes from catchQuiet: creating a ktMultiTrigger must fail once its type
        // is deregistered.
        EXPECT_EQ(run.out, nodes + "Quillmoor 8.1\n" + interactiveRows + "1\n") << mode;
    }
}

// Plug-in commands describe themselves through help as built-ins do.
TEST(PluginLoad, HelpDescribesPluginCommands) {
    // The plug-in is loaded first so that help has the command's flags to describe.
    HostRun run = runHost({"-c", "loadPlugin ktTools; print(`help rayIntersect`);"});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(contains(run.out, "Synopsis: rayIntersect [flags] String...\nFlags:\n   -q -query\n"), "");
    EXPECT_EQ(contains(run.out, "  -di -direction                Float Float Float (Query Arg Mandatory)\n"), "");
    EXPECT_EQ(contains(run.out, "Command Type: Command (plug-in ktTools)\n"), "");
}

// The fault is armed before loadPlugin so that it hits the registration. The ktMultiTrigger row is
// optional: its failure is reported, yet the plug-in still counts as loaded.
TEST(PluginLoad, AFailingOptionalRowStillLoads) {
    HostRun run = runHost({"-c",
                           "hostFault -register ktMultiTrigger -kind node;"
                           "loadPlugin ktTools;"
                           "print(size(`pluginInfo -q -dn ktTools`) + \"\\n\");"
                           "print(`pluginInfo -q -l ktTools` + \"\\n\");"});
    // The failure stays inside the load and raises no script error, so the run ends with 0.
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    // Every node type but ktMultiTrigger is registered.
    EXPECT_EQ(run.out, "8\n1\n");
    // The registration report goes to standard error, while the printed results above go to
    // standard output.
    EXPECT_EQ(contains(run.err, "registerNode ktMultiTrigger: (kFailure): Unexpected Internal Failure\n"), "");
}

// The fault is armed after the load, so registration succeeds and only the unload meets it.
TEST(PluginLoad, AFailingDeregistrationIsReported) {
    HostRun run = runHost({"-c",
                           "loadPlugin ktTools;"
                           "hostFault -deregister ktMultiTrigger -kind node;"
                           "unloadPlugin ktTools;"});
    // The last step's status is the result: the unload fails and stops the script.
    EXPECT_EQ(run.exitCode, 1);
    // Nothing catches the failed unload, so its error line is printed and the runner exits with 1.
    EXPECT_EQ(contains(run.out, "// Error: uninitializePlugin function failed (ktTools)\n"), "");
}

// The created node keeps the plug-in in use. A plain unload is refused and leaves it loaded; with
// -f the unload goes through and takes the node with it.
TEST(PluginLoad, APluginInUseIsNotUnloaded) {
    HostRun run = runHost({"-c",
                           "loadPlugin ktTools; createNode ktMultiTrigger;"
                           "print(catch(`unloadPlugin ktTools`) + \"\\n\");"
                           "print(`pluginInfo -q -l ktTools` + \"\\n\");"
                           "unloadPlugin -f ktTools;"
                           "print(`objExists ktMultiTrigger1` + \"\\n\");"});
    EXPECT_EQ(run.exitCode, 0) << run.out;
    // Expected order: 1 from catch, 1 for still loaded, the warning of the forced unload, then 0
    // because the node is gone.
    EXPECT_EQ(contains(run.out, "is in use"), "");
    // A forced unload says what it removed and that undo is gone with it.
    EXPECT_EQ(contains(run.out, "1\n1\n// Warning: Plug-in \"ktTools\" was unloaded while in use: "
                                "1 node(s) of its types were removed (ktMultiTrigger1), and the "
                                "undo queue was flushed.\n0\n"),
              "");
}

// An uncaught script error ends the run with status 1 and its text on standard output. Both
// messages repeat the offending word.
TEST(PluginLoad, UnknownPluginsAndBadFaultsAreClearErrors) {
    HostRun missing = runHost({"-c", "loadPlugin noSuchPlugin;"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(contains(missing.out, "\"noSuchPlugin\", was not found on MAYA_PLUG_IN_PATH"), "");
    // The kind is checked when the fault is armed, with no plug-in loaded.
    HostRun fault = runHost({"-c", "hostFault -register x -kind gadget;"});
    EXPECT_EQ(fault.exitCode, 1);
    EXPECT_EQ(contains(fault.out, "unknown kind 'gadget'"), "");
}

// The search path is a colon-separated list. Its first directory does not exist and must be passed
// over, not end the search.
TEST(PluginLoad, FoundThroughMayaPlugInPath) {
    HostRun run = runHost({"-c", "loadPlugin ktTools; print(`pluginInfo -q -p ktTools`);"},
                          {"MAYA_PLUG_IN_PATH=/nonexistent:" + binaryDir() + "/ktTools/plug-ins"});
    EXPECT_EQ(run.exitCode, 0) << run.out;
    // Exact equality also shows that loading printed nothing of its own.
    EXPECT_EQ(run.out, binaryDir() + "/ktTools/plug-ins/ktTools.so");
}

}  // namespace
}  // namespace kttest

namespace kttest {
namespace {

// Unlike an optional row, a failing ktSetAttr row fails the whole load: catch gives 1, the plug-in
// is not listed as loaded, and the command does not exist.
TEST(PluginLoad, ARequiredRowFailureFailsTheLoadAndKeepsEarlierRows) {
    HostRun run = runHost({"-c",
                           "hostFault -register ktSetAttr -kind command;"
                           "print(catch(`loadPlugin ktTools`) + \"\\n\");"
                           "print(`pluginInfo -q -l ktTools` + \" \" + `exists ktSetAttr` + \"\\n\");"});
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(run.out, "// Error: initializePlugin function failed (ktTools)\n1\n0 0\n");
    // Searched for rather than compared whole, so other text on standard error does not matter.
    EXPECT_NE(run.err.find("registerCommand: (kFailure): Unexpected Internal Failure\n"), std::string::npos)
        << run.err;
}

// An interactive load registers nine node types. Eight are still listed after the failed unload,
// so one was removed before the ktSetAttr step failed and the remaining steps were skipped.
TEST(PluginLoad, DeregistrationStopsAtTheFirstStoppingFailure) {
    HostRun run = runHost({"-c",
                           "loadPlugin ktTools;"
                           "hostFault -deregister ktSetAttr -kind command;"
                           "print(catch(`unloadPlugin ktTools`) + \"\\n\");"
                           // the steps after the failing one did not run
                           "print(size(`pluginInfo -q -dn ktTools`) + \"\\n\");"});
    EXPECT_EQ(run.exitCode, 0) << run.out;
    // 1 is the caught unload failure and 8 the number of node types left.
    EXPECT_NE(run.out.find("1\n8\n"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("deregisterCommand: (kFailure)"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace kttest

namespace kttest {
namespace {

// The module shows the host exactly its three entry points.
TEST(PluginLoad, ExportsOnlyTheEntryPoints) {
    // nm lists the dynamic symbols the module defines, one per line as address, kind and name.
    // Quoting keeps a build path with spaces in one shell word.
    const std::string cmd = "nm -D --defined-only " + shellQuote(binaryDir() + "/ktTools/plug-ins/ktTools.so");
    FILE* pipe = ::popen(cmd.c_str(), "r");
    // Stops here on failure, since the loop below would read from a null stream.
    ASSERT_NE(pipe, nullptr);
    std::vector<std::string> symbols;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        std::istringstream fields(line);
        std::string address, kind, name;
        // Lines with fewer than three fields are passed over.
        if (fields >> address >> kind >> name) symbols.push_back(name);
    }
    // The status is that of the nm command, so a missing tool or module shows up here and not as a
    // puzzling symbol mismatch.
    ASSERT_EQ(::pclose(pipe), 0);
    // Makes the comparison independent of nm's order. Capitals sort before lower case, which puts
    // MApiVersion first.
    std::sort(symbols.begin(), symbols.end());
    EXPECT_EQ(symbols, (std::vector<std::string>{"MApiVersion", "initializePlugin", "uninitializePlugin"}));
}

}  // namespace
}  // namespace kttest

namespace kttest {
namespace {

// A failing required row leaves the rows before it registered and the later ones not.
TEST(PluginLoad, AFailingPoseDeformerRowStopsBeforeTheRowsAfterIt) {
    HostRun run = runHost({"-c",
                           "hostFault -register ktPoseDeformer -kind node;"
                           "print(catch(`loadPlugin ktTools`) + \"\\n\");"
                           "print(`exists ktSetAttr` + \" \" + `exists rayIntersect` + \"\\n\");"
                           "print(catchQuiet(`createNode ktSkinCluster`) + \" \" +"
                           "      catchQuiet(`createNode mirrorData`) + \" \" +"
                           "      catchQuiet(`createNode ktMultiTrigger`) + \"\\n\");"});
    EXPECT_EQ(run.exitCode, 0) << run.out;
    // "1 1": ktSetAttr and rayIntersect were registered before the failure. "0 1 1" are caught
    // errors: ktSkinCluster can be created, while mirrorData and ktMultiTrigger cannot, because
    // their rows come after the failing one.
    EXPECT_EQ(run.out,
              "// Error: Can't register plugin ktPoseDeformer.\n"
              "// Error: initializePlugin function failed (ktTools)\n1\n1 1\n0 1 1\n");
}

}  // namespace
}  // namespace kttest
