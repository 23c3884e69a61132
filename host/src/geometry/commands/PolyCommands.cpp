// polyCube, polyPlane, polySphere, polyCylinder and polyCreateFacet.
#include "geometry/commands/GeometryCommands.h"

#include "dag/DagEdit.h"
#include "geometry/MeshShape.h"
#include "geometry/PolyPrimitives.h"

#include <maya/MStringArray.h>

namespace kthost {

namespace {

// A new transform with an empty mesh shape below it, both recorded in `edit`; the shape is
// named after the transform as the package names shapes.
bool createMeshObject(GeometryEdit& edit, const std::string& name, NodePtr& transform,
                      NodePtr& shape, std::string& error) {
    transform = edit.createNode("transform", name, nullptr, error);
    if (!transform) return false;
    shape = edit.createNode(kMeshTypeName, shapeNameFor(transform->name()), transform.get(), error);
    return shape != nullptr;
}

MSyntax primitiveSyntax(const PrimitiveKind& kind) {
    MSyntax s;
    for (const PrimitiveParam& p : kind.params)
        s.addFlag(p.flagShort, p.flagLong, MSyntax::kDouble);
    s.addFlag("-ax", "-axis", MSyntax::kDouble, MSyntax::kDouble, MSyntax::kDouble);
    s.addFlag("-n", "-name", MSyntax::kString);
    s.addFlag("-ch", "-constructionHistory", MSyntax::kBoolean);
    s.addFlag("-cuv", "-createUVs", MSyntax::kLong);
    s.addFlag("-o", "-object", MSyntax::kBoolean);
    return s;
}

class PolyPrimitiveCommand : public GeometryCommand {
  public:
    explicit PolyPrimitiveCommand(const PrimitiveKind& kind) : m_kind(kind) {}

    MStatus run(const MArgDatabase& args) override {
        std::vector<double> values;
        for (const PrimitiveParam& p : m_kind.params) {
            double v = p.defaultValue;
            if (args.isFlagSet(p.flagShort)) args.getFlagArgument(p.flagShort, 0, v);
            if (!p.integer) v = uiDistanceIn(v);
            if (!(v >= p.minimum)) v = p.minimum;
            values.push_back(p.integer ? std::min(v, double(geometry::kMaxSubdivisions)) : v);
        }
        std::array<double, 3> axis = {0.0, 1.0, 0.0};
        if (args.isFlagSet("-ax"))
            for (unsigned int i = 0; i < 3; ++i) args.getFlagArgument("-ax", i, axis[i]);
        MString name;
        if (args.isFlagSet("-n")) args.getFlagArgument("-n", 0, name);
        bool history = true;
        if (args.isFlagSet("-ch")) args.getFlagArgument("-ch", 0, history);

        std::string why;
        NodePtr transform, shape;
        if (!createMeshObject(m_edit,
                              name.isEmpty() ? std::string(m_kind.objectName) + "#" : name.str(),
                              transform, shape, why))
            return fail(m_kind.name + std::string(": ") + why);
        MStringArray result;
        result.append(MString(transform->name()));
        if (history) {
            NodePtr node = m_edit.createNode(m_kind.name, "", nullptr, why);
            if (!node) return fail(m_kind.name + std::string(": ") + why);
            for (size_t i = 0; i < values.size(); ++i) {
                Value value(ValueType::Double);
                value.setDouble(values[i]);
                m_edit.setValue(*node, attributePath(m_kind.attributes[i]), value);
            }
            Value axisValue(ValueType::Double3);
            for (int i = 0; i < 3; ++i) axisValue.setComponent(i, axis[i]);
            m_edit.setValue(*node, attributePath(m_kind.axis), axisValue);
            if (!m_edit.connect(*node, attributePath(m_kind.output), *shape,
                                attributePath(MeshShapeAttributes::inMesh), why))
                return fail(m_kind.name + std::string(": ") + why);
            result.append(MString(node->name()));
        } else {
            setShapeGeometry(*shape, primitiveMesh(m_kind, values, axis));
        }
        MSelectionList selection;
        selection.add(transform->asMObject());
        m_edit.select(selection);
        setResult(result);
        return MS::kSuccess;
    }

  private:
    const PrimitiveKind& m_kind;
};

// polyCreateFacet -p x y z -p …: one polygon through the given points, without history.
class PolyCreateFacetCommand : public GeometryCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.addFlag("-p", "-point", MSyntax::kDouble, MSyntax::kDouble, MSyntax::kDouble);
        s.makeFlagMultiUse("-p");
        s.addFlag("-n", "-name", MSyntax::kString);
        s.addFlag("-ch", "-constructionHistory", MSyntax::kBoolean);
        s.addFlag("-tx", "-texture", MSyntax::kLong);
        return s;
    }

    MStatus run(const MArgDatabase& args) override {
        std::vector<MPoint> points;
        for (unsigned int use = 0; use < args.numberOfFlagUses("-p"); ++use) {
            MArgList list;
            args.getFlagArgumentList("-p", use, list);
            points.emplace_back(uiDistanceIn(list.asDouble(0)), uiDistanceIn(list.asDouble(1)),
                                uiDistanceIn(list.asDouble(2)));
        }
        if (points.size() < 3)
            return error("polyCreateFacet: A facet needs at least three points.");
        std::vector<int> connects;
        for (size_t i = 0; i < points.size(); ++i) connects.push_back(static_cast<int>(i));
        auto mesh = std::make_shared<MeshData>();
        std::string why;
        const int count = static_cast<int>(points.size());
        if (!mesh->assign(std::move(points), {count}, std::move(connects), &why))
            return error("polyCreateFacet: " + why);
        MString name;
        if (args.isFlagSet("-n")) args.getFlagArgument("-n", 0, name);
        NodePtr transform, shape;
        if (!createMeshObject(m_edit, name.isEmpty() ? "polySurface#" : name.str(), transform,
                              shape, why))
            return fail("polyCreateFacet: " + why);
        setShapeGeometry(*shape, mesh);
        MSelectionList selection;
        selection.add(transform->asMObject());
        m_edit.select(selection);
        MStringArray result;
        result.append(MString(transform->name()));
        setResult(result);
        return MS::kSuccess;
    }
};

}  // namespace

void registerPolyCommands() {
    for (const PrimitiveKind& kind : primitiveKinds()) {
        CommandEntry entry;
        entry.name = kind.name;
        const PrimitiveKind* k = &kind;
        entry.creator = [k] {
            return static_cast<void*>(static_cast<MPxCommand*>(new PolyPrimitiveCommand(*k)));
        };
        entry.syntaxCreator = [k] { return primitiveSyntax(*k); };
        CommandTable::instance().add(std::move(entry));
    }
    addBuiltin<PolyCreateFacetCommand>("polyCreateFacet");
}

}  // namespace kthost
