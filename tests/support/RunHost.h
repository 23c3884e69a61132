// Runs the kthost runner as a separate process, as a user would, and collects what it
// printed and its exit status.
#pragma once

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace kttest {

struct HostRun {
    int exitCode = -1;
    std::string out, err;
};

/// The build tree the test was built in.
inline std::string binaryDir() { return KT_BINARY_DIR; }

inline std::string shellQuote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

/// kthost ARGS with extra environment assignments ("NAME=value"), stdin from `input`.
inline HostRun runHost(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                       const std::string& input = "") {
    char dir[] = "/tmp/kthost-run-XXXXXX";
    const std::string tmp = ::mkdtemp(dir) ? dir : "/tmp";
    {
        std::ofstream(tmp + "/in") << input;
    }
    std::string cmd = "env";
    for (const auto& e : env) cmd += " " + shellQuote(e);
    cmd += " " + shellQuote(binaryDir() + "/bin/kthost");
    for (const auto& a : args) cmd += " " + shellQuote(a);
    cmd += " <" + shellQuote(tmp + "/in") + " >" + shellQuote(tmp + "/out") + " 2>" + shellQuote(tmp + "/err");
    HostRun run;
    const int status = std::system(cmd.c_str());
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    auto slurp = [](const std::string& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    run.out = slurp(tmp + "/out");
    run.err = slurp(tmp + "/err");
    std::system(("rm -rf " + shellQuote(tmp)).c_str());
    return run;
}

}  // namespace kttest
