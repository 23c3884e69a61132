// The trail shape's type-id override: a stored DWORD replaces the default id. Outside
// Windows the value comes from the environment variable VORREL_<shape name>.
#pragma once

#include <optional>
#include <string>

namespace kt {

/// The value of an override text in decimal or 0x hexadecimal, when it is an unsigned
/// 32-bit number and nothing else; otherwise no value (the text is "not a DWORD").
std::optional<unsigned int> parseDword(const std::string& text);

/// The id to register the shape under: the override's value itself when there is one,
/// otherwise the default id plus the offset. `lookup` returns the stored text for a name.
unsigned int selectShapeTypeId(const std::string& shapeName, unsigned int defaultId,
                               unsigned int offset,
                               const std::optional<std::string>& storedText);

}  // namespace kt
