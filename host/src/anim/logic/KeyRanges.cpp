#include "anim/logic/KeyRanges.h"

#include <anim/curve/Curve.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace kthost::anim {

bool InputRange::contains(double x) const {
    const auto slack = [](double end) { return kInputResolution * std::max(1.0, std::fabs(end)); };
    const bool aboveLow = std::isinf(low) || x >= low - slack(low);
    const bool belowHigh = std::isinf(high) || x <= high + slack(high);
    return aboveLow && belowHigh;
}

namespace {

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// The text without one pair of enclosing parentheses, as "(1:3)" is also written.
std::string unwrapped(const std::string& text) {
    std::string t = trimmed(text);
    if (t.size() >= 2 && t.front() == '(' && t.back() == ')')
        t = trimmed(t.substr(1, t.size() - 2));
    return t;
}

bool number(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && errno == 0 && std::isfinite(out);
}

bool wholeNumber(const std::string& text, std::size_t& out) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    if (text.size() > 18) return false;  // beyond any index a curve can hold
    out = static_cast<std::size_t>(std::strtoull(text.c_str(), nullptr, 10));
    return true;
}

// Splits "a:b" into its two ends; a text without ':' is one end used twice.
bool split(const std::string& text, std::string& low, std::string& high, bool& single) {
    const size_t colon = text.find(':');
    single = colon == std::string::npos;
    if (single) {
        low = high = text;
        return !text.empty();
    }
    if (text.find(':', colon + 1) != std::string::npos) return false;
    low = trimmed(text.substr(0, colon));
    high = trimmed(text.substr(colon + 1));
    return true;
}

}  // namespace

std::optional<InputRange> parseInputRange(const std::string& text, std::string& error) {
    const std::string t = unwrapped(text);
    std::string low, high;
    bool single = false;
    InputRange range;
    const bool parsed = split(t, low, high, single) && (low.empty() || number(low, range.low)) &&
                        (high.empty() || number(high, range.high));
    if (!parsed) {
        error = "'" + text + "' is not a range: write a number, or two joined by ':'";
        return std::nullopt;
    }
    if (range.low > range.high) {
        error = "the range '" + text + "' ends before it starts";
        return std::nullopt;
    }
    return range;
}

std::optional<IndexRange> parseIndexRange(const std::string& text, std::string& error) {
    const std::string t = unwrapped(text);
    std::string low, high;
    bool single = false;
    IndexRange range;
    const bool parsed = split(t, low, high, single) &&
                        (low.empty() || wholeNumber(low, range.first)) &&
                        (high.empty() || wholeNumber(high, range.last));
    if (!parsed) {
        error = "'" + text + "' is not an index range: write an index from 0, or two joined by ':'";
        return std::nullopt;
    }
    if (range.first > range.last) {
        error = "the index range '" + text + "' ends before it starts";
        return std::nullopt;
    }
    return range;
}

}  // namespace kthost::anim
