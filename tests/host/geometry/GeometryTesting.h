// The host with a small test deformer, "testLift": it raises every point it is given by
// envelope × weight × lift along Y, and remembers how it was called.
#pragma once

#include "HostFixture.h"

#include "dg/NodeType.h"

#include <maya/MDagPath.h>
#include <maya/MDataBlock.h>
#include <maya/MDoubleArray.h>
#include <maya/MFnMesh.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MItGeometry.h>
#include <maya/MPointArray.h>
#include <maya/MPxDeformerNode.h>
#include <maya/MSelectionList.h>

#include <vector>

namespace kttest {

struct LiftDeformer : MPxDeformerNode {
    static MObject lift;
    static std::vector<unsigned int> calls;  // multiIndex of each deform
    static MMatrix lastLocalToWorld;

    static MStatus initialize() {
        MFnNumericAttribute n;
        lift = n.create("lift", "lf", MFnNumericData::kDouble, 1.0);
        addAttribute(lift);
        return attributeAffects(lift, outputGeom);
    }
    MStatus deform(MDataBlock& block, MItGeometry& iter, const MMatrix& toWorld,
                   unsigned int index) override {
        calls.push_back(index);
        lastLocalToWorld = toWorld;
        const double height =
            block.inputValue(lift).asDouble() * block.inputValue(envelope).asFloat();
        for (iter.reset(); !iter.isDone(); iter.next()) {
            MPoint p = iter.position();
            p.y += height * weightValue(block, index, static_cast<unsigned int>(iter.index()));
            iter.setPosition(p);
        }
        return MS::kSuccess;
    }
};

/// Registers test node type T once; `base` names the built-in type it derives from.
template <typename T>
void registerTestNode(const char* name, unsigned int id, const char* base,
                      MPxNode::Type kind = MPxNode::kDependNode) {
    kthost::NodeTypeRegistry& registry = kthost::NodeTypeRegistry::instance();
    if (registry.find(name)) return;
    auto type = std::make_unique<kthost::NodeType>();
    type->name = name;
    type->id = MTypeId(id);
    type->kind = kind;
    type->apiType = kind == MPxNode::kDeformerNode ? MFn::kPluginDeformerNode : MFn::kPluginDependNode;
    type->creator = [] { return new T; };
    ASSERT_TRUE(registry.registerType(std::move(type), base, T::initialize)) << name;
}

class GeometryTest : public HostTest {
  protected:
    static void SetUpTestSuite() {
        HostTest::SetUpTestSuite();
        registerTestNode<LiftDeformer>("testLift", 0x7F101, "weightGeometryFilter", MPxNode::kDeformerNode);
    }
    void SetUp() override {
        HostTest::SetUp();
        LiftDeformer::calls.clear();
    }

    /// The evaluated points of a mesh, in object or world space.
    static std::vector<MPoint> points(const std::string& name,
                                      MSpace::Space space = MSpace::kObject) {
        MFnMesh mesh(path(name));
        MPointArray out;
        EXPECT_TRUE(mesh.getPoints(out, space)) << name;
        return out.items();
    }
    std::vector<double> numbers(const std::string& source) {
        MDoubleArray result;
        EXPECT_TRUE(MGlobal::executeCommand(MString(source.c_str()), result)) << source << "\n"
                                                                              << output();
        return result.items();
    }
};

}  // namespace kttest
