#include "mel/Operators.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace kthost::mel {

using ast::BinaryOp;

namespace {

// A matrix product may be far larger than its operands (n x 1 times 1 x n); beyond this many
// cells it is refused rather than allocated.
constexpr std::size_t kMaxProductCells = std::size_t(1) << 22;

[[noreturn]] void illegal(const std::string& op, ValueType type) {
    throw OperatorError("Illegal operation \"" + op + "\" on data of type " + typeName(type) + ".");
}

[[noreturn]] void illegal(BinaryOp op, ValueType type) {
    illegal(operatorText(op), type);
}

bool isComparison(BinaryOp op) {
    return op == BinaryOp::Less || op == BinaryOp::Greater || op == BinaryOp::LessEqual ||
           op == BinaryOp::GreaterEqual || op == BinaryOp::Equal || op == BinaryOp::NotEqual;
}

template <typename T>
int compare(BinaryOp op, const T& a, const T& b) {
    switch (op) {
        case BinaryOp::Less:
            return a < b;
        case BinaryOp::Greater:
            return b < a;
        case BinaryOp::LessEqual:
            return a <= b;
        case BinaryOp::GreaterEqual:
            return a >= b;
        case BinaryOp::Equal:
            return a == b;
        default:
            return a != b;
    }
}

int wrap(std::int64_t value) {
    return static_cast<int>(static_cast<std::uint32_t>(value));
}

Value intOp(BinaryOp op, int a, int b) {
    switch (op) {
        case BinaryOp::Add:
            return Value(wrap(std::int64_t(a) + b));
        case BinaryOp::Subtract:
            return Value(wrap(std::int64_t(a) - b));
        case BinaryOp::Multiply:
            return Value(wrap(std::int64_t(a) * b));
        case BinaryOp::Divide:
            if (b == 0) throw OperatorError("Division by zero.");
            return Value(wrap(std::int64_t(a) / b));
        case BinaryOp::Modulo:
            if (b == 0) throw OperatorError("Division by zero.");
            return Value(wrap(std::int64_t(a) % b));
        default:
            illegal(op, ValueType::Int);
    }
}

Value floatOp(BinaryOp op, double a, double b) {
    switch (op) {
        case BinaryOp::Add:
            return Value(a + b);
        case BinaryOp::Subtract:
            return Value(a - b);
        case BinaryOp::Multiply:
            return Value(a * b);
        case BinaryOp::Divide:
            return Value(a / b);
        case BinaryOp::Modulo:
            return Value(std::fmod(a, b));
        default:
            illegal(op, ValueType::Float);
    }
}

Vector3 componentwise(const Vector3& a, const Vector3& b, double (*f)(double, double)) {
    return {f(a.x, b.x), f(a.y, b.y), f(a.z, b.z)};
}

Value vectorOp(BinaryOp op, const Value& a, const Value& b) {
    const Vector3 u = a.asVector();
    const Vector3 v = b.asVector();
    const bool bothVectors = a.type() == ValueType::Vector && b.type() == ValueType::Vector;
    switch (op) {
        case BinaryOp::Add:
            return Value(componentwise(u, v, [](double p, double q) { return p + q; }));
        case BinaryOp::Subtract:
            return Value(componentwise(u, v, [](double p, double q) { return p - q; }));
        case BinaryOp::Multiply:
            if (bothVectors) return Value(u.x * v.x + u.y * v.y + u.z * v.z);
            return Value(componentwise(u, v, [](double p, double q) { return p * q; }));
        case BinaryOp::Divide:
            return Value(componentwise(u, v, [](double p, double q) { return p / q; }));
        case BinaryOp::Cross:
            if (!bothVectors) illegal(op, a.type() == ValueType::Vector ? b.type() : a.type());
            return Value(
                Vector3{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x});
        default:
            illegal(op, ValueType::Vector);
    }
}

Matrix elementwise(const Matrix& a, const Matrix& b, bool add) {
    if (a.rows() != b.rows() || a.cols() != b.cols())
        throw OperatorError("Matrix sizes do not match.");
    Matrix result(a.rows(), a.cols());
    for (int r = 0; r < a.rows(); ++r)
        for (int c = 0; c < a.cols(); ++c)
            result.at(r, c) = add ? a.at(r, c) + b.at(r, c) : a.at(r, c) - b.at(r, c);
    return result;
}

Matrix product(const Matrix& a, const Matrix& b) {
    if (a.cols() != b.rows()) throw OperatorError("Matrix sizes do not match.");
    if (static_cast<std::size_t>(a.rows()) * static_cast<std::size_t>(b.cols()) > kMaxProductCells)
        throw OperatorError("Matrix product is too large.");
    Matrix result(a.rows(), b.cols());
    for (int r = 0; r < a.rows(); ++r)
        for (int c = 0; c < b.cols(); ++c) {
            double sum = 0.0;
            for (int k = 0; k < a.cols(); ++k) sum += a.at(r, k) * b.at(k, c);
            result.at(r, c) = sum;
        }
    return result;
}

Matrix scaled(const Matrix& m, double factor, bool divide) {
    Matrix result = m;
    for (int r = 0; r < m.rows(); ++r)
        for (int c = 0; c < m.cols(); ++c)
            result.at(r, c) = divide ? m.at(r, c) / factor : m.at(r, c) * factor;
    return result;
}

Value matrixOp(BinaryOp op, const Value& a, const Value& b) {
    const bool am = a.type() == ValueType::Matrix;
    const bool bm = b.type() == ValueType::Matrix;
    if (am && bm) {
        switch (op) {
            case BinaryOp::Add:
                return Value(elementwise(a.matrix(), b.matrix(), true));
            case BinaryOp::Subtract:
                return Value(elementwise(a.matrix(), b.matrix(), false));
            case BinaryOp::Multiply:
                return Value(product(a.matrix(), b.matrix()));
            case BinaryOp::Equal:
                return Value(int(a.matrix() == b.matrix()));
            case BinaryOp::NotEqual:
                return Value(int(!(a.matrix() == b.matrix())));
            default:
                illegal(op, ValueType::Matrix);
        }
    }
    const Value& scalar = am ? b : a;
    if (!scalar.isNumber()) illegal(op, scalar.type());
    const Matrix& m = am ? a.matrix() : b.matrix();
    if (op == BinaryOp::Multiply) return Value(scaled(m, scalar.asFloat(), false));
    if (op == BinaryOp::Divide && am) return Value(scaled(m, scalar.asFloat(), true));
    illegal(op, ValueType::Matrix);
}

Value compareValues(BinaryOp op, const Value& a, const Value& b) {
    const ValueType ta = a.type();
    const ValueType tb = b.type();
    if (ta == ValueType::String || tb == ValueType::String)
        return Value(compare(op, a.asString(), b.asString()));
    if (ta == ValueType::Vector || tb == ValueType::Vector) {
        if (op != BinaryOp::Equal && op != BinaryOp::NotEqual) illegal(op, ValueType::Vector);
        bool same = a.asVector() == b.asVector();
        return Value(int(op == BinaryOp::Equal ? same : !same));
    }
    if (ta == ValueType::Float || tb == ValueType::Float)
        return Value(compare(op, a.asFloat(), b.asFloat()));
    return Value(compare(op, a.intValue(), b.intValue()));
}

}  // namespace

const char* operatorText(BinaryOp op) {
    switch (op) {
        case BinaryOp::Add:
            return "+";
        case BinaryOp::Subtract:
            return "-";
        case BinaryOp::Multiply:
            return "*";
        case BinaryOp::Divide:
            return "/";
        case BinaryOp::Modulo:
            return "%";
        case BinaryOp::Cross:
            return "^";
        case BinaryOp::Less:
            return "<";
        case BinaryOp::Greater:
            return ">";
        case BinaryOp::LessEqual:
            return "<=";
        case BinaryOp::GreaterEqual:
            return ">=";
        case BinaryOp::Equal:
            return "==";
        case BinaryOp::NotEqual:
            return "!=";
    }
    return "?";
}

Value applyBinary(BinaryOp op, const Value& a, const Value& b) {
    for (const Value* side : {&a, &b})
        if (side->isArray() || side->isNone()) illegal(op, side->type());
    const ValueType ta = a.type();
    const ValueType tb = b.type();
    if (ta == ValueType::Matrix || tb == ValueType::Matrix) return matrixOp(op, a, b);
    if (isComparison(op)) return compareValues(op, a, b);
    if (ta == ValueType::String || tb == ValueType::String) {
        if (op != BinaryOp::Add) illegal(op, ValueType::String);
        return Value(a.asString() + b.asString());
    }
    if (ta == ValueType::Vector || tb == ValueType::Vector) return vectorOp(op, a, b);
    if (op == BinaryOp::Cross) illegal(op, ta == ValueType::Float ? ta : tb);
    if (ta == ValueType::Float || tb == ValueType::Float)
        return floatOp(op, a.asFloat(), b.asFloat());
    return intOp(op, a.intValue(), b.intValue());
}

Value applyNegate(const Value& value) {
    switch (value.type()) {
        case ValueType::Int:
            return Value(wrap(-std::int64_t(value.intValue())));
        case ValueType::Float:
            return Value(-value.floatValue());
        case ValueType::Vector: {
            const Vector3& v = value.vectorValue();
            return Value(Vector3{-v.x, -v.y, -v.z});
        }
        case ValueType::Matrix:
            return Value(scaled(value.matrix(), -1.0, false));
        default:
            illegal("-", value.type());
    }
}

bool isTrue(const Value& value) {
    switch (value.type()) {
        case ValueType::None:
            return false;
        case ValueType::Int:
            return value.intValue() != 0;
        case ValueType::Float:
        case ValueType::String:
        case ValueType::Vector:
            return value.asFloat() != 0.0;
        default:
            throw OperatorError(std::string("Cannot use data of type ") + typeName(value.type()) +
                                " as a condition.");
    }
}

}  // namespace kthost::mel
