// The MEL interpreter: one session of Maya's command language. It parses and runs scripts,
// keeps variables, globals and procedures between calls, implements MEL's built-in functions,
// and hands every other command to the CommandHost.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "mel/CommandHost.h"
#include "mel/Value.h"

namespace kthost::mel {

/// The outcome of running a piece of MEL.
struct ExecResult {
    bool ok = true;     ///< false after a syntax error or an uncaught runtime error
    Value result;       ///< the value of the last top-level statement that produced one
    std::string error;  ///< the text of the error that stopped the script, as reported
};

/// Bounds that keep any script, however deep or large, from exhausting the stack or memory.
struct Limits {
    int maxNesting = 256;                    ///< syntactic nesting the parser accepts
    int maxDepth = 3000;                     ///< runtime nesting of calls and expressions
    std::size_t maxArrayLength = 1u << 24;   ///< elements in one array or matrix
    std::size_t maxStringLength = 1u << 28;  ///< bytes in one string
    std::uint64_t maxSteps = 0;              ///< statements per execute(); 0: no limit
};

/// Sees the value of each top-level expression statement that produced one, as it runs (the
/// Script Editor shows these as results).
using ResultObserver = std::function<void(const Value&)>;

class Runtime;

class Interpreter {
  public:
    /// The host must outlive the interpreter.
    explicit Interpreter(CommandHost& host, const Limits& limits = {});
    ~Interpreter();
    Interpreter(const Interpreter&) = delete;
    Interpreter& operator=(const Interpreter&) = delete;

    /// Parses and runs MEL text. Returns ok=false on a syntax error or an uncaught runtime
    /// error (the message has already been reported through host.error). The result is the
    /// value of the last statement that produced one (as executeCommand returns it).
    /// Re-entrant: a command run by the script may call execute() again.
    ExecResult execute(const std::string& source, const std::string& fileName = "",
                       const ResultObserver& onResult = {});

    /// True when a global procedure, or a procedure entered interactively, has that name.
    bool procedureExists(const std::string& name) const;

    /// Drops all variables, globals and procedures and reseeds `rand` (a fresh session).
    void reset();

    const Limits& limits() const;

  private:
    std::unique_ptr<Runtime> runtime_;
};

}  // namespace kthost::mel
