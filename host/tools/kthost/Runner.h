// The runner's command line: kthost [-batch] [-c "MEL"] [FILE.mel] [-- ARGS…]
#pragma once

#include <string>
#include <vector>

namespace kthost {

struct RunnerOptions {
    bool batch = false;
    std::string command;      // -c text
    bool hasCommand = false;
    std::string file;         // script file
    std::vector<std::string> scriptArgs;  // after --
};

/// Parses the arguments; false with `error` set on a bad command line.
bool parseRunnerArgs(const std::vector<std::string>& args, RunnerOptions& options, std::string& error);

/// Runs the session the options describe; the process exit status (0, or 1 after an
/// uncaught MEL error).
int runRunner(const RunnerOptions& options);

}  // namespace kthost
