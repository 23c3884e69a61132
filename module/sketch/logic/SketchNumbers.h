// Number text of the sketch file. Writing gives exactly what printf's "%g" gives for six
// significant digits, and whole parts for the integer lines; reading is as lenient as strtod and
// atoi (leading blanks, the longest numeric prefix, 0 when there is none) but never fails or
// overflows. Both work on raw character ranges, so the file code converts in place without
// copying lines, and short numbers take paths much cheaper than the general conversions.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kt::sketch {

/// Room `writeGeneralFloat` may need: "-1.23457e-38".
constexpr std::size_t kMaxFloatChars = 12;
/// Room `writeTruncatedFloat` may need: the whole part of the most negative float.
constexpr std::size_t kMaxTruncatedChars = 40;
/// Room `writeInt` may need: "-2147483648".
constexpr std::size_t kMaxIntChars = 11;

/// Writes `value` in general notation with six significant digits, as printf "%g" does; returns
/// the end of the text.
char* writeGeneralFloat(char* out, float value);

/// Writes the whole part of `value`, truncated toward zero, with all its digits; non-finite
/// values as 0, and never "-0". Returns the end of the text.
char* writeTruncatedFloat(char* out, float value);

/// Writes `value` in decimal; returns the end of the text.
char* writeInt(char* out, std::int32_t value);

/// True for the blanks a number may follow: space, tab, vertical tab, form feed, carriage
/// return. A line feed is not one, so reading never runs past the end of a line.
bool isNumberBlank(char c);

/// The longest decimal number at the start of [first, last) after blanks: optional sign, digits
/// with optional fraction, optional exponent, or inf / nan; 0 when there is none. Values beyond
/// the float range read as +-inf or +-0. `end` receives where reading stopped.
float readFloat(const char* first, const char* last, const char*& end);

/// Leading blanks, an optional sign and the digits up to the first other character; 0 when
/// there are none, saturated to the int32 range. `end` receives where reading stopped.
std::int32_t readInt(const char* first, const char* last, const char*& end);

}  // namespace kt::sketch
