#include <maya/MFnMatrixAttribute.h>
#include <maya/MFnTypedAttribute.h>
#include <maya/MFloatMatrix.h>
#include <maya/MMatrix.h>

#include "dg/AttributeAccess.h"
#include "dg/DataObjects.h"
#include "foundation/Status.h"

using namespace kthost;

MObject MFnTypedAttribute::create(const MString& fullName, const MString& briefName,
                                  MFnData::Type dataType, MStatus* status) {
    return create(fullName, briefName, dataType, MObject::kNullObj, status);
}

MObject MFnTypedAttribute::create(const MString& fullName, const MString& briefName,
                                  MFnData::Type dataType, const MObject& defaultData,
                                  MStatus* status) {
    if (dataType <= MFnData::kInvalid || dataType >= MFnData::kLast) {
        setStatus(status, MS::kInvalidParameter);
        return MObject();
    }
    MObject obj = newAttribute(AttributeKind::Typed, fullName, briefName, status);
    Attribute* a = attributeOf(obj);
    if (!a) return obj;
    a->dataType = dataType;
    a->valueType = typedValueType(dataType);
    a->defaultValue = Value(a->valueType);
    if (!defaultData.isNull() && !storeData(a->defaultValue, defaultData)) {
        setStatus(status, MS::kInvalidParameter);
        return MObject();
    }
    m_object = obj;
    return obj;
}

MObject MFnTypedAttribute::create(const MString& fullName, const MString& briefName,
                                  const MTypeId&, MObject defaultData, MStatus* status) {
    return create(fullName, briefName, MFnData::kPlugin, defaultData, status);
}

MFnData::Type MFnTypedAttribute::attrType(MStatus* status) const {
    Attribute* a = attributeOf(m_object);
    setStatus(status, a ? MS::kSuccess : MS::kInvalidParameter);
    return a ? static_cast<MFnData::Type>(a->dataType) : MFnData::kInvalid;
}

MStatus MFnTypedAttribute::getDefault(MObject& defaultData) {
    Attribute* a = attributeOf(m_object);
    if (!a) return MS::kInvalidParameter;
    defaultData = dataFor(a->makeDefault());
    return MS::kSuccess;
}

MStatus MFnTypedAttribute::setDefault(const MObject& defaultData) {
    Attribute* a = attributeOf(m_object);
    if (!a) return MS::kInvalidParameter;
    Value v(a->valueType);
    if (!storeData(v, defaultData)) return MS::kInvalidParameter;
    a->defaultValue = v;
    return MS::kSuccess;
}

// ---------------------------------------------------------------------------------------

MObject MFnMatrixAttribute::create(const MString& fullName, const MString& briefName, Type type,
                                   MStatus* status) {
    MObject obj = newAttribute(AttributeKind::Matrix, fullName, briefName, status);
    if (Attribute* a = attributeOf(obj)) {
        a->floatMatrix = type == kFloat;
        a->valueType = a->floatMatrix ? ValueType::FloatMatrix : ValueType::Matrix;
        a->dataType = MFnData::kMatrix;
        m_object = obj;
    }
    return obj;
}

MStatus MFnMatrixAttribute::setDefault(const MMatrix& matrix) {
    Attribute* a = attributeOf(m_object);
    if (!a) return MS::kInvalidParameter;
    Value v(a->valueType);
    v.setMatrix(matrix);
    a->defaultValue = v;
    return MS::kSuccess;
}

MStatus MFnMatrixAttribute::setDefault(const MFloatMatrix& matrix) {
    MMatrix m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m(r, c) = matrix(r, c);
    return setDefault(m);
}

MStatus MFnMatrixAttribute::getDefault(MMatrix& matrix) {
    Attribute* a = attributeOf(m_object);
    if (!a) return MS::kInvalidParameter;
    const Value v = a->makeDefault();
    if (v.type() == ValueType::FloatMatrix) {
        const MFloatMatrix& f = v.storage<Boxed<MFloatMatrix>>()->get();
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) matrix(r, c) = f(r, c);
    } else {
        matrix = v.asMatrix();
    }
    return MS::kSuccess;
}
