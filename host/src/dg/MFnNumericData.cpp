// Numeric data objects: one number or a tuple of two to four, as conversions and compound
// numeric values pass them around.
#include <maya/MFnNumericData.h>

#include "dg/AttributeAccess.h"
#include "dg/DataObjects.h"
#include "foundation/Status.h"

using namespace kthost;

namespace kthost {
ValueType numericValueType(MFnNumericData::Type type);
MFnNumericData::Type numericDataType(ValueType type);
}  // namespace kthost

namespace {

NumericData* dataOf(const MObject& object) { return objectAs<NumericData>(object); }

MStatus getTuple(const MObject& object, int size, double* out) {
    NumericData* data = dataOf(object);
    if (!data || data->value.tupleSize() != size) return MS::kInvalidParameter;
    for (int i = 0; i < size; ++i) out[i] = data->value.component(i);
    return MS::kSuccess;
}

MStatus setTuple(const MObject& object, int size, const double* in) {
    NumericData* data = dataOf(object);
    if (!data || data->value.tupleSize() != size) return MS::kInvalidParameter;
    for (int i = 0; i < size; ++i) data->value.setComponent(i, in[i]);
    return MS::kSuccess;
}

}  // namespace

MObject MFnNumericData::create(Type type, MStatus* status) {
    const ValueType valueType = numericValueType(type);
    if (valueType == ValueType::None) {
        setStatus(status, MS::kInvalidParameter);
        return MObject();
    }
    m_object = MObject(std::make_shared<NumericData>(Value(valueType)));
    setStatus(status, MS::kSuccess);
    return m_object;
}

MFnNumericData::Type MFnNumericData::numericType(MStatus* status) {
    NumericData* data = dataOf(m_object);
    setStatus(status, data ? MS::kSuccess : MS::kInvalidParameter);
    return data ? numericDataType(data->value.type()) : kInvalid;
}

MStatus MFnNumericData::getData(double& x, double& y, double& z) {
    double v[3];
    MStatus s = getTuple(m_object, 3, v);
    if (s) x = v[0], y = v[1], z = v[2];
    return s;
}

MStatus MFnNumericData::setData(double x, double y, double z) {
    const double v[3] = {x, y, z};
    return setTuple(m_object, 3, v);
}

MStatus MFnNumericData::getData(double& x, double& y) {
    double v[2];
    MStatus s = getTuple(m_object, 2, v);
    if (s) x = v[0], y = v[1];
    return s;
}

MStatus MFnNumericData::setData(double x, double y) {
    const double v[2] = {x, y};
    return setTuple(m_object, 2, v);
}
