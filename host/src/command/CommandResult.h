// The result a command leaves for MEL: nothing, one value or an array.
#pragma once

#include <string>
#include <vector>

namespace kthost {

struct CommandResult {
    enum class Kind { None, Int, Float, String, IntArray, FloatArray, StringArray } kind = Kind::None;
    std::vector<double> numbers;
    std::vector<std::string> strings;

    void clear() { *this = CommandResult(); }
    bool isArray() const {
        return kind == Kind::IntArray || kind == Kind::FloatArray || kind == Kind::StringArray;
    }
};

/// The result of the command running now (the one MPxCommand::setResult writes).
CommandResult& currentResult();

}  // namespace kthost
