#include <maya/MFnMatrixData.h>

#include "dg/DataObjects.h"
#include "foundation/Status.h"

using namespace kthost;

MObject MFnMatrixData::create(const MMatrix& matrix, MStatus* status) {
    m_object = MObject(std::make_shared<MatrixData>(matrix));
    setStatus(status, MS::kSuccess);
    return m_object;
}

const MMatrix& MFnMatrixData::matrix(MStatus* status) const {
    static const MMatrix identity;
    auto* data = objectAs<MatrixData>(m_object);
    setStatus(status, data ? MS::kSuccess : MS::kInvalidParameter);
    return data ? data->value : identity;
}

MStatus MFnMatrixData::set(const MMatrix& matrix) {
    auto* data = objectAs<MatrixData>(m_object);
    if (!data) return MS::kInvalidParameter;
    data->value = matrix;
    return MS::kSuccess;
}
