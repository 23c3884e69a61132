// Array functions: clear, sort and the stringArray... helpers.
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "mel/Builtins.h"

namespace kthost::mel {

namespace {

Value clear(BuiltinArgs& args) {
    Value& array = args.arrayVariable(0, ValueType::None);
    array = Value::defaultOf(array.type());
    return Value();
}

Value sort(BuiltinArgs& args) {
    Value sorted = args.array(0);
    switch (sorted.type()) {
        case ValueType::IntArray:
            std::sort(sorted.intArray().begin(), sorted.intArray().end());
            break;
        case ValueType::FloatArray:
            // NaNs go last so that the order stays strict and weak.
            std::sort(
                sorted.floatArray().begin(), sorted.floatArray().end(),
                [](double a, double b) { return a < b || (!std::isnan(a) && std::isnan(b)); });
            break;
        case ValueType::StringArray:
            std::sort(sorted.stringArray().begin(), sorted.stringArray().end());
            break;
        default:
            args.fail("Cannot sort data of type vector[].");
    }
    return sorted;
}

Value stringArrayRemoveDuplicates(BuiltinArgs& args) {
    std::vector<std::string> unique;
    std::unordered_set<std::string> seen;
    for (std::string& item : args.strings(0))
        if (seen.insert(item).second) unique.push_back(std::move(item));
    return Value(std::move(unique));
}

Value stringArrayContains(BuiltinArgs& args) {
    const std::string item = args.text(0);
    const std::vector<std::string> items = args.strings(1);
    return Value(int(std::find(items.begin(), items.end(), item) != items.end()));
}

Value stringArrayCount(BuiltinArgs& args) {
    const std::string item = args.text(0);
    const std::vector<std::string> items = args.strings(1);
    return Value(static_cast<int>(std::count(items.begin(), items.end(), item)));
}

Value stringArrayToString(BuiltinArgs& args) {
    const std::vector<std::string> items = args.strings(0);
    const std::string separator = args.text(1);
    std::string joined;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) joined += separator;
        joined += items[i];
    }
    return Value(std::move(joined));
}

Value stringToStringArray(BuiltinArgs& args) {
    return Value(splitTokens(args.text(0), args.text(1)));
}

}  // namespace

void addArrayBuiltins(BuiltinTable& table) {
    table["clear"] = {1, 1, clear};
    table["sort"] = {1, 1, sort};
    table["stringArrayRemoveDuplicates"] = {1, 1, stringArrayRemoveDuplicates};
    table["stringArrayContains"] = {2, 2, stringArrayContains};
    table["stringArrayCount"] = {2, 2, stringArrayCount};
    table["stringArrayToString"] = {2, 2, stringArrayToString};
    table["stringToStringArray"] = {2, 2, stringToStringArray};
}

}  // namespace kthost::mel
