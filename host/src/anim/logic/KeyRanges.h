// The ranges key commands select keys by, as MEL writes them: "10" (one input), "10:20",
// ":20", "10:" and ":" (open ends), for inputs and for key indices. Host-free.
#pragma once

#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>

namespace kthost::anim {

/// A closed range of inputs; open ends are infinite.
struct InputRange {
    double low = -std::numeric_limits<double>::infinity();
    double high = std::numeric_limits<double>::infinity();

    /// True when x lies in the range, within the curve model's input resolution at each end
    /// (so a range "10" selects the key at 10 however it was computed).
    bool contains(double x) const;
};

/// A closed range of key indices; an open end is unbounded.
struct IndexRange {
    std::size_t first = 0;
    std::size_t last = std::numeric_limits<std::size_t>::max();

    bool contains(std::size_t index) const { return index >= first && index <= last; }
};

/// Parses an input range; on bad text returns nothing and says why in `error`.
std::optional<InputRange> parseInputRange(const std::string& text, std::string& error);
/// Parses an index range of whole numbers from 0; on bad text returns nothing with `error`.
std::optional<IndexRange> parseIndexRange(const std::string& text, std::string& error);

/// The range with both ends mapped through `convert` (infinite ends stay infinite).
template <typename Convert>
InputRange mapRange(const InputRange& range, Convert convert) {
    const auto map = [&](double x) { return std::isinf(x) ? x : convert(x); };
    return {map(range.low), map(range.high)};
}

}  // namespace kthost::anim
