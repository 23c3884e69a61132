#include "mel/Builtins.h"

namespace kthost::mel {

namespace {

std::string ordinal(std::size_t i) {
    return std::to_string(i + 1);
}

}  // namespace

const Value& BuiltinArgs::scalar(std::size_t i, const char* wanted) const {
    const Value& value = *values_[i];
    if (value.isArray() || value.type() == ValueType::Matrix)
        fail("Argument " + ordinal(i) + " must be " + wanted + ", not data of type " +
             typeName(value.type()) + ".");
    return value;
}

std::string BuiltinArgs::text(std::size_t i) const {
    return scalar(i, "a string").asString();
}

double BuiltinArgs::number(std::size_t i) const {
    return scalar(i, "a number").asFloat();
}

int BuiltinArgs::integer(std::size_t i) const {
    return scalar(i, "a number").asInt();
}

Vector3 BuiltinArgs::vector(std::size_t i) const {
    return scalar(i, "a vector").asVector();
}

const Value& BuiltinArgs::array(std::size_t i) const {
    const Value& value = *values_[i];
    if (!value.isArray())
        fail("Argument " + ordinal(i) + " must be an array, not data of type " +
             typeName(value.type()) + ".");
    return value;
}

std::vector<std::string> BuiltinArgs::strings(std::size_t i) const {
    const Value& value = array(i);
    if (value.type() == ValueType::StringArray) return value.stringArray();
    std::optional<Value> converted = value.convertedTo(ValueType::StringArray);
    if (!converted)
        fail("Argument " + ordinal(i) + " must be a string array, not data of type " +
             typeName(value.type()) + ".");
    return std::move(converted->stringArray());
}

Value& BuiltinArgs::arrayVariable(std::size_t i, ValueType type) const {
    Value* variable = variables_[i];
    const bool fits =
        variable && (type == ValueType::None ? variable->isArray() : variable->type() == type);
    if (!fits)
        fail("Argument " + ordinal(i) + " must be a variable of type " +
             (type == ValueType::None ? std::string("array") : std::string(typeName(type))) + ".");
    return *variable;
}

std::vector<std::string> splitTokens(const std::string& text, const std::string& separators) {
    std::vector<std::string> tokens;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end =
            separators.empty() ? std::string::npos : text.find_first_of(separators, start);
        if (end == std::string::npos) end = text.size();
        if (end > start) tokens.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return tokens;
}

}  // namespace kthost::mel
