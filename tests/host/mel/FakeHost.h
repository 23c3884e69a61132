// A CommandHost for tests: a command table of canned or scripted commands, a record of every
// call, the printed text, errors and warnings, and scripts served from memory.
#pragma once

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mel/CommandHost.h"
#include "mel/Interpreter.h"

namespace kthost::mel {

// Lets GoogleTest show values in failure messages.
inline void PrintTo(const Value& value, std::ostream* out) {
    *out << typeName(value.type()) << " " << testing::PrintToString(printText(value));
}

class FakeHost : public CommandHost {
  public:
    using Command = std::function<CommandOutcome(const std::vector<Value>&)>;

    struct Call {
        std::string name;
        std::vector<Value> args;
    };

    /// A command that records its call and returns `result`.
    void addCommand(const std::string& name, Value result = Value()) {
        commands[name] = [result](const std::vector<Value>&) {
            return CommandOutcome{true, result, ""};
        };
    }
    void addCommand(const std::string& name, Command command) {
        commands[name] = std::move(command);
    }

    bool hasCommand(const std::string& name) const override { return commands.count(name) > 0; }

    CommandOutcome runCommand(const std::string& name, const std::vector<Value>& args) override {
        calls.push_back({name, args});
        return commands.at(name)(args);
    }

    void print(const std::string& text) override { printed += text; }
    void error(const std::string& text) override { errors.push_back(text); }
    void warning(const std::string& text) override { warnings.push_back(text); }
    void setErrorLocation(const std::string& location) override { errorLocation = location; }

    bool readScript(const std::string& name, std::size_t, std::string& text,
                    std::string& resolvedPath) override {
        auto found = scripts.find(name);
        if (found == scripts.end()) return false;
        text = found->second;
        resolvedPath = "/scripts/" + name;
        return true;
    }

    std::map<std::string, Command> commands;
    std::map<std::string, std::string> scripts;
    std::vector<Call> calls;
    std::string printed;
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    std::string errorLocation;  ///< as the interpreter last set it
};

// A fresh session on a fake host for each test.
class MelTest : public testing::Test {
  protected:
    explicit MelTest(const Limits& limits = {}) : mel(host, limits) {}

    ExecResult run(const std::string& source) { return mel.execute(source); }

    /// The printed output of a script that must succeed.
    std::string output(const std::string& source) {
        host.printed.clear();
        ExecResult result = run(source);
        EXPECT_TRUE(result.ok) << source << "\n" << result.error;
        return host.printed;
    }

    /// The result of a script that must succeed.
    Value result(const std::string& source) {
        ExecResult r = run(source);
        EXPECT_TRUE(r.ok) << source << "\n" << r.error;
        return r.result;
    }

    /// The error text of a script that must fail.
    std::string failure(const std::string& source) {
        ExecResult r = run(source);
        EXPECT_FALSE(r.ok) << source;
        return r.error;
    }

    FakeHost host;
    Interpreter mel;
};

}  // namespace kthost::mel
