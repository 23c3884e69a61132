/*
 * Defines the primitive history nodes from one table and builds their meshes. Registration walks
 * the table, makes a node type for each row, and has initialize store the attributes it creates
 * back into that row. A node's compute reads those attributes in table order and passes the values
 * to primitiveMesh, which builds the shape, turns it to the axis and converts it to MeshData.
 * Nodes and callbacks refer to the rows in place, so the table must keep its size and address once
 * registration has begun.
 */
#include "geometry/PolyPrimitives.h"

#include "dg/BuiltinTypes.h"
#include "dg/NodeType.h"

#include <maya/MDataBlock.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnTypedAttribute.h>
#include <maya/MPlug.h>
#include <maya/MPxNode.h>

namespace kthost {

namespace {

// Limits the value while it is still a double, because converting one outside int's range is
// undefined. Fractions are cut off and negatives become zero: 3.9 gives 3 and -2 gives 0.
int asCount(double v) {
    return static_cast<int>(std::min<double>(std::max(v, 0.0), geometry::kMaxSubdivisions));
}

// The builders take values by position, in the order of their row's parameters: for the cube, 0 to
// 2 are sizes and 3 to 5 subdivisions. Reordering a row without its builder would mix them up, and
// a shorter vector would be read past its end.
geometry::PrimitiveMesh cube(const std::vector<double>& v) {
    return geometry::buildCube({v[0], v[1], v[2], asCount(v[3]), asCount(v[4]), asCount(v[5])});
}
geometry::PrimitiveMesh plane(const std::vector<double>& v) {
    return geometry::buildPlane({v[0], v[1], asCount(v[2]), asCount(v[3])});
}
geometry::PrimitiveMesh sphere(const std::vector<double>& v) {
    return geometry::buildSphere({v[0], asCount(v[1]), asCount(v[2])});
}
geometry::PrimitiveMesh cylinder(const std::vector<double>& v) {
    return geometry::buildCylinder({v[0], v[1], asCount(v[2]), asCount(v[3]), asCount(v[4])});
}

constexpr double kMax = geometry::kMaxSubdivisions;

// The history node: output is the primitive its attributes describe.
class PrimitiveNode : public MPxNode {
  public:
    explicit PrimitiveNode(const PrimitiveKind& kind) : m_kind(kind) {}
    MStatus compute(const MPlug& plug, MDataBlock& block) override {
        if (plug != m_kind.output) return MS::kUnknownParameter;
        std::vector<double> values;
        // Integer attributes are read as doubles too, so that one vector serves all the
        // parameters. The builders turn the counts back into integers with asCount.
        for (const MObject& a : m_kind.attributes) values.push_back(block.inputValue(a).asDouble());
        // The handle is kept in a variable so that it outlives the reference taken from it on the
        // next line.
        MDataHandle axisHandle = block.inputValue(m_kind.axis);
        const double3& axis = axisHandle.asDouble3();
        block.outputValue(m_kind.output)
            .set(MObject(primitiveMesh(m_kind, values, {axis[0], axis[1], axis[2]})));
        block.setClean(plug);
        return MS::kSuccess;
    }

  private:
    // Refers to the row in primitiveKinds, where initialize puts the attribute objects that
    // compute needs. A copy made before that would hold none.
    const PrimitiveKind& m_kind;
};

MStatus initialize(PrimitiveKind& kind) {
    MFnNumericAttribute numeric;
    // compute pairs attributes with parameters by position, so leftovers from an earlier run would
    // shift the values.
    kind.attributes.clear();
    for (const PrimitiveParam& p : kind.params) {
        MObject a = numeric.create(p.attrLong, p.attrShort,
                                   p.integer ? MFnNumericData::kLong : MFnNumericData::kDouble,
                                   p.defaultValue);
        numeric.setKeyable(true);
        numeric.setMin(p.minimum);
        // Only the counts have an upper limit, the same one that asCount applies to values that do
        // not come from an attribute.
        if (p.integer) numeric.setMax(kMax);
        kind.attributes.push_back(a);
    }
    MObject ax = numeric.create("axisX", "axx", MFnNumericData::kDouble, 0.0);
    // The default axis is (0,1,0), so a new primitive stands along Y.
    MObject ay = numeric.create("axisY", "axy", MFnNumericData::kDouble, 1.0);
    MObject az = numeric.create("axisZ", "axz", MFnNumericData::kDouble, 0.0);
    kind.axis = numeric.create("axis", "ax", ax, ay, az);
    MFnTypedAttribute typed;
    kind.output = typed.create("output", "out", MFnData::kMesh);
    typed.setWritable(false);
    typed.setStorable(false);
    // The axis joins a local copy and not kind.attributes, since compute passes everything in that
    // list to the builder and reads the axis separately.
    std::vector<MObject> all = kind.attributes;
    all.push_back(kind.axis);
    for (const MObject& a : all) {
        MStatus s = MPxNode::addAttribute(a);
        if (!s) return s;
        MPxNode::attributeAffects(a, kind.output);
    }
    return MPxNode::addAttribute(kind.output);
}

}  // namespace

// Returned by non-const reference because initialize fills the three empty fields at the end of
// each row: attributes, axis and output. A parameter ends with its default, whether it is an
// integer, and its minimum, so subdivisionsAxis with 20, true, 3 is a count that starts at 20 and
// cannot go below 3.
std::vector<PrimitiveKind>& primitiveKinds() {
    static std::vector<PrimitiveKind> kinds = {
        {"polyCube",
         "pCube",
         0x50435542,  // 'PCUB'
         {{"width", "w", "-w", "-width", 1.0, false, 0.0},
          {"height", "h", "-h", "-height", 1.0, false, 0.0},
          {"depth", "d", "-d", "-depth", 1.0, false, 0.0},
          {"subdivisionsWidth", "sw", "-sx", "-subdivisionsX", 1, true, 1},
          {"subdivisionsHeight", "sh", "-sy", "-subdivisionsY", 1, true, 1},
          {"subdivisionsDepth", "sd", "-sz", "-subdivisionsZ", 1, true, 1}},
         cube,
         {},
         {},
         {}},
        {"polyPlane",
         "pPlane",
         0x50504C4E,  // 'PPLN'
         {{"width", "w", "-w", "-width", 1.0, false, 0.0},
          {"height", "h", "-h", "-height", 1.0, false, 0.0},
          {"subdivisionsWidth", "sw", "-sx", "-subdivisionsX", 10, true, 1},
          {"subdivisionsHeight", "sh", "-sy", "-subdivisionsY", 10, true, 1}},
         plane,
         {},
         {},
         {}},
        {"polySphere",
         "pSphere",
         0x50535048,  // 'PSPH'
         {{"radius", "r", "-r", "-radius", 1.0, false, 0.0},
          {"subdivisionsAxis", "sa", "-sx", "-subdivisionsX", 20, true, 3},
          {"subdivisionsHeight", "sh", "-sy", "-subdivisionsY", 20, true, 2}},
         sphere,
         {},
         {},
         {}},
        {"polyCylinder",
         "pCylinder",
         0x5043594C,  // 'PCYL'
         {{"radius", "r", "-r", "-radius", 1.0, false, 0.0},
          {"height", "h", "-h", "-height", 2.0, false, 0.0},
          {"subdivisionsAxis", "sa", "-sx", "-subdivisionsX", 20, true, 3},
          {"subdivisionsHeight", "sh", "-sy", "-subdivisionsY", 1, true, 1},
          {"subdivisionsCaps", "sc", "-sz", "-subdivisionsZ", 1, true, 1}},
         cylinder,
         {},
         {},
         {}},
    };
    return kinds;
}

void registerPrimitiveTypes() {
    NodeTypeRegistry& registry = NodeTypeRegistry::instance();
    for (PrimitiveKind& kind : primitiveKinds()) {
        if (registry.find(kind.name)) continue;
        auto type = std::make_unique<NodeType>();
        type->name = kind.name;
        type->id = MTypeId(kind.typeId);
        // The creator runs long after this loop has ended. Capturing a pointer to the row works
        // because the table is a static that lives until the program exits.
        const PrimitiveKind* k = &kind;
        type->creator = [k] { return new PrimitiveNode(*k); };
        registry.registerType(std::move(type), kDependNodeTypeName,
                              [&kind] { return initialize(kind); });
    }
}

// The polygons are set before their UVs. Both use the same counts, so each polygon has one UV per
// corner, and uvIds picks entries from the u and v lists set just before.
std::shared_ptr<MeshData> meshFromPrimitive(const geometry::PrimitiveMesh& primitive) {
    std::vector<MPoint> points;
    points.reserve(primitive.points.size());
    for (const auto& p : primitive.points) points.emplace_back(p[0], p[1], p[2]);
    auto mesh = std::make_shared<MeshData>();
    mesh->assign(std::move(points), primitive.counts, primitive.connects);
    mesh->setUVs(primitive.u, primitive.v);
    mesh->assignUVs(primitive.counts, primitive.uvIds);
    return mesh;
}

std::shared_ptr<MeshData> primitiveMesh(const PrimitiveKind& kind,
                                        const std::vector<double>& values,
                                        const std::array<double, 3>& axis) {
    // The values must match kind.params in number and order, as the builders index them without
    // checking. The axis is applied to the built primitive in place, before its points are copied
    // into the mesh.
    geometry::PrimitiveMesh primitive = kind.build(values);
    geometry::alignToAxis(primitive, axis);
    return meshFromPrimitive(primitive);
}

}  // namespace kthost
