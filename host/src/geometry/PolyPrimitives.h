// The primitives of the poly* commands: each kind's MEL flags, its construction-history
// node type ("polyCube", …, whose output is the mesh built from its attributes) and the
// names its objects get ("pCube1", "pCubeShape1").
#pragma once

#include "geometry/MeshData.h"
#include "geometry/Primitives.h"

#include <maya/MObject.h>

#include <array>
#include <memory>
#include <vector>

namespace kthost {

struct PrimitiveParam {
    const char* attrLong;
    const char* attrShort;
    const char* flagShort;
    const char* flagLong;
    double defaultValue;
    bool integer;
    double minimum;
};

struct PrimitiveKind {
    const char* name;        // the command and its history node type
    const char* objectName;  // the transform's name before its number
    unsigned int typeId;
    std::vector<PrimitiveParam> params;
    geometry::PrimitiveMesh (*build)(const std::vector<double>& values);
    // Attribute handles of the history node, set when its type is registered.
    std::vector<MObject> attributes;
    MObject axis, output;
};

/// Every kind, in a stable order.
std::vector<PrimitiveKind>& primitiveKinds();
/// Registers the history node types (idempotent).
void registerPrimitiveTypes();

/// The mesh of a primitive turned to `axis`.
std::shared_ptr<MeshData> primitiveMesh(const PrimitiveKind& kind,
                                        const std::vector<double>& values,
                                        const std::array<double, 3>& axis);
/// Mesh data holding a built primitive (points, polygons and the assigned UV set).
std::shared_ptr<MeshData> meshFromPrimitive(const geometry::PrimitiveMesh& primitive);

}  // namespace kthost
