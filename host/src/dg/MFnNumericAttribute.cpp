#include <maya/MFnNumericAttribute.h>

#include "dg/AttributeAccess.h"
#include "foundation/Status.h"

using namespace kthost;

namespace kthost {

ValueType numericValueType(MFnNumericData::Type type) {
    switch (type) {
        case MFnNumericData::kBoolean: return ValueType::Bool;
        case MFnNumericData::kByte:
        case MFnNumericData::kChar: return ValueType::Char;
        case MFnNumericData::kShort: return ValueType::Short;
        case MFnNumericData::k2Short: return ValueType::Short2;
        case MFnNumericData::k3Short: return ValueType::Short3;
        case MFnNumericData::kLong: return ValueType::Int;
        case MFnNumericData::k2Long: return ValueType::Int2;
        case MFnNumericData::k3Long: return ValueType::Int3;
        case MFnNumericData::kInt64:
        case MFnNumericData::kAddr: return ValueType::Int64;
        case MFnNumericData::kFloat: return ValueType::Float;
        case MFnNumericData::k2Float: return ValueType::Float2;
        case MFnNumericData::k3Float: return ValueType::Float3;
        case MFnNumericData::kDouble: return ValueType::Double;
        case MFnNumericData::k2Double: return ValueType::Double2;
        case MFnNumericData::k3Double: return ValueType::Double3;
        case MFnNumericData::k4Double: return ValueType::Double4;
        default: return ValueType::None;
    }
}

MFnNumericData::Type numericDataType(ValueType type) {
    switch (type) {
        case ValueType::Bool: return MFnNumericData::kBoolean;
        case ValueType::Char: return MFnNumericData::kChar;
        case ValueType::Short: return MFnNumericData::kShort;
        case ValueType::Short2: return MFnNumericData::k2Short;
        case ValueType::Short3: return MFnNumericData::k3Short;
        case ValueType::Int: return MFnNumericData::kLong;
        case ValueType::Int2: return MFnNumericData::k2Long;
        case ValueType::Int3: return MFnNumericData::k3Long;
        case ValueType::Int64: return MFnNumericData::kInt64;
        case ValueType::Float: return MFnNumericData::kFloat;
        case ValueType::Float2: return MFnNumericData::k2Float;
        case ValueType::Float3: return MFnNumericData::k3Float;
        case ValueType::Double: return MFnNumericData::kDouble;
        case ValueType::Double2: return MFnNumericData::k2Double;
        case ValueType::Double3: return MFnNumericData::k3Double;
        case ValueType::Double4: return MFnNumericData::k4Double;
        default: return MFnNumericData::kInvalid;
    }
}

}  // namespace kthost

namespace {

Attribute* scalar(const MObject& object) {
    Attribute* a = attributeOf(object);
    return a && a->kind != AttributeKind::Compound ? a : nullptr;
}

template <typename T>
MStatus readDefault(const MObject& object, T& out) {
    Attribute* a = scalar(object);
    if (!a) return MS::kFailure;
    const Value v = a->makeDefault();
    if (!v.isScalar()) return MS::kFailure;
    out = static_cast<T>(v.asDouble());
    return MS::kSuccess;
}

MStatus writeDefault(const MObject& object, double value) {
    Attribute* a = scalar(object);
    if (!a) return MS::kInvalidParameter;
    Value v = a->makeDefault();
    if (!v.isScalar()) return MS::kInvalidParameter;
    v.setDouble(value);
    a->defaultValue = v;
    return MS::kSuccess;
}

MStatus writeTupleDefault(const MObject& object, std::initializer_list<double> values) {
    Attribute* a = attributeOf(object);
    if (!a) return MS::kInvalidParameter;
    if (a->kind == AttributeKind::Compound) {
        if (a->children.size() != values.size()) return MS::kInvalidParameter;
        int i = 0;
        for (double v : values) {
            Value d = a->children[i]->makeDefault();
            d.setDouble(v);
            a->children[i++]->defaultValue = d;
        }
        return MS::kSuccess;
    }
    Value v = a->makeDefault();
    if (v.tupleSize() != static_cast<int>(values.size())) return MS::kInvalidParameter;
    int i = 0;
    for (double d : values) v.setComponent(i++, d);
    a->defaultValue = v;
    return MS::kSuccess;
}

MStatus readTupleDefault(const MObject& object, double* out, int count) {
    Attribute* a = attributeOf(object);
    if (!a) return MS::kInvalidParameter;
    if (a->kind == AttributeKind::Compound) {
        if (static_cast<int>(a->children.size()) != count) return MS::kFailure;
        for (int i = 0; i < count; ++i) out[i] = a->children[i]->makeDefault().asDouble();
        return MS::kSuccess;
    }
    const Value v = a->makeDefault();
    if (v.tupleSize() != count) return MS::kFailure;
    for (int i = 0; i < count; ++i) out[i] = v.component(i);
    return MS::kSuccess;
}

MStatus setLimit(const MObject& object, std::optional<double> Attribute::*field, double value) {
    Attribute* a = attributeOf(object);
    if (!a) return MS::kInvalidParameter;
    a->*field = value;
    return MS::kSuccess;
}

MStatus getLimit(const MObject& object, std::optional<double> Attribute::*field, double& value) {
    Attribute* a = attributeOf(object);
    if (!a || !(a->*field)) return MS::kFailure;
    value = *(a->*field);
    return MS::kSuccess;
}

}  // namespace

MObject MFnNumericAttribute::create(const MString& fullName, const MString& briefName,
                                    MFnNumericData::Type unitType, double defaultValue,
                                    MStatus* status) {
    const ValueType vt = numericValueType(unitType);
    if (vt == ValueType::None) {
        setStatus(status, MS::kInvalidParameter);
        return MObject();
    }
    MObject obj = newAttribute(AttributeKind::Numeric, fullName, briefName, status);
    if (Attribute* a = attributeOf(obj)) {
        a->valueType = vt;
        Value v(vt);
        for (int i = 0; i < std::max(1, v.tupleSize()); ++i) v.setComponent(i, defaultValue);
        a->defaultValue = v;
        m_object = obj;
    }
    return obj;
}

MObject MFnNumericAttribute::create(const MString& fullName, const MString& briefName,
                                    const MObject& child1, const MObject& child2,
                                    const MObject& child3, MStatus* status) {
    std::vector<Attribute*> kids;
    for (const MObject* c : {&child1, &child2, &child3}) {
        if (c->isNull()) continue;
        Attribute* a = attributeOf(*c);
        if (!a || a->parent || (a->kind != AttributeKind::Numeric && a->kind != AttributeKind::Unit)) {
            setStatus(status, MS::kInvalidParameter);
            return MObject();
        }
        kids.push_back(a);
    }
    if (kids.size() < 2) {
        setStatus(status, MS::kInvalidParameter);
        return MObject();
    }
    MObject obj = newAttribute(AttributeKind::Compound, fullName, briefName, status);
    Attribute* parent = attributeOf(obj);
    if (!parent) return obj;
    for (Attribute* k : kids) {
        k->parent = parent;
        k->childIndex = static_cast<int>(parent->children.size());
        parent->children.push_back(std::static_pointer_cast<Attribute>(k->shared_from_this()));
    }
    // A numeric compound reports the tuple type of its children.
    const ValueType kid = kids[0]->valueType;
    const bool three = kids.size() == 3;
    parent->valueType = kid == ValueType::Float   ? (three ? ValueType::Float3 : ValueType::Float2)
                        : kid == ValueType::Int   ? (three ? ValueType::Int3 : ValueType::Int2)
                        : kid == ValueType::Short ? (three ? ValueType::Short3 : ValueType::Short2)
                                                  : (three ? ValueType::Double3 : ValueType::Double2);
    m_object = obj;
    return obj;
}

namespace {

MObject createTriple(MFnNumericAttribute& fn, const MString& fullName, const MString& briefName,
                     const char* suffixes, MFnNumericData::Type type, MStatus* status) {
    MObject kids[3];
    for (int i = 0; i < 3; ++i) {
        MFnNumericAttribute childFn;
        kids[i] = childFn.create(fullName + MString(&suffixes[i], 1), briefName + MString(&suffixes[i], 1),
                                 type, 0.0, status);
        if (kids[i].isNull()) return MObject();
    }
    return fn.create(fullName, briefName, kids[0], kids[1], kids[2], status);
}

}  // namespace

MObject MFnNumericAttribute::createColor(const MString& fullName, const MString& briefName,
                                         MStatus* status) {
    MObject obj = createTriple(*this, fullName, briefName, "RGB", MFnNumericData::kFloat, status);
    if (Attribute* a = attributeOf(obj)) a->usedAsColor = true;
    return obj;
}

MObject MFnNumericAttribute::createPoint(const MString& fullName, const MString& briefName,
                                         MStatus* status) {
    return createTriple(*this, fullName, briefName, "XYZ", MFnNumericData::kDouble, status);
}

MObject MFnNumericAttribute::createAddr(const MString& fullName, const MString& briefName,
                                        void*, MStatus* status) {
    return create(fullName, briefName, MFnNumericData::kAddr, 0.0, status);
}

MFnNumericData::Type MFnNumericAttribute::unitType(MStatus* status) const {
    Attribute* a = attributeOf(m_object);
    setStatus(status, a ? MS::kSuccess : MS::kInvalidParameter);
    return a ? numericDataType(a->valueType) : MFnNumericData::kInvalid;
}

MObject MFnNumericAttribute::child(unsigned int index, MStatus* status) const {
    Attribute* a = attributeOf(m_object);
    if (!a || index >= a->children.size()) {
        setStatus(status, MS::kInvalidParameter);
        return MObject();
    }
    setStatus(status, MS::kSuccess);
    return a->children[index]->asMObject();
}

bool MFnNumericAttribute::hasMin(MStatus*) const { Attribute* a = attributeOf(m_object); return a && a->minimum; }
bool MFnNumericAttribute::hasMax(MStatus*) const { Attribute* a = attributeOf(m_object); return a && a->maximum; }
bool MFnNumericAttribute::hasSoftMin(MStatus*) const { Attribute* a = attributeOf(m_object); return a && a->softMinimum; }
bool MFnNumericAttribute::hasSoftMax(MStatus*) const { Attribute* a = attributeOf(m_object); return a && a->softMaximum; }
MStatus MFnNumericAttribute::getMin(double& v) const { return getLimit(m_object, &Attribute::minimum, v); }
MStatus MFnNumericAttribute::getMax(double& v) const { return getLimit(m_object, &Attribute::maximum, v); }
MStatus MFnNumericAttribute::getSoftMin(double& v) const { return getLimit(m_object, &Attribute::softMinimum, v); }
MStatus MFnNumericAttribute::getSoftMax(double& v) const { return getLimit(m_object, &Attribute::softMaximum, v); }
MStatus MFnNumericAttribute::setMin(double v) { return setLimit(m_object, &Attribute::minimum, v); }
MStatus MFnNumericAttribute::setMax(double v) { return setLimit(m_object, &Attribute::maximum, v); }
MStatus MFnNumericAttribute::setSoftMin(double v) { return setLimit(m_object, &Attribute::softMinimum, v); }
MStatus MFnNumericAttribute::setSoftMax(double v) { return setLimit(m_object, &Attribute::softMaximum, v); }
// Tuple limits are kept as one bound for every component.
MStatus MFnNumericAttribute::setMin(double x, double) { return setMin(x); }
MStatus MFnNumericAttribute::setMax(double x, double) { return setMax(x); }
MStatus MFnNumericAttribute::setMin(double x, double, double) { return setMin(x); }
MStatus MFnNumericAttribute::setMax(double x, double, double) { return setMax(x); }

MStatus MFnNumericAttribute::getDefault(bool& v) { return readDefault(m_object, v); }
MStatus MFnNumericAttribute::getDefault(char& v) { return readDefault(m_object, v); }
MStatus MFnNumericAttribute::getDefault(short& v) { return readDefault(m_object, v); }
MStatus MFnNumericAttribute::getDefault(int& v) { return readDefault(m_object, v); }
MStatus MFnNumericAttribute::getDefault(float& v) { return readDefault(m_object, v); }
MStatus MFnNumericAttribute::getDefault(double& v) { return readDefault(m_object, v); }
MStatus MFnNumericAttribute::getDefault(double& x, double& y) {
    double d[2];
    MStatus s = readTupleDefault(m_object, d, 2);
    if (s) x = d[0], y = d[1];
    return s;
}
MStatus MFnNumericAttribute::getDefault(double& x, double& y, double& z) {
    double d[3];
    MStatus s = readTupleDefault(m_object, d, 3);
    if (s) x = d[0], y = d[1], z = d[2];
    return s;
}
MStatus MFnNumericAttribute::getDefault(float& x, float& y, float& z) {
    double d[3];
    MStatus s = readTupleDefault(m_object, d, 3);
    if (s) x = float(d[0]), y = float(d[1]), z = float(d[2]);
    return s;
}
MStatus MFnNumericAttribute::setDefault(bool v) { return writeDefault(m_object, v); }
MStatus MFnNumericAttribute::setDefault(char v) { return writeDefault(m_object, v); }
MStatus MFnNumericAttribute::setDefault(short v) { return writeDefault(m_object, v); }
MStatus MFnNumericAttribute::setDefault(int v) { return writeDefault(m_object, v); }
MStatus MFnNumericAttribute::setDefault(float v) { return writeDefault(m_object, v); }
MStatus MFnNumericAttribute::setDefault(double v) { return writeDefault(m_object, v); }
MStatus MFnNumericAttribute::setDefault(double x, double y) { return writeTupleDefault(m_object, {x, y}); }
MStatus MFnNumericAttribute::setDefault(double x, double y, double z) { return writeTupleDefault(m_object, {x, y, z}); }
MStatus MFnNumericAttribute::setDefault(float x, float y, float z) { return writeTupleDefault(m_object, {x, y, z}); }
MStatus MFnNumericAttribute::setDefault(int x, int y, int z) { return writeTupleDefault(m_object, {double(x), double(y), double(z)}); }
