#include "dg/Value.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kthost {

namespace {

template <typename T>
T roundTo(double value) {
    if (std::isnan(value)) return T(0);
    const double lo = static_cast<double>(std::numeric_limits<T>::lowest());
    const double hi = static_cast<double>(std::numeric_limits<T>::max());
    return static_cast<T>(std::llround(std::fmin(std::fmax(value, lo), hi)));
}

const MString kEmptyString;
const MMatrix kIdentity;
const std::shared_ptr<DataObject> kNoData;

}  // namespace

Value::Value(ValueType type) : m_type(type) {
    switch (type) {
        case ValueType::None:
        case ValueType::Message: break;
        case ValueType::Bool: m_storage = false; break;
        case ValueType::Char: m_storage = char(0); break;
        case ValueType::Short: m_storage = short(0); break;
        case ValueType::Int: m_storage = 0; break;
        case ValueType::Int64: m_storage = 0LL; break;
        case ValueType::Float: m_storage = 0.0f; break;
        case ValueType::Double:
        case ValueType::Time: m_storage = 0.0; break;
        case ValueType::Short2:
        case ValueType::Short3: m_storage = std::array<short, 4>{}; break;
        case ValueType::Int2:
        case ValueType::Int3: m_storage = std::array<int, 4>{}; break;
        case ValueType::Float2:
        case ValueType::Float3: m_storage = std::array<float, 4>{}; break;
        case ValueType::Double2:
        case ValueType::Double3:
        case ValueType::Double4: m_storage = std::array<double, 4>{}; break;
        case ValueType::String: m_storage = MString(); break;
        case ValueType::Matrix: m_storage = Boxed<MMatrix>(); break;
        case ValueType::FloatMatrix: m_storage = Boxed<MFloatMatrix>(); break;
        case ValueType::Data: m_storage = std::shared_ptr<DataObject>(); break;
    }
}

bool Value::isScalar() const {
    switch (m_type) {
        case ValueType::Bool:
        case ValueType::Char:
        case ValueType::Short:
        case ValueType::Int:
        case ValueType::Int64:
        case ValueType::Float:
        case ValueType::Double:
        case ValueType::Time: return true;
        default: return false;
    }
}

int Value::tupleSize() const {
    switch (m_type) {
        case ValueType::Short2:
        case ValueType::Int2:
        case ValueType::Float2:
        case ValueType::Double2: return 2;
        case ValueType::Short3:
        case ValueType::Int3:
        case ValueType::Float3:
        case ValueType::Double3: return 3;
        case ValueType::Double4: return 4;
        default: return 0;
    }
}

bool Value::isFinite() const {
    return std::visit(
        [](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_floating_point_v<T>) {
                return std::isfinite(v);
            } else if constexpr (std::is_same_v<T, std::array<float, 4>> ||
                                 std::is_same_v<T, std::array<double, 4>>) {
                return std::all_of(v.begin(), v.end(), [](auto x) { return std::isfinite(x); });
            } else if constexpr (std::is_same_v<T, Boxed<MMatrix>> || std::is_same_v<T, Boxed<MFloatMatrix>>) {
                for (unsigned r = 0; r < 4; ++r)
                    for (unsigned c = 0; c < 4; ++c)
                        if (!std::isfinite(v.get()(r, c))) return false;
                return true;
            } else {
                return true;
            }
        },
        m_storage);
}

double Value::asDouble() const {
    return std::visit(
        [](const auto& v) -> double {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_arithmetic_v<T>) return static_cast<double>(v);
            else return 0.0;
        },
        m_storage);
}

void Value::setDouble(double value) {
    std::visit(
        [value](auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>) v = value != 0.0;
            else if constexpr (std::is_floating_point_v<T>) v = static_cast<T>(value);
            else if constexpr (std::is_integral_v<T>) v = roundTo<T>(value);
        },
        m_storage);
}

double Value::component(int index) const {
    if (index < 0 || index >= tupleSize()) return index == 0 ? asDouble() : 0.0;
    return std::visit(
        [index](const auto& v) -> double {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::array<short, 4>> ||
                          std::is_same_v<T, std::array<int, 4>> ||
                          std::is_same_v<T, std::array<float, 4>> ||
                          std::is_same_v<T, std::array<double, 4>>)
                return static_cast<double>(v[index]);
            else return 0.0;
        },
        m_storage);
}

void Value::setComponent(int index, double value) {
    if (index < 0 || index >= tupleSize()) {
        if (index == 0) setDouble(value);
        return;
    }
    std::visit(
        [index, value](auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::array<short, 4>>) v[index] = roundTo<short>(value);
            else if constexpr (std::is_same_v<T, std::array<int, 4>>) v[index] = roundTo<int>(value);
            else if constexpr (std::is_same_v<T, std::array<float, 4>>) v[index] = float(value);
            else if constexpr (std::is_same_v<T, std::array<double, 4>>) v[index] = value;
        },
        m_storage);
}

const MString& Value::asString() const {
    const MString* s = storage<MString>();
    return s ? *s : kEmptyString;
}
void Value::setString(const MString& text) {
    m_type = ValueType::String;
    m_storage = text;
}

const MMatrix& Value::asMatrix() const {
    if (auto* m = storage<Boxed<MMatrix>>()) return m->get();
    return kIdentity;
}
MMatrix& Value::matrixRef() {
    if (!storage<Boxed<MMatrix>>()) {
        m_type = ValueType::Matrix;
        m_storage = Boxed<MMatrix>();
    }
    return std::get<Boxed<MMatrix>>(m_storage).get();
}
void Value::setMatrix(const MMatrix& matrix) {
    if (auto* fm = storage<Boxed<MFloatMatrix>>()) {
        MFloatMatrix& f = fm->get();
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) f(r, c) = static_cast<float>(matrix(r, c));
        return;
    }
    matrixRef() = matrix;
}

const std::shared_ptr<DataObject>& Value::asData() const {
    const auto* d = storage<std::shared_ptr<DataObject>>();
    return d ? *d : kNoData;
}
void Value::setData(std::shared_ptr<DataObject> data) {
    m_type = ValueType::Data;
    m_storage = std::move(data);
}

Value Value::ownedCopy() const {
    Value copy = *this;
    if (const auto* data = storage<std::shared_ptr<DataObject>>(); data && *data)
        copy.m_storage = (*data)->clone();
    return copy;
}

const char* valueTypeName(ValueType type) {
    switch (type) {
        case ValueType::None: return "none";
        case ValueType::Bool: return "bool";
        case ValueType::Char: return "byte";
        case ValueType::Short: return "short";
        case ValueType::Int: return "long";
        case ValueType::Int64: return "int64";
        case ValueType::Float: return "float";
        case ValueType::Double: return "double";
        case ValueType::Short2: return "short2";
        case ValueType::Short3: return "short3";
        case ValueType::Int2: return "long2";
        case ValueType::Int3: return "long3";
        case ValueType::Float2: return "float2";
        case ValueType::Float3: return "float3";
        case ValueType::Double2: return "double2";
        case ValueType::Double3: return "double3";
        case ValueType::Double4: return "double4";
        case ValueType::String: return "string";
        case ValueType::Matrix: return "matrix";
        case ValueType::FloatMatrix: return "fltMatrix";
        case ValueType::Time: return "time";
        case ValueType::Data: return "data";
        case ValueType::Message: return "message";
    }
    return "none";
}

}  // namespace kthost
