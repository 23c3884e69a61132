// Values held in data blocks: one tagged value per plug location. Scalars and tuples are
// stored in their declared type so that data handles can hand out references to them;
// matrices are boxed to keep the common value small; typed data is shared and copied on
// write by the data handle.
#pragma once

#include "foundation/Object.h"

#include <maya/MFloatMatrix.h>
#include <maya/MFnData.h>
#include <maya/MMatrix.h>
#include <maya/MString.h>

#include <array>
#include <memory>
#include <variant>

namespace kthost {

enum class ValueType : unsigned char {
    None,
    Bool,
    Char,
    Short,
    Int,
    Int64,
    Float,
    Double,
    Short2,
    Short3,
    Int2,
    Int3,
    Float2,
    Float3,
    Double2,
    Double3,
    Double4,
    String,
    Matrix,
    FloatMatrix,
    Time,  // seconds, as a double
    Data,
    Message
};

enum class UnitKind : unsigned char { None, Distance, Angle, Time };

/// Typed attribute data (matrix data, string data, mesh data, …).
class DataObject : public Object {
public:
    virtual std::shared_ptr<DataObject> clone() const = 0;
    virtual MFnData::Type dataType() const = 0;
};

template <typename T>
class Boxed {
public:
    Boxed() : m_value(std::make_unique<T>()) {}
    explicit Boxed(const T& value) : m_value(std::make_unique<T>(value)) {}
    Boxed(const Boxed& other) : m_value(std::make_unique<T>(*other.m_value)) {}
    Boxed(Boxed&&) noexcept = default;
    Boxed& operator=(const Boxed& other) {
        *m_value = *other.m_value;
        return *this;
    }
    Boxed& operator=(Boxed&&) noexcept = default;
    T& get() { return *m_value; }
    const T& get() const { return *m_value; }

private:
    std::unique_ptr<T> m_value;
};

class Value {
public:
    using Storage =
        std::variant<std::monostate, bool, char, short, int, long long, float, double,
                     std::array<short, 4>, std::array<int, 4>, std::array<float, 4>,
                     std::array<double, 4>, MString, Boxed<MMatrix>, Boxed<MFloatMatrix>,
                     std::shared_ptr<DataObject>>;

    Value() = default;
    /// The zero (or identity, or empty) value of a type.
    explicit Value(ValueType type);

    ValueType type() const { return m_type; }
    bool isNone() const { return m_type == ValueType::None; }
    bool isScalar() const;
    bool isTuple() const { return tupleSize() > 0; }
    /// 2, 3 or 4 for numeric tuples, otherwise 0.
    int tupleSize() const;
    /// False when a number of the value (scalar, tuple component, matrix entry) is NaN or
    /// infinite; true for values that hold no numbers.
    bool isFinite() const;

    /// Scalar value as a double (time in seconds); 0 for non-numeric values.
    double asDouble() const;
    /// Stores a number, converted to the value's type (rounded for integers, 0/1 for bool).
    void setDouble(double value);
    double component(int index) const;
    void setComponent(int index, double value);

    const MString& asString() const;
    void setString(const MString& text);
    const MMatrix& asMatrix() const;
    MMatrix& matrixRef();
    void setMatrix(const MMatrix& matrix);
    const std::shared_ptr<DataObject>& asData() const;
    void setData(std::shared_ptr<DataObject> data);
    /// A copy that owns its data object (a clone; mesh data shares its buffers until
    /// written), so editing the copy's data never reaches this value.
    Value ownedCopy() const;

    template <typename T>
    T* storage() {
        return std::get_if<T>(&m_storage);
    }
    template <typename T>
    const T* storage() const {
        return std::get_if<T>(&m_storage);
    }

private:
    ValueType m_type = ValueType::None;
    Storage m_storage;
};

const char* valueTypeName(ValueType type);

}  // namespace kthost
