// MEL values: the ten types a MEL expression can have, with the conversions MEL applies when a
// value is assigned to a variable of another type or passed to a parameter, and the text MEL
// prints for each. Plain data, no interpreter state.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kthost::mel {

/// The types of MEL values; None is the value of a command or procedure that returns nothing.
enum class ValueType {
    None,
    Int,
    Float,
    String,
    Vector,
    IntArray,
    FloatArray,
    StringArray,
    VectorArray,
    Matrix,
};

/// MEL's spelling of a type in declarations and messages: "int", "string[]", "matrix", ...
const char* typeName(ValueType type);
/// True for the four array types.
bool isArrayType(ValueType type);
/// The element type of an array type; None for anything else.
ValueType elementType(ValueType arrayType);
/// The array type whose elements have the given scalar type; None when there is none.
ValueType arrayTypeOf(ValueType scalarType);

struct Vector3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    bool operator==(const Vector3& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const Vector3& o) const { return !(*this == o); }
};

/// A rows x cols matrix of doubles, row-major. Its size is fixed when it is made.
class Matrix {
  public:
    Matrix() = default;
    /// A matrix of zeros; a size below 1 gives an empty matrix.
    Matrix(int rows, int cols);
    int rows() const { return rows_; }
    int cols() const { return cols_; }
    /// Element access; the caller keeps 0 <= row < rows() and 0 <= col < cols().
    double at(int row, int col) const { return cells_[index(row, col)]; }
    double& at(int row, int col) { return cells_[index(row, col)]; }
    bool operator==(const Matrix& o) const;

  private:
    std::size_t index(int row, int col) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(cols_) +
               static_cast<std::size_t>(col);
    }
    int rows_ = 0;
    int cols_ = 0;
    std::vector<double> cells_;
};

/// Formats a float as MEL prints it: up to ten significant digits, no trailing zeros,
/// whole numbers without a decimal point ("1", "0.3333333333", "1e+20").
std::string formatFloat(double value);
/// Reads the number a string starts with, as MEL converts strings to numbers: optional
/// leading white space and sign, digits, fraction, exponent; "12abc" is 12, "abc" is 0.
double leadingNumber(std::string_view text);
/// Converts a double to int the way MEL truncates, saturating at the int range; NaN is 0.
int truncateToInt(double value);

/// A MEL value with value semantics. Exact accessors (intValue(), stringArray(), ...) require
/// the matching type and throw std::logic_error otherwise; the as...() accessors convert
/// scalars the way MEL does.
class Value {
  public:
    Value() = default;
    Value(int v) : data_(v) {}
    Value(double v) : data_(v) {}
    Value(std::string v) : data_(std::move(v)) {}
    Value(const char* v) : data_(std::string(v)) {}
    Value(Vector3 v) : data_(v) {}
    Value(std::vector<int> v) : data_(std::move(v)) {}
    Value(std::vector<double> v) : data_(std::move(v)) {}
    Value(std::vector<std::string> v) : data_(std::move(v)) {}
    Value(std::vector<Vector3> v) : data_(std::move(v)) {}
    Value(Matrix m) : data_(std::move(m)) {}

    /// The value a freshly declared variable of that type holds (0, "", <<0,0,0>>, empty).
    static Value defaultOf(ValueType type);

    ValueType type() const { return static_cast<ValueType>(data_.index()); }
    bool isNone() const { return type() == ValueType::None; }
    bool isArray() const { return isArrayType(type()); }
    /// Int or Float.
    bool isNumber() const { return type() == ValueType::Int || type() == ValueType::Float; }

    int intValue() const { return get<int>(); }
    double floatValue() const { return get<double>(); }
    const std::string& stringValue() const { return get<std::string>(); }
    const Vector3& vectorValue() const { return get<Vector3>(); }
    const std::vector<int>& intArray() const { return get<std::vector<int>>(); }
    const std::vector<double>& floatArray() const { return get<std::vector<double>>(); }
    const std::vector<std::string>& stringArray() const { return get<std::vector<std::string>>(); }
    const std::vector<Vector3>& vectorArray() const { return get<std::vector<Vector3>>(); }
    const Matrix& matrix() const { return get<Matrix>(); }

    std::vector<int>& intArray() { return get<std::vector<int>>(); }
    std::vector<double>& floatArray() { return get<std::vector<double>>(); }
    std::vector<std::string>& stringArray() { return get<std::vector<std::string>>(); }
    std::vector<Vector3>& vectorArray() { return get<std::vector<Vector3>>(); }
    Matrix& matrix() { return get<Matrix>(); }

    /// Scalar conversions as MEL does them; arrays, matrices and None give 0 / "" / zero.
    int asInt() const;
    double asFloat() const;
    std::string asString() const;
    Vector3 asVector() const;

    /// The value converted as MEL converts on assignment and argument passing, or nothing
    /// when MEL refuses (a scalar into an array, an array into a scalar, a vector array into
    /// a number array). None converts to the target's default value.
    std::optional<Value> convertedTo(ValueType target) const;

    /// Number of elements of an array (0 for anything else).
    std::size_t arraySize() const;
    /// Element i of an array as a scalar Value; the caller keeps i < arraySize().
    Value element(std::size_t i) const;

    bool operator==(const Value& o) const { return data_ == o.data_; }
    bool operator!=(const Value& o) const { return !(*this == o); }

  private:
    template <typename T>
    const T& get() const {
        if (const T* p = std::get_if<T>(&data_)) return *p;
        throwWrongType();
    }
    template <typename T>
    T& get() {
        if (T* p = std::get_if<T>(&data_)) return *p;
        throwWrongType();
    }
    [[noreturn]] static void throwWrongType();

    // The alternative order matches ValueType.
    std::variant<std::monostate, int, double, std::string, Vector3, std::vector<int>,
                 std::vector<double>, std::vector<std::string>, std::vector<Vector3>, Matrix>
        data_;
};

/// The text `print` writes for a value: a scalar as it converts to string, an array one
/// element per line (each followed by a newline), a matrix row by row.
std::string printText(const Value& value);

/// The text the Script Editor shows between "// Result: " and " //": floats to six
/// significant digits, vectors as <<x, y, z>>, array elements separated by spaces.
std::string resultText(const Value& value);

}  // namespace kthost::mel
