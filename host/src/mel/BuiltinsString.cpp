// String functions: size, tokenize, match / gmatch / substitute, substring and friends.
#include <algorithm>
#include <cctype>
#include <limits>
#include <optional>

#include "mel/Builtins.h"
#include "mel/Pattern.h"
#include "mel/Runtime.h"

namespace kthost::mel {

namespace {

const char* const kWhitespace = " \t\n\r";

Value size(BuiltinArgs& args) {
    const Value& value = args[0];
    if (value.isArray()) return Value(static_cast<int>(value.arraySize()));
    if (value.type() == ValueType::Matrix || value.type() == ValueType::Vector)
        args.fail(std::string("Cannot take the size of data of type ") + typeName(value.type()) +
                  ".");
    return Value(static_cast<int>(value.asString().size()));
}

// tokenize(text, [separators,] $buffer): fills the string array variable, returns the count.
Value tokenize(BuiltinArgs& args) {
    const std::size_t last = args.size() - 1;
    Value& buffer = args.arrayVariable(last, ValueType::StringArray);
    std::vector<std::string> tokens =
        splitTokens(args.text(0), args.size() == 3 ? args.text(1) : kWhitespace);
    const int count = static_cast<int>(tokens.size());
    buffer = Value(std::move(tokens));
    return Value(count);
}

Regex compile(BuiltinArgs& args, std::size_t i) {
    try {
        return Regex(args.text(i));
    } catch (const PatternError& e) {
        args.fail(e.what());
    }
}

Value match(BuiltinArgs& args) {
    const std::string text = args.text(1);
    std::optional<Regex::Match> found = compile(args, 0).search(text);
    return Value(found ? text.substr(found->position, found->length) : std::string());
}

Value substitute(BuiltinArgs& args) {
    std::string text = args.text(1);
    std::optional<Regex::Match> found = compile(args, 0).search(text);
    if (found) text.replace(found->position, found->length, args.text(2));
    return Value(std::move(text));
}

Value gmatch(BuiltinArgs& args) {
    return Value(int(globMatch(args.text(0), args.text(1))));
}

Value substituteAllString(BuiltinArgs& args) {
    const std::string text = args.text(0);
    const std::string before = args.text(1);
    const std::string after = args.text(2);
    if (before.empty()) return Value(text);
    std::size_t count = 0;
    for (std::size_t at = text.find(before); at != std::string::npos;
         at = text.find(before, at + before.size()))
        ++count;
    // Check the size first: replacing many matches by a long text multiplies the length.
    const std::size_t length = text.size() - count * before.size() + count * after.size();
    if (length > args.runtime.limits().maxStringLength)
        args.fail("The result of substituteAllString would be too long.");
    std::string result;
    result.reserve(length);
    std::size_t from = 0;
    for (std::size_t at = text.find(before); at != std::string::npos;
         at = text.find(before, from)) {
        result.append(text, from, at - from);
        result += after;
        from = at + before.size();
    }
    result.append(text, from, std::string::npos);
    return Value(std::move(result));
}

Value startsWith(BuiltinArgs& args) {
    const std::string text = args.text(0);
    const std::string prefix = args.text(1);
    return Value(int(text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0));
}

Value endsWith(BuiltinArgs& args) {
    const std::string text = args.text(0);
    const std::string suffix = args.text(1);
    return Value(int(text.size() >= suffix.size() &&
                     text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0));
}

Value strip(BuiltinArgs& args) {
    const std::string text = args.text(0);
    const std::size_t first = text.find_first_not_of(kWhitespace);
    if (first == std::string::npos) return Value(std::string());
    const std::size_t last = text.find_last_not_of(kWhitespace);
    return Value(text.substr(first, last - first + 1));
}

// substring(text, start, end): 1-based and inclusive; out-of-range ends are clamped.
Value substring(BuiltinArgs& args) {
    const std::string text = args.text(0);
    const long long length = static_cast<long long>(text.size());
    const long long start = std::max<long long>(args.integer(1), 1);
    const long long end = std::min<long long>(args.integer(2), length);
    if (start > end) return Value(std::string());
    return Value(text.substr(static_cast<std::size_t>(start - 1),
                             static_cast<std::size_t>(end - start + 1)));
}

template <int (*Convert)(int)>
Value mapCase(BuiltinArgs& args) {
    std::string text = args.text(0);
    for (char& c : text) c = static_cast<char>(Convert(static_cast<unsigned char>(c)));
    return Value(std::move(text));
}

Value strcmpFunction(BuiltinArgs& args) {
    const int order = args.text(0).compare(args.text(1));
    return Value(order < 0 ? -1 : order > 0 ? 1 : 0);
}

Value isValidObjectName(BuiltinArgs& args) {
    const std::string name = args.text(0);
    auto letter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; };
    auto nameChar = [&](char c) {
        return letter(c) || std::isdigit(static_cast<unsigned char>(c));
    };
    const bool valid =
        !name.empty() && letter(name[0]) && std::all_of(name.begin(), name.end(), nameChar);
    return Value(int(valid));
}

// format [-stringArg S]... "text with ^1s ^2s": each ^Ns replaced by the Nth argument.
Value format(BuiltinArgs& args) {
    std::vector<std::string> values;
    std::optional<std::string> pattern;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string word = args.text(i);
        if (word == "-s" || word == "-stringArg") {
            if (i + 1 >= args.size()) args.fail("format: " + word + " needs a value.");
            values.push_back(args.text(++i));
        } else if (pattern) {
            args.fail("format: give one format string, after the -stringArg flags.");
        } else {
            pattern = word;
        }
    }
    if (!pattern) args.fail("format: the format string is missing.");
    const std::string& text = *pattern;
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::size_t end = i + 1;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
        const bool placeholder =
            text[i] == '^' && end > i + 1 && end - i <= 10 && end < text.size() && text[end] == 's';
        const std::size_t n = placeholder ? std::stoul(text.substr(i + 1, end - i - 1)) : 0;
        if (n < 1 || n > values.size()) {
            result += text[i];
            continue;
        }
        if (result.size() + values[n - 1].size() > args.runtime.limits().maxStringLength)
            args.fail("The result of format would be too long.");
        result += values[n - 1];
        i = end;
    }
    return Value(std::move(result));
}

int toLower(int c) {
    return std::tolower(c);
}
int toUpper(int c) {
    return std::toupper(c);
}

}  // namespace

void addStringBuiltins(BuiltinTable& table) {
    table["size"] = {1, 1, size};
    table["tokenize"] = {2, 3, tokenize};
    table["match"] = {2, 2, match};
    table["gmatch"] = {2, 2, gmatch};
    table["substitute"] = {3, 3, substitute};
    table["substituteAllString"] = {3, 3, substituteAllString};
    table["startsWith"] = {2, 2, startsWith};
    table["endsWith"] = {2, 2, endsWith};
    table["strip"] = {1, 1, strip};
    table["substring"] = {3, 3, substring};
    table["tolower"] = {1, 1, mapCase<toLower>};
    table["toupper"] = {1, 1, mapCase<toUpper>};
    table["strcmp"] = {2, 2, strcmpFunction};
    table["isValidObjectName"] = {1, 1, isValidObjectName};
    table["format"] = {1, std::numeric_limits<int>::max(), format};
}

}  // namespace kthost::mel
