#include "geometry/MeshAccess.h"

#include "dg/PlugAccess.h"
#include "geometry/MeshShape.h"

namespace kthost {

const MMatrix* MeshTarget::matrixFor(MSpace::Space space, bool& ok) const {
    ok = true;
    if (space != MSpace::kWorld) return nullptr;
    ok = hasWorld;
    return hasWorld && !(world == MMatrix()) ? &world : nullptr;
}

namespace {

MeshTarget shapeTarget(Node& shape, const MDagPath& path) {
    MeshTarget target;
    target.mesh = shapeMesh(shape);
    target.shape = &shape;
    if (path.isValid()) {
        target.world = path.inclusiveMatrix();
        target.hasWorld = true;
    }
    return target;
}

}  // namespace

MeshTarget meshTarget(const MObject& object) {
    if (auto data = sharedAs<MeshData>(object)) {
        MeshTarget target;
        target.mesh = data;
        target.world = data->matrix();
        target.hasWorld = true;
        return target;
    }
    Node* node = nodeOf(object);
    if (!node || !isMeshShape(*node)) return {};
    MDagPath path;
    MDagPath::getAPathTo(object, path);
    return shapeTarget(*node, path);
}

MeshTarget meshTarget(const MDagPath& path) {
    MDagPath shapePath(path);
    if (!shapePath.isValid() || !shapePath.extendToShape()) return {};
    Node* node = nodeOf(shapePath.node());
    if (!node || !isMeshShape(*node)) return {};
    return shapeTarget(*node, shapePath);
}

MStatus writePoints(MeshTarget& target, std::vector<MPoint> points) {
    if (!target.mesh || points.size() != target.mesh->points().size()) return MS::kInvalidParameter;
    if (!target.shape) {
        target.mesh->replacePoints(std::move(points));
        return MS::kSuccess;
    }
    MStatus status = setShapePoints(*target.shape, points);
    if (status) target.mesh = shapeMesh(*target.shape);
    return status;
}

}  // namespace kthost
