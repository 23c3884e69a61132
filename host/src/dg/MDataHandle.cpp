#include <maya/MAngle.h>
#include <maya/MDataHandle.h>
#include <maya/MDistance.h>
#include <maya/MTime.h>

#include "dg/AttributeAccess.h"
#include "dg/DataObjects.h"
#include "dg/PlugAccess.h"

#include <algorithm>

using namespace kthost;

namespace kthost {
MFnNumericData::Type numericDataType(ValueType type);
}

struct MDataHandle::Scratch {
    double doubles[4] = {0, 0, 0, 0};
    float floats[4] = {0, 0, 0, 0};
    int ints[4] = {0, 0, 0, 0};
    short shorts[4] = {0, 0, 0, 0};
    bool boolean = false;
    char character = 0;
    MVector vector;
    MFloatVector floatVector;
    MMatrix matrix;
    MFloatMatrix floatMatrix;
    MString string;
};

MDataHandle::MDataHandle() = default;
MDataHandle::~MDataHandle() = default;
MDataHandle::MDataHandle(MDataHandle&&) noexcept = default;
MDataHandle& MDataHandle::operator=(MDataHandle&&) noexcept = default;

MDataHandle::MDataHandle(Slot* slot, const Attribute* attribute, Node* node, EvalContext* context,
                         bool writable)
    : m_slot(slot), m_attribute(attribute), m_node(node), m_context(context), m_writable(writable) {}

MDataHandle::MDataHandle(const MDataHandle& other)
    : MDataHandle(other.m_slot, other.m_attribute, other.m_node, other.m_context, other.m_writable) {}

// Keeps its own scratch: references it handed out stay valid while it lives.
MDataHandle& MDataHandle::operator=(const MDataHandle& other) {
    m_slot = other.m_slot;
    m_attribute = other.m_attribute;
    m_node = other.m_node;
    m_context = other.m_context;
    m_writable = other.m_writable;
    return *this;
}

MDataHandle::Scratch& MDataHandle::scratch() const {
    if (!m_scratch) m_scratch = std::make_unique<Scratch>();
    return *m_scratch;
}

bool MDataHandle::isNumeric() const {
    return m_slot && (m_slot->value.isScalar() || m_slot->value.isTuple());
}

bool MDataHandle::isGeneric(bool& numeric, bool& null) const {
    numeric = isNumeric();
    null = !m_slot || m_slot->value.isNone();
    return m_attribute && m_attribute->kind == AttributeKind::Generic;
}

MFnNumericData::Type MDataHandle::numericType() const {
    return m_slot ? numericDataType(m_slot->value.type()) : MFnNumericData::kInvalid;
}

MFnData::Type MDataHandle::type() const {
    if (!m_slot) return MFnData::kInvalid;
    const Value& v = m_slot->value;
    switch (v.type()) {
        case ValueType::String: return MFnData::kString;
        case ValueType::Matrix:
        case ValueType::FloatMatrix: return MFnData::kMatrix;
        case ValueType::Data: return v.asData() ? v.asData()->dataType() : MFnData::kInvalid;
        case ValueType::None:
        case ValueType::Message: return MFnData::kInvalid;
        default: return MFnData::kNumeric;
    }
}

MObject MDataHandle::attribute() {
    return m_attribute ? MObject(sharedAttribute(m_attribute)) : MObject();
}

// References into the stored value when its type matches, otherwise into scratch space.
template <typename T>
T& MDataHandle::scalarRef() const {
    static T none{};
    if (!m_slot) return none = T{};
    if (T* stored = m_slot->value.storage<T>()) return *stored;
    Scratch& space = scratch();
    T* scratch;
    if constexpr (std::is_same_v<T, double>) scratch = &space.doubles[0];
    else if constexpr (std::is_same_v<T, float>) scratch = &space.floats[0];
    else if constexpr (std::is_same_v<T, int>) scratch = &space.ints[0];
    else if constexpr (std::is_same_v<T, short>) scratch = &space.shorts[0];
    else if constexpr (std::is_same_v<T, bool>) scratch = &space.boolean;
    else scratch = &space.character;
    const Value& v = m_slot->value;
    const double d = v.isScalar() ? v.asDouble() : v.component(0);
    *scratch = std::is_same_v<T, bool> ? static_cast<T>(d != 0.0) : static_cast<T>(d);
    return *scratch;
}

bool& MDataHandle::asBool() const { return scalarRef<bool>(); }
char& MDataHandle::asChar() const { return scalarRef<char>(); }
unsigned char& MDataHandle::asUChar() const { return reinterpret_cast<unsigned char&>(scalarRef<char>()); }
short& MDataHandle::asShort() const { return scalarRef<short>(); }
int& MDataHandle::asInt() const { return scalarRef<int>(); }
float& MDataHandle::asFloat() const { return scalarRef<float>(); }
double& MDataHandle::asDouble() const { return scalarRef<double>(); }

namespace {

// The stored tuple when its element type matches, otherwise the values copied into scratch.
template <typename T>
T* tuple(Slot* slot, T* scratch) {
    if (slot) {
        if (auto* stored = slot->value.template storage<std::array<T, 4>>()) return stored->data();
        const Value& v = slot->value;
        if (!slot->children.empty()) {
            for (size_t i = 0; i < std::min<size_t>(4, slot->children.size()); ++i)
                scratch[i] = static_cast<T>(slot->children[i]->value.asDouble());
        } else {
            for (int i = 0; i < 4; ++i) scratch[i] = static_cast<T>(v.component(i));
        }
    }
    return scratch;
}

}  // namespace

double2& MDataHandle::asDouble2() const { return *reinterpret_cast<double2*>(tuple(m_slot, scratch().doubles)); }
double3& MDataHandle::asDouble3() const { return *reinterpret_cast<double3*>(tuple(m_slot, scratch().doubles)); }
float2& MDataHandle::asFloat2() const { return *reinterpret_cast<float2*>(tuple(m_slot, scratch().floats)); }
float3& MDataHandle::asFloat3() const { return *reinterpret_cast<float3*>(tuple(m_slot, scratch().floats)); }
int2& MDataHandle::asInt2() const { return *reinterpret_cast<int2*>(tuple(m_slot, scratch().ints)); }
int3& MDataHandle::asInt3() const { return *reinterpret_cast<int3*>(tuple(m_slot, scratch().ints)); }
short2& MDataHandle::asShort2() const { return *reinterpret_cast<short2*>(tuple(m_slot, scratch().shorts)); }
short3& MDataHandle::asShort3() const { return *reinterpret_cast<short3*>(tuple(m_slot, scratch().shorts)); }

MVector& MDataHandle::asVector() const {
    Scratch& space = scratch();
    const double* d = tuple(m_slot, space.doubles);
    space.vector = MVector(d[0], d[1], d[2]);
    return space.vector;
}

MFloatVector& MDataHandle::asFloatVector() const {
    Scratch& space = scratch();
    const float* f = tuple(m_slot, space.floats);
    space.floatVector = MFloatVector(f[0], f[1], f[2]);
    return space.floatVector;
}

MMatrix& MDataHandle::asMatrix() const {
    if (m_slot) {
        if (auto* m = m_slot->value.storage<Boxed<MMatrix>>()) return m->get();
        if (auto* d = objectAs<MatrixData>(dataFor(m_slot->value))) scratch().matrix = d->value;
    }
    return scratch().matrix;
}

MFloatMatrix& MDataHandle::asFloatMatrix() const {
    if (m_slot) {
        if (auto* m = m_slot->value.storage<Boxed<MFloatMatrix>>()) return m->get();
        const MMatrix& d = asMatrix();
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) scratch().floatMatrix(r, c) = static_cast<float>(d(r, c));
    }
    return scratch().floatMatrix;
}

MString& MDataHandle::asString() const {
    if (m_slot)
        if (auto* s = m_slot->value.storage<MString>()) return *s;
    scratch().string = MString();
    return scratch().string;
}

MTime MDataHandle::asTime() const {
    return MTime(m_slot ? m_slot->value.asDouble() : 0.0, MTime::kSeconds);
}
MAngle MDataHandle::asAngle() const {
    return MAngle(m_slot ? m_slot->value.asDouble() : 0.0, MAngle::kRadians);
}
MDistance MDataHandle::asDistance() const {
    return MDistance(m_slot ? m_slot->value.asDouble() : 0.0, MDistance::kCentimeters);
}

MObject MDataHandle::data() const { return m_slot ? dataFor(m_slot->value) : MObject(); }
MObject MDataHandle::asMesh() const { return data(); }
MObject MDataHandle::asMeshTransformed() const { return data(); }
MObject MDataHandle::asNurbsCurve() const { return data(); }

namespace {

void setScalar(Slot* slot, double value) {
    if (!slot) return;
    if (slot->value.isNone()) slot->value = Value(ValueType::Double);
    if (slot->value.isScalar()) slot->value.setDouble(value);
    else if (slot->value.isTuple()) slot->value.setComponent(0, value);
}

void setTuple(Slot* slot, std::initializer_list<double> values) {
    if (!slot) return;
    int i = 0;
    if (!slot->children.empty()) {
        for (double v : values)
            if (static_cast<size_t>(i) < slot->children.size()) slot->children[i++]->value.setDouble(v);
        return;
    }
    for (double v : values) slot->value.setComponent(i++, v);
}

}  // namespace

void MDataHandle::set(bool v) { setScalar(m_slot, v ? 1.0 : 0.0); }
void MDataHandle::set(char v) { setScalar(m_slot, v); }
void MDataHandle::set(short v) { setScalar(m_slot, v); }
void MDataHandle::set(int v) { setScalar(m_slot, v); }
void MDataHandle::set(float v) { setScalar(m_slot, v); }
void MDataHandle::set(double v) { setScalar(m_slot, v); }
void MDataHandle::set(const MMatrix& v) {
    if (m_slot) m_slot->value.setMatrix(v);
}
void MDataHandle::set(const MFloatMatrix& v) {
    MMatrix m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m(r, c) = v(r, c);
    set(m);
}
void MDataHandle::set(const MVector& v) { setTuple(m_slot, {v.x, v.y, v.z}); }
void MDataHandle::set(const MFloatVector& v) { setTuple(m_slot, {v.x, v.y, v.z}); }
void MDataHandle::set(const MString& v) {
    if (m_slot) m_slot->value.setString(v);
}
void MDataHandle::set(double x, double y) { setTuple(m_slot, {x, y}); }
void MDataHandle::set(double x, double y, double z) { setTuple(m_slot, {x, y, z}); }
void MDataHandle::set(float x, float y) { setTuple(m_slot, {x, y}); }
void MDataHandle::set(float x, float y, float z) { setTuple(m_slot, {x, y, z}); }
void MDataHandle::set(int x, int y) { setTuple(m_slot, {double(x), double(y)}); }
void MDataHandle::set(int x, int y, int z) { setTuple(m_slot, {double(x), double(y), double(z)}); }
void MDataHandle::set(short x, short y) { setTuple(m_slot, {double(x), double(y)}); }
void MDataHandle::set(short x, short y, short z) { setTuple(m_slot, {double(x), double(y), double(z)}); }
MStatus MDataHandle::set(const MObject& data) {
    if (!m_slot) return MS::kInvalidParameter;
    return storeData(m_slot->value, data) ? MS::kSuccess : MS::kInvalidParameter;
}
void MDataHandle::set(const MTime& v) { setScalar(m_slot, v.as(MTime::kSeconds)); }
void MDataHandle::set(const MAngle& v) { setScalar(m_slot, v.asRadians()); }
void MDataHandle::set(const MDistance& v) { setScalar(m_slot, v.asCentimeters()); }

MStatus MDataHandle::copy(const MDataHandle& source) {
    if (!m_slot || !source.m_slot) return MS::kInvalidParameter;
    if (m_attribute && source.m_attribute)
        copySlotValue(*source.m_attribute, *source.m_slot, *m_attribute, *m_slot);
    else
        m_slot->value = source.m_slot->value.ownedCopy();
    return MS::kSuccess;
}

void MDataHandle::setClean() {
    if (m_slot) m_slot->setDirtyTree(false);
}

MDataHandle MDataHandle::child(const MObject& attribute) {
    Attribute* a = attributeOf(attribute);
    if (!m_slot || !a || a->parent != m_attribute || a->childIndex < 0 ||
        static_cast<size_t>(a->childIndex) >= m_slot->children.size())
        return MDataHandle();
    return MDataHandle(m_slot->children[a->childIndex].get(), a, m_node, m_context, m_writable);
}

MDataHandle MDataHandle::child(const MPlug& plug) { return child(plug.attribute()); }
