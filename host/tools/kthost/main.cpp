// kthost: the headless host. Loads plug-ins as the package does and plays MEL.
#include "Runner.h"

#include <cstdio>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    kthost::RunnerOptions options;
    std::string error;
    if (!kthost::parseRunnerArgs(args, options, error)) {
        std::fprintf(stderr, "kthost: %s\nusage: kthost [-batch] [-c \"MEL\"] [FILE.mel] [-- ARGS...]\n",
                     error.c_str());
        return 2;
    }
    return kthost::runRunner(options);
}
