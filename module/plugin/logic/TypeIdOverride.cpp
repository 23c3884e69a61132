/*
 * Decides which numeric id a shape is registered under, by parsing an optional override text
 * strictly and falling back to the default id plus the offset when that text is absent or
 * unusable.
 */
#include "plugin/logic/TypeIdOverride.h"

#include <cctype>
#include <cstdint>

namespace kt {

std::optional<unsigned int> parseDword(const std::string& text) {
    if (text.empty()) return std::nullopt;
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const size_t start = hex ? 2 : 0;
    if (start >= text.size()) return std::nullopt;
    std::uint64_t value = 0;
    for (size_t i = start; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        int digit;
        if (std::isdigit(c)) digit = c - '0';
        else if (hex && std::isxdigit(c)) digit = std::tolower(c) - 'a' + 10;
        else return std::nullopt;
        value = value * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit);
        // Checked after every digit, so the 64-bit value cannot wrap on long input: 4294967295
        // passes, while 4294967296 is refused at its last digit.
        if (value > 0xFFFFFFFFull) return std::nullopt;
    }
    return static_cast<unsigned int>(value);
}

unsigned int selectShapeTypeId(const std::string&, unsigned int defaultId, unsigned int offset,
                               const std::optional<std::string>& storedText) {
    if (storedText)
        if (auto value = parseDword(*storedText)) return *value;
    return defaultId + offset;
}

}  // namespace kt
