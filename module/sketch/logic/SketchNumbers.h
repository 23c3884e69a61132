// Number text of the sketch file. Writing gives exactly what printf's "%g" gives for six
// significant digits, and whole parts for the integer lines; reading is as lenient as strtod and
// atoi (leading blanks, the longest numeric prefix, 0 when there is none) but never fails or
// overflows. Both work on raw character ranges, so the file code converts in place without
// copying lines, and short numbers take paths much cheaper than the general conversions. The
// commonest numbers are read by an inline path, so the file reader's loop takes them without a
// call.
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
/// with optional fraction, optional exponent; 0 when there is none (the words inf, infinity and
/// nan are no numbers here). Values beyond
/// the float range read as +-inf or +-0. `end` receives where reading stopped.
inline float readFloat(const char* first, const char* last, const char*& end);

/// Leading blanks, an optional sign and the digits up to the first other character; 0 when
/// there are none, saturated to the int32 range. `end` receives where reading stopped.
std::int32_t readInt(const char* first, const char* last, const char*& end);

namespace detail {

/// `readFloat` for any text: blanks, "+", exponents, long digit strings.
float readFloatAnyForm(const char* first, const char* last, const char*& end);

/// Every power of ten a decimal of at most nine digits can need; all are exact in float.
inline constexpr float kFloatPowersOfTen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f,
                                              1e5f, 1e6f, 1e7f, 1e8f, 1e9f};

inline bool isDecimalDigit(char c) {
    return static_cast<unsigned char>(c - '0') < 10;
}

/// Bytes of text `readPlainDecimal` needs: a sign, nine whole digits, a point, nine fraction
/// digits and the byte after.
inline constexpr int kPlainDecimalRoom = 2 * 9 + 3;

/// Fixed notation, the writer's usual form: an optional "-", digits with an optional fraction,
/// nine digits at most. Clinger's fast path: their integer below 2^24 is exact as a float, as
/// is every power of ten up to 10^9, so one division rounds it correctly. Null for anything
/// else, and when fewer than kPlainDecimalRoom bytes remain. With that room known, the digit
/// counts alone bound the loops, which then unroll.
inline const char* readPlainDecimal(const char* first, const char* last, float& value) {
    constexpr int kMaxDigits = 9;
    if (last - first < kPlainDecimalRoom) return nullptr;
    const bool negative = *first == '-';
    const char* const whole = first + negative;
    std::uint32_t mantissa = 0;
    int wholeDigits = 0;
    for (; wholeDigits < kMaxDigits && isDecimalDigit(whole[wholeDigits]); ++wholeDigits)
        mantissa = mantissa * 10 + static_cast<std::uint32_t>(whole[wholeDigits] - '0');
    const char* end = whole + wholeDigits;
    int fractionDigits = 0;
    if (*end == '.') {
        const char* const fraction = end + 1;
        for (; fractionDigits < kMaxDigits && isDecimalDigit(fraction[fractionDigits]);
             ++fractionDigits)
            mantissa = mantissa * 10 + static_cast<std::uint32_t>(fraction[fractionDigits] - '0');
        end = fraction + fractionDigits;
    }
    // Past nine digits the mantissa may have wrapped; a digit at `end` means a loop stopped early.
    const int digitCount = wholeDigits + fractionDigits;
    if (digitCount == 0 || digitCount > kMaxDigits || isDecimalDigit(*end)) return nullptr;
    if (*end == 'e' || *end == 'E' || mantissa >= (1u << 24)) return nullptr;
    float magnitude = static_cast<float>(mantissa);
    if (fractionDigits > 0) magnitude /= kFloatPowersOfTen[fractionDigits];
    value = negative ? -magnitude : magnitude;
    return end;
}

}  // namespace detail

inline float readFloat(const char* first, const char* last, const char*& end) {
    float value = 0.0f;
    if (const char* stop = detail::readPlainDecimal(first, last, value)) {
        end = stop;
        return value;
    }
    return detail::readFloatAnyForm(first, last, end);
}

}  // namespace kt::sketch
