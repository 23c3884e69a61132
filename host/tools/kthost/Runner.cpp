#include "Runner.h"

#include <kthost/Session.h>
#include <kthost/Viewport.h>

#include "mel/Lexer.h"

#include <cstdlib>

namespace kthost {

bool parseRunnerArgs(const std::vector<std::string>& args, RunnerOptions& options, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--") {
            options.scriptArgs.assign(args.begin() + i + 1, args.end());
            return true;
        }
        if (a == "-batch") {
            options.batch = true;
        } else if (a == "-c") {
            if (i + 1 >= args.size()) {
                error = "-c needs MEL text";
                return false;
            }
            options.command = args[++i];
            options.hasCommand = true;
        } else if (!a.empty() && a[0] == '-') {
            error = "unknown option " + a;
            return false;
        } else if (options.file.empty()) {
            options.file = a;
        } else {
            error = "only one script file can be given (" + options.file + ", " + a + ")";
            return false;
        }
    }
    return true;
}

namespace {

// The build's module folders go on the search paths after the caller's own entries, as a
// module description adds them in the package.
void appendToPath(const char* variable, const std::string& folder) {
    const char* now = std::getenv(variable);
    const std::string value = now && *now ? std::string(now) + ":" + folder : folder;
    ::setenv(variable, value.c_str(), 1);
}

}  // namespace

int runRunner(const RunnerOptions& options) {
    SessionOptions session;
    session.state = options.batch ? MGlobal::kBatch : MGlobal::kInteractive;
    appendToPath("MAYA_PLUG_IN_PATH", KTHOST_DEFAULT_PLUGIN_DIR);
    appendToPath("MAYA_SCRIPT_PATH", KTHOST_DEFAULT_SCRIPT_DIR);
    startSession(session);
    startUi();
    // Script arguments reach MEL as the global string array $kthostArgs.
    std::string args = "global string $kthostArgs[] = {";
    for (size_t i = 0; i < options.scriptArgs.size(); ++i)
        args += (i ? ", " : "") + mel::stringLiteral(options.scriptArgs[i]);
    args += "};";
    const bool ran = runMel(args) && (!options.hasCommand || runMel(options.command)) &&
                     (options.file.empty() || runMelFile(options.file)) &&
                     (options.hasCommand || !options.file.empty() || runStandardInput());
    // The scene goes before the host's registries do, as when the package quits: nodes
    // remove their callbacks from their destructors.
    resetScene();
    return ran ? 0 : 1;
}

}  // namespace kthost
