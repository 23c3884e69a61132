// The module's node types through a scene file: every storable attribute set to a value of
// its own, saved, opened in a new scene, equal; their outputs evaluate to the same values.
#include "SceneTesting.h"

#include "dg/Graph.h"
#include "dg/PlugNames.h"

using namespace kttest;
using namespace kthost;

namespace {

class ModuleScene : public SceneTest, public ::testing::WithParamInterface<const char*> {
protected:
    static void SetUpTestSuite() {
        startSession();
        loadModuleForSuite();
    }
};

bool isNumericLeaf(const Attribute& a) {
    return !a.isCompound() && Value(a.valueType).isScalar() && a.kind != AttributeKind::Message;
}

// Plug names of the numeric leaves below `a` (elements 0 and 2 of arrays).
void leaves(const Node& node, const AttributePtr& a, PlugPath path, std::vector<std::pair<PlugPath, std::string>>& out) {
    if (a->array && path.indices.back() < 0) {
        for (int i : {0, 2}) {
            path.indices.back() = i;
            leaves(node, a, path, out);
        }
        return;
    }
    if (a->isCompound()) {
        for (const AttributePtr& c : a->children) {
            PlugPath child(c, path.indices);
            child.indices.push_back(-1);
            leaves(node, c, child, out);
        }
        return;
    }
    if (isNumericLeaf(*a)) out.emplace_back(path, plugName(node, path));
}

TEST_P(ModuleScene, EveryStorableValueAndEveryOutputComesBack) {
    const std::string type = GetParam();
    const std::string name = str("createNode " + type);
    Graph& graph = Graph::instance();
    Node* node = graph.findNode(name);
    ASSERT_TRUE(node);
    ASSERT_FALSE(node->type().pluginName.empty());
    std::vector<std::pair<PlugPath, std::string>> inputs, outputs;
    for (const AttributePtr& a : node->type().attributes()) {
        if (a->owner != &node->type()) continue;  // the module's own attributes
        auto& list = a->storable && a->writable && !a->computed ? inputs : outputs;
        leaves(*node, a, PlugPath(a), list);
    }
    ASSERT_FALSE(inputs.empty());
    int k = 0;
    for (const auto& [path, plug] : inputs) {
        Value v(path.attribute->valueType);
        const bool whole = v.type() == ValueType::Bool || path.attribute->kind == AttributeKind::Enum ||
                           v.type() == ValueType::Int || v.type() == ValueType::Short || v.type() == ValueType::Char;
        v.setDouble(whole ? (v.type() == ValueType::Bool ? 1 : 1 + k % 2) : 0.1 + 0.37 * ++k);
        path.attribute->clampToLimits(v);
        ASSERT_TRUE(graph.setValue(*node, path, v)) << plug;
    }
    std::vector<std::vector<double>> before;
    for (const auto& list : {inputs, outputs})
        for (const auto& entry : list) before.push_back(numbers("getAttr " + entry.second));
    roundTrip();
    ASSERT_TRUE(graph.findNode(name));
    size_t i = 0;
    for (const auto& list : {inputs, outputs})
        for (const auto& entry : list) EXPECT_EQ(numbers("getAttr " + entry.second), before[i++]) << entry.second;
    EXPECT_NE(read(file("scene.ma")).find("requires \"ktTools\" \"8.1\";"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(NodeTypes, ModuleScene,
                         ::testing::Values("ktSkinCluster", "ktPoseDeformer", "mirrorData", "ktPoseReader",
                                           "ktMultiTrigger"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

class ModuleSceneDeformers : public ModuleScene {};

TEST_F(ModuleSceneDeformers, DeformersKeepTheirSetsChainAndResult) {
    mel("polyCube -n c; select c.vtx[0:3]; deformer -type ktPoseDeformer -n pose; polyPlane -n p -sx 4 -sy 4;"
        "select p; deformer -type mirrorData -n mirror; setAttr mirror.envelope 0.5;");
    const auto members = strings("sets -q poseSet");
    const auto chain = strings("listConnections -p 1 -c 1 pose");
    std::vector<std::vector<double>> points;
    for (int i = 0; i < 8; ++i) points.push_back(numbers("pointPosition c.vtx[" + std::to_string(i) + "]"));
    const auto mirrorIndex = numbers("getAttr mirror.mirrorIndex");
    roundTrip();
    EXPECT_EQ(strings("sets -q poseSet"), members);
    EXPECT_EQ(strings("listConnections -p 1 -c 1 pose"), chain);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(numbers("pointPosition c.vtx[" + std::to_string(i) + "]"), points[i]) << i;
    EXPECT_EQ(numbers("getAttr mirror.mirrorIndex"), mirrorIndex);
    EXPECT_EQ(num("getAttr mirror.envelope"), 0.5);
}

TEST_F(ModuleSceneDeformers, ACompoundWithAConnectedChildKeepsItsOtherChildren) {
    mel("createNode ktPoseReader -n reader; spaceLocator -n live; connectAttr live.worldMatrix[0] reader.worldMatrixLiveIn;"
        "setAttr reader.maxAngle 60; polyCube -n c; deformer -type ktPoseDeformer -n pd c;"
        "createNode ktMultiTrigger -n trigger; connectAttr trigger.outWeight pd.pose[0].poseWeight;"
        "setAttr pd.pose[0].poseXForm[0].poseXFormIdx 0; setAttr pd.pose[0].poseXForm[0].poseDelta[3].poseDeltaY 0.25;");
    roundTrip();
    EXPECT_EQ(num("getAttr reader.maxAngle"), 60);
    EXPECT_EQ(num("getAttr pd.pose[0].poseXForm[0].poseDelta[3].poseDeltaY"), 0.25);
    EXPECT_EQ(str("connectionInfo -sfd pd.pose[0].poseWeight"), "trigger.outWeight");
}

class ModuleSceneErrors : public ModuleScene {};

TEST_F(ModuleSceneErrors, AMissingAttributeOfAPluginNodeIsAnErrorAndTheRestIsRead) {
    write("bad.ma", std::string(kSceneHeader) + "requires \"ktTools\" \"8.1\";\n" +
                        "createNode ktMultiTrigger -n \"trigger\";\n\tsetAttr \".noSuchThing\" 1;\n"
                        "createNode transform -n \"after\";\n");
    expectErrors();
    open(file("bad.ma"));
    EXPECT_NE(output().find("line 7: setAttr: No object matches name: trigger.noSuchThing"), std::string::npos) << output();
    EXPECT_EQ(str("ls after"), "after");
}

}  // namespace
