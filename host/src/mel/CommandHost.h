// The boundary between the MEL interpreter and whatever runs it: the command table, the
// Script Editor output and script files. The host implements CommandHost; the interpreter
// calls it for every name that is neither a MEL built-in function nor a procedure.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "mel/Value.h"

namespace kthost::mel {

/// What a command returns to the interpreter.
struct CommandOutcome {
    bool ok = true;     ///< false: the command failed and the interpreter raises a MEL error
    Value result;       ///< the command's result (None when it sets none)
    std::string error;  ///< when !ok and not empty, reported through CommandHost::error
};

class CommandHost {
  public:
    virtual ~CommandHost() = default;

    /// True when a command of that name exists in the host's command table.
    virtual bool hasCommand(const std::string& name) const = 0;

    /// Runs a command. `args` are the evaluated arguments in order: in command syntax bare
    /// words become String values, "-flag" words become String values starting with '-',
    /// numbers become Int/Float, $variables their values (arrays stay arrays),
    /// (expressions) their values. Function syntax `cmd("-flag", 1)` gives the same list.
    virtual CommandOutcome runCommand(const std::string& name, const std::vector<Value>& args) = 0;

    /// Script Editor output: `print` text exactly as it stands.
    virtual void print(const std::string& text) = 0;

    /// Error text, without the "// Error: " prefix the host adds.
    virtual void error(const std::string& text) = 0;

    /// Warning text, without the "// Warning: " prefix the host adds.
    virtual void warning(const std::string& text) = 0;

    /// Called with true before and false after a command runs inside catchQuiet, so that the
    /// errors the command reports itself are not shown either.
    virtual void muteErrors(bool mute) { (void)mute; }

    /// Called with "file: F line N: " before a command called from a script file runs, and
    /// with what was set before once it has returned, so that the errors the command reports
    /// itself say where it was called. This plain implementation ignores it.
    virtual void setErrorLocation(const std::string& location) { (void)location; }

    /// Reads a script for `source` (and for procedures found by file name); returns false
    /// when it cannot be found, and throws BuiltinError when it is found but cannot be read
    /// (unreadable, or longer than `maxBytes`). The host resolves relative names; this plain
    /// implementation reads the path as given and reports it unchanged as resolvedPath.
    virtual bool readScript(const std::string& name, std::size_t maxBytes, std::string& text,
                            std::string& resolvedPath);

    /// Opens a file for `fopen` in one of C's fopen modes; null when it cannot be opened (a
    /// folder cannot). This plain implementation opens it in the file system.
    virtual std::FILE* openFile(const std::string& path, const std::string& mode);

    /// The value of an environment variable for `getenv`, "" when it is not set. This plain
    /// implementation reads the process environment.
    virtual std::string environment(const std::string& name) const;

    /// Sets an environment variable for `putenv`. This plain implementation sets it in the
    /// process environment.
    virtual void setEnvironment(const std::string& name, const std::string& value);
};

}  // namespace kthost::mel
