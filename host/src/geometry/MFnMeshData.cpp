#include <maya/MFnGeometryData.h>
#include <maya/MFnMeshData.h>

#include "foundation/Status.h"
#include "geometry/MeshData.h"

using namespace kthost;

namespace {

// Every geometry data object of this host is mesh data.
MeshData* meshOf(const MObject& object) {
    return objectAs<MeshData>(object);
}

}  // namespace

MStatus MFnGeometryData::setMatrix(const MMatrix& matrix) {
    MeshData* mesh = meshOf(m_object);
    if (!mesh) return MS::kInvalidParameter;
    mesh->setMatrix(matrix);
    return MS::kSuccess;
}

MStatus MFnGeometryData::getMatrix(MMatrix& matrix) const {
    MeshData* mesh = meshOf(m_object);
    if (!mesh) return MS::kInvalidParameter;
    matrix = mesh->matrix();
    return MS::kSuccess;
}

bool MFnGeometryData::matrixIsIdentity(MStatus* status) const {
    MeshData* mesh = meshOf(m_object);
    setStatus(status, mesh ? MS::kSuccess : MS::kInvalidParameter);
    return !mesh || mesh->matrix() == MMatrix();
}

bool MFnGeometryData::matrixIsNotIdentity(MStatus* status) const {
    return !matrixIsIdentity(status);
}

MObject MFnMeshData::create(MStatus* status) {
    m_object = MObject(std::make_shared<MeshData>());
    setStatus(status, MS::kSuccess);
    return m_object;
}
