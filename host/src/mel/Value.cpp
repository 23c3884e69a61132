#include "mel/Value.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>

namespace kthost::mel {

const char* typeName(ValueType type) {
    switch (type) {
        case ValueType::None:
            return "void";
        case ValueType::Int:
            return "int";
        case ValueType::Float:
            return "float";
        case ValueType::String:
            return "string";
        case ValueType::Vector:
            return "vector";
        case ValueType::IntArray:
            return "int[]";
        case ValueType::FloatArray:
            return "float[]";
        case ValueType::StringArray:
            return "string[]";
        case ValueType::VectorArray:
            return "vector[]";
        case ValueType::Matrix:
            return "matrix";
    }
    return "void";
}

bool isArrayType(ValueType type) {
    return type == ValueType::IntArray || type == ValueType::FloatArray ||
           type == ValueType::StringArray || type == ValueType::VectorArray;
}

ValueType elementType(ValueType arrayType) {
    switch (arrayType) {
        case ValueType::IntArray:
            return ValueType::Int;
        case ValueType::FloatArray:
            return ValueType::Float;
        case ValueType::StringArray:
            return ValueType::String;
        case ValueType::VectorArray:
            return ValueType::Vector;
        default:
            return ValueType::None;
    }
}

ValueType arrayTypeOf(ValueType scalarType) {
    switch (scalarType) {
        case ValueType::Int:
            return ValueType::IntArray;
        case ValueType::Float:
            return ValueType::FloatArray;
        case ValueType::String:
            return ValueType::StringArray;
        case ValueType::Vector:
            return ValueType::VectorArray;
        default:
            return ValueType::None;
    }
}

Matrix::Matrix(int rows, int cols) {
    if (rows <= 0 || cols <= 0) return;
    rows_ = rows;
    cols_ = cols;
    cells_.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols), 0.0);
}

bool Matrix::operator==(const Matrix& o) const {
    return rows_ == o.rows_ && cols_ == o.cols_ && cells_ == o.cells_;
}

std::string formatFloat(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.10g", value);
    return buffer;
}

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Scans a decimal number (sign, digits, fraction, exponent) at the start of text; returns its
// length, 0 when there is none.
std::size_t numberLength(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    std::size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '-' || text[j] == '+')) ++j;
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j])) ++j;
            i = j;
        }
    }
    return i;
}

double parseNumber(std::string_view text) {
    std::size_t start = (!text.empty() && text[0] == '+') ? 1 : 0;
    double value = 0.0;
    auto [end, ec] = std::from_chars(text.data() + start, text.data() + text.size(), value);
    (void)end;
    if (ec == std::errc::result_out_of_range) {
        // Too small rounds to zero, too large to infinity.
        std::size_t e = text.find_first_of("eE");
        bool tiny = e != std::string_view::npos && e + 1 < text.size() && text[e + 1] == '-';
        bool negative = !text.empty() && text[0] == '-';
        if (tiny) return negative ? -0.0 : 0.0;
        return negative ? -std::numeric_limits<double>::infinity()
                        : std::numeric_limits<double>::infinity();
    }
    return value;
}

// Reads the next number of text after white space; advances pos past it.
std::optional<double> nextNumber(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && isSpace(text[pos])) ++pos;
    std::size_t length = numberLength(text.substr(pos));
    if (length == 0) return std::nullopt;
    double value = parseNumber(text.substr(pos, length));
    pos += length;
    return value;
}

Vector3 vectorFromString(const std::string& text) {
    double parts[3] = {0.0, 0.0, 0.0};
    std::size_t pos = 0;
    for (double& part : parts) {
        std::optional<double> number = nextNumber(text, pos);
        if (!number) break;
        part = *number;
        while (pos < text.size() && (isSpace(text[pos]) || text[pos] == ',')) ++pos;
    }
    return {parts[0], parts[1], parts[2]};
}

double magnitude(const Vector3& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

std::string vectorText(const Vector3& v) {
    return formatFloat(v.x) + " " + formatFloat(v.y) + " " + formatFloat(v.z);
}

template <typename From, typename To, typename Convert>
std::vector<To> mapElements(const std::vector<From>& from, Convert convert) {
    std::vector<To> to;
    to.reserve(from.size());
    for (const From& element : from) to.push_back(convert(element));
    return to;
}

// Converts a number or string array into another of those three element types.
template <typename From>
std::optional<Value> convertPlainArray(const std::vector<From>& from, ValueType target) {
    switch (target) {
        case ValueType::IntArray:
            return Value(
                mapElements<From, int>(from, [](const From& e) { return Value(e).asInt(); }));
        case ValueType::FloatArray:
            return Value(
                mapElements<From, double>(from, [](const From& e) { return Value(e).asFloat(); }));
        case ValueType::StringArray:
            return Value(mapElements<From, std::string>(
                from, [](const From& e) { return Value(e).asString(); }));
        default:
            return std::nullopt;
    }
}

}  // namespace

double leadingNumber(std::string_view text) {
    std::size_t pos = 0;
    return nextNumber(text, pos).value_or(0.0);
}

int truncateToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

void Value::throwWrongType() {
    throw std::logic_error("MEL value accessed as the wrong type");
}

Value Value::defaultOf(ValueType type) {
    switch (type) {
        case ValueType::None:
            return Value();
        case ValueType::Int:
            return Value(0);
        case ValueType::Float:
            return Value(0.0);
        case ValueType::String:
            return Value(std::string());
        case ValueType::Vector:
            return Value(Vector3{});
        case ValueType::IntArray:
            return Value(std::vector<int>());
        case ValueType::FloatArray:
            return Value(std::vector<double>());
        case ValueType::StringArray:
            return Value(std::vector<std::string>());
        case ValueType::VectorArray:
            return Value(std::vector<Vector3>());
        case ValueType::Matrix:
            return Value(Matrix());
    }
    return Value();
}

int Value::asInt() const {
    switch (type()) {
        case ValueType::Int:
            return intValue();
        case ValueType::Float:
            return truncateToInt(floatValue());
        case ValueType::String:
            return truncateToInt(leadingNumber(stringValue()));
        case ValueType::Vector:
            return truncateToInt(magnitude(vectorValue()));
        default:
            return 0;
    }
}

double Value::asFloat() const {
    switch (type()) {
        case ValueType::Int:
            return intValue();
        case ValueType::Float:
            return floatValue();
        case ValueType::String:
            return leadingNumber(stringValue());
        case ValueType::Vector:
            return magnitude(vectorValue());
        default:
            return 0.0;
    }
}

std::string Value::asString() const {
    switch (type()) {
        case ValueType::Int:
            return std::to_string(intValue());
        case ValueType::Float:
            return formatFloat(floatValue());
        case ValueType::String:
            return stringValue();
        case ValueType::Vector:
            return vectorText(vectorValue());
        default:
            return std::string();
    }
}

Vector3 Value::asVector() const {
    switch (type()) {
        case ValueType::Int:
        case ValueType::Float: {
            double v = asFloat();
            return {v, v, v};
        }
        case ValueType::String:
            return vectorFromString(stringValue());
        case ValueType::Vector:
            return vectorValue();
        default:
            return {};
    }
}

std::optional<Value> Value::convertedTo(ValueType target) const {
    const ValueType source = type();
    if (source == target) return *this;
    if (source == ValueType::None) return defaultOf(target);
    if (target == ValueType::None) return std::nullopt;
    const bool sourceScalar = !isArrayType(source) && source != ValueType::Matrix;
    const bool targetScalar = !isArrayType(target) && target != ValueType::Matrix;
    if (sourceScalar && targetScalar) {
        switch (target) {
            case ValueType::Int:
                return Value(asInt());
            case ValueType::Float:
                return Value(asFloat());
            case ValueType::String:
                return Value(asString());
            case ValueType::Vector:
                return Value(asVector());
            default:
                return std::nullopt;
        }
    }
    if (source == ValueType::Vector && target == ValueType::Matrix) {
        Matrix row(1, 3);
        row.at(0, 0) = vectorValue().x;
        row.at(0, 1) = vectorValue().y;
        row.at(0, 2) = vectorValue().z;
        return Value(std::move(row));
    }
    if (source == ValueType::Matrix && target == ValueType::Vector && matrix().rows() == 1 &&
        matrix().cols() == 3)
        return Value(Vector3{matrix().at(0, 0), matrix().at(0, 1), matrix().at(0, 2)});
    // An empty array, such as the literal {}, fits any array type.
    if (isArrayType(source) && isArrayType(target) && arraySize() == 0) return defaultOf(target);
    switch (source) {
        case ValueType::IntArray:
            return convertPlainArray(intArray(), target);
        case ValueType::FloatArray:
            return convertPlainArray(floatArray(), target);
        case ValueType::StringArray:
            return convertPlainArray(stringArray(), target);
        default:
            return std::nullopt;
    }
}

std::size_t Value::arraySize() const {
    switch (type()) {
        case ValueType::IntArray:
            return intArray().size();
        case ValueType::FloatArray:
            return floatArray().size();
        case ValueType::StringArray:
            return stringArray().size();
        case ValueType::VectorArray:
            return vectorArray().size();
        default:
            return 0;
    }
}

Value Value::element(std::size_t i) const {
    switch (type()) {
        case ValueType::IntArray:
            return Value(intArray()[i]);
        case ValueType::FloatArray:
            return Value(floatArray()[i]);
        case ValueType::StringArray:
            return Value(stringArray()[i]);
        case ValueType::VectorArray:
            return Value(vectorArray()[i]);
        default:
            return Value();
    }
}

std::string printText(const Value& value) {
    if (value.isArray()) {
        std::string text;
        for (std::size_t i = 0; i < value.arraySize(); ++i) {
            text += value.element(i).asString();
            text += '\n';
        }
        return text;
    }
    if (value.type() == ValueType::Matrix) {
        const Matrix& m = value.matrix();
        std::string text = "<<";
        for (int r = 0; r < m.rows(); ++r) {
            for (int c = 0; c < m.cols(); ++c) {
                if (c > 0) text += ", ";
                text += formatFloat(m.at(r, c));
            }
            text += r + 1 < m.rows() ? ";\n" : "";
        }
        return text + ">>\n";
    }
    return value.asString();
}

namespace {

std::string resultNumber(double value) {
    if (std::isnan(value) || std::isinf(value)) return formatFloat(value);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

std::string resultScalar(const Value& value) {
    if (value.type() == ValueType::Float) return resultNumber(value.floatValue());
    if (value.type() != ValueType::Vector) return value.asString();
    const Vector3& v = value.vectorValue();
    return "<<" + resultNumber(v.x) + ", " + resultNumber(v.y) + ", " + resultNumber(v.z) + ">>";
}

}  // namespace

std::string resultText(const Value& value) {
    if (value.isArray()) {
        std::string text;
        for (std::size_t i = 0; i < value.arraySize(); ++i)
            text += (i ? " " : "") + resultScalar(value.element(i));
        return text;
    }
    if (value.type() != ValueType::Matrix) return resultScalar(value);
    const Matrix& m = value.matrix();
    std::string text = "<<";
    for (int r = 0; r < m.rows(); ++r) {
        for (int c = 0; c < m.cols(); ++c) text += (c ? ", " : "") + resultNumber(m.at(r, c));
        if (r + 1 < m.rows()) text += "; ";
    }
    return text + ">>";
}

}  // namespace kthost::mel
