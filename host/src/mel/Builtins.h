// MEL's built-in functions (print, size, tokenize, the string, array and math functions, eval,
// source, ...): the table the interpreter consults before handing a name to the host, and the
// argument access they share.
#pragma once

#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "mel/Value.h"

namespace kthost::mel {

class Runtime;

/// Thrown by a built-in for bad arguments; the interpreter reports it with the call's line.
class BuiltinError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// The evaluated arguments of one built-in call. Arguments that are plain $variables also
/// expose the variable, for functions that write their result into it (tokenize, clear).
class BuiltinArgs {
  public:
    BuiltinArgs(Runtime& runtime, std::vector<const Value*> values, std::vector<Value*> variables)
        : runtime(runtime), values_(std::move(values)), variables_(std::move(variables)) {}

    Runtime& runtime;

    std::size_t size() const { return values_.size(); }
    const Value& operator[](std::size_t i) const { return *values_[i]; }

    /// Argument i converted to a scalar type; arrays are refused with BuiltinError.
    std::string text(std::size_t i) const;
    double number(std::size_t i) const;
    int integer(std::size_t i) const;
    Vector3 vector(std::size_t i) const;
    /// Argument i as a string array (int and float arrays convert); scalars are refused.
    std::vector<std::string> strings(std::size_t i) const;
    /// Argument i, which must be an array.
    const Value& array(std::size_t i) const;
    /// The variable passed as argument i, which must hold `type` (None: any array type).
    Value& arrayVariable(std::size_t i, ValueType type) const;

    [[noreturn]] void fail(const std::string& message) const { throw BuiltinError(message); }

  private:
    const Value& scalar(std::size_t i, const char* wanted) const;

    std::vector<const Value*> values_;
    std::vector<Value*> variables_;
};

using BuiltinFunction = Value (*)(BuiltinArgs&);

struct Builtin {
    int minArgs = 0;
    int maxArgs = 0;
    BuiltinFunction function = nullptr;
};

using BuiltinTable = std::unordered_map<std::string, Builtin>;

/// Adds size, tokenize, match, gmatch, substitute, substituteAllString, startsWith, endsWith,
/// strip, substring, tolower, toupper, strcmp, isValidObjectName and format.
void addStringBuiltins(BuiltinTable& table);
/// Adds clear, sort and the stringArray... / stringToStringArray functions.
void addArrayBuiltins(BuiltinTable& table);
/// Adds the math and vector functions, linstep, smoothstep, hermite, noise, dnoise, rand
/// and seed.
void addMathBuiltins(BuiltinTable& table);
/// Adds print, error, warning, eval, source, exists, whatIs, getenv, putenv and python.
void addSystemBuiltins(BuiltinTable& table);
/// Adds fopen, fprint, fwrite, fgetline, fread, feof, fclose, filetest, getFileList and
/// workspace.
void addFileBuiltins(BuiltinTable& table);

/// Splits text at any of the separator characters, dropping empty pieces (tokenize's rule).
std::vector<std::string> splitTokens(const std::string& text, const std::string& separators);

}  // namespace kthost::mel
