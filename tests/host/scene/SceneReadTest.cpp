// Reading files in the package's style: default nodes, relative setAttr, index ranges,
// ":"-prefixed names, unknown node types kept through a save, references, the package's
// own scenes, and bad input reported by line without stopping the read.
#include "SceneTesting.h"

using namespace kttest;

namespace {

class SceneRead : public SceneTest {};

TEST_F(SceneRead, HandWrittenFilesUseDefaultNodesRelativeValuesAndRanges) {
    write("hand.ma", std::string(kSceneHeader) +
                         "createNode transform -n \"loc\";\n"
                         "\tsetAttr \".t\" -type \"double3\" 1 2 3 ;\n"
                         "\tsetAttr -k off \".v\";\n"
                         "createNode animCurveTL -n \"loc_translateX\";\n"
                         "\tsetAttr \".tan\" 18;\n"
                         "\tsetAttr -s 3 \".ktv[0:2]\"  1 0 12 4.5\n\t\t 24 -2;\n"
                         "select -ne :time1;\n"
                         "\tsetAttr \".o\" 12;\n"
                         "select -ne :defaultShaderList1;\n"
                         "\tsetAttr -s 2 \".s\";\n"
                         "connectAttr \"loc_translateX.o\" \":loc.tx\";\n"
                         "connectAttr \"lambert1.msg\" \":defaultShaderList1.s\" -na;\n"
                         "// End of hand.ma\n");
    expectErrors();  // the warning that names the values kept as text
    open(file("hand.ma"));
    EXPECT_TRUE(errors().empty()) << output();
    EXPECT_NE(output().find("kept as written (animCurveTL 1, defaultShaderList 1)"), std::string::npos) << output();
    EXPECT_EQ(numbers("getAttr loc.t"), (std::vector<double>{4.5, 2, 3}));
    EXPECT_EQ(numbers("keyframe -q -vc loc_translateX"), (std::vector<double>{0, 4.5, -2}));
    EXPECT_EQ(num("currentTime -q"), 12);
    for (const char* name : {"time1", "renderPartition", "initialShadingGroup", "initialParticleSE", "defaultShaderList1",
                             "lambert1", "hardwareRenderGlobals", "defaultRenderGlobals", "ikSystem"})
        EXPECT_EQ(str(std::string("ls ") + name), name);
    EXPECT_EQ(str("nodeType lambert1"), "lambert");
}

TEST_F(SceneRead, UnknownNodeTypesKeepTheirValuesAndConnectionsThroughASave) {
    const std::string unknown =
        "createNode fancyDeformer -n \"fancy1\";\n"
        "\taddAttr -ci true -sn \"extra\" -ln \"extra\" -at \"double\";\n"
        "\tsetAttr \".strength\" 0.25;\n"
        "\tsetAttr -s 2 \".weights[0:1]\"  0.5 0.75;\n"
        "\tsetAttr \".note\" -type \"string\" \"kept \\\"as\\\" written\";\n";
    write("unknown.ma", std::string(kSceneHeader) + "requires \"fancyPlugin\" \"2.0\";\n" +
                            "createNode transform -n \"t\";\n" + unknown +
                            "createNode transform -n \"u\";\n"
                            "connectAttr \"t.tx\" \"fancy1.input\";\n"
                            "connectAttr \"fancy1.output\" \"u.ty\";\n");
    open(file("unknown.ma"));
    expectErrors();  // the warnings for the missing plug-in and the unknown type
    EXPECT_EQ(str("nodeType fancy1"), "unknown");
    mel("file -rename " + quoted(file("again.ma")) + "; file -save; file -f -new; file -f -open " +
        quoted(file("again.ma")) + "; file -save;");
    const std::string text = read(file("again.ma"));
    EXPECT_NE(text.find("requires \"fancyPlugin\" \"2.0\";"), std::string::npos) << text;
    EXPECT_NE(text.find(unknown), std::string::npos) << text;
    EXPECT_NE(text.find("connectAttr \"t.tx\" \"fancy1.input\";"), std::string::npos);
    EXPECT_NE(text.find("connectAttr \"fancy1.output\" \"u.ty\";"), std::string::npos);
}

TEST_F(SceneRead, ReferencesLoadIntoTheirNamespaceOrStayAsReferences) {
    mel("createNode transform -n part; setAttr part.tx 7;");
    save(file("part.ma"));
    mel("file -f -new;");
    write("shot.ma", std::string(kSceneHeader) +
                         "file -rdi 1 -ns \"prop\" -rfn \"propRN\" " + quoted(file("part.ma")) + ";\n" +
                         "file -r -ns \"prop\" -dr 1 -rfn \"propRN\" " + quoted(file("part.ma")) + ";\n" +
                         "file -r -ns \"gone\" -dr 1 -rfn \"goneRN\" " + quoted(file("missing.ma")) + ";\n" +
                         "createNode transform -n \"own\";\n");
    open(file("shot.ma"));
    expectErrors();  // the missing reference is a warning
    EXPECT_EQ(num("getAttr prop:part.tx"), 7);
    save(file("shot2.ma"));
    const std::string text = read(file("shot2.ma"));
    EXPECT_NE(text.find("-rfn \"goneRN\""), std::string::npos) << text;
    EXPECT_EQ(text.find("createNode transform -n \"prop:part\""), std::string::npos) << text;
}

struct BadInput {
    const char* name;
    const char* body;   // after the header
    const char* error;  // a part of the error, which must also name a line
    const char* survives;  // a node the read still makes
};

class SceneBadInput : public SceneTest, public ::testing::WithParamInterface<BadInput> {};

TEST_P(SceneBadInput, IsReportedWithItsLineAndTheRestIsRead) {
    const BadInput& c = GetParam();
    write("bad.ma", std::string(kSceneHeader) + c.body + "createNode transform -n \"after\";\n");
    expectErrors();
    open(file("bad.ma"));
    EXPECT_NE(output().find(c.error), std::string::npos) << output();
    EXPECT_NE(output().find(" line "), std::string::npos) << output();
    EXPECT_NE(output().find("had 1 error"), std::string::npos) << output();
    EXPECT_EQ(str(std::string("ls ") + c.survives), c.survives);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SceneBadInput,
    ::testing::Values(
        BadInput{"MissingPlug", "createNode transform -n \"a\";\nconnectAttr \"a.tx\" \"nowhere.ty\";\n",
                 "No object matches name: nowhere.ty", "a"},
        BadInput{"NotANumber", "createNode transform -n \"a\";\n\tsetAttr \".tx\" abc;\n", "abc", "a"},
        BadInput{"TooFewValues", "createNode transform -n \"a\";\n\tsetAttr \".t\" -type \"double3\" 1 2;\n",
                 "Not enough data", "a"},
        BadInput{"NotASceneStatement", "createNode transform -n \"a\";\nsysFile -delete \"/tmp/x\";\n",
                 "'sysFile' is not a statement of scene files", "a"},
        BadInput{"NoCurrentNode", "\tsetAttr \".tx\" 1;\n", "no node was created or selected", "time1"},
        BadInput{"HugeRange", "createNode animCurveTL -n \"c\";\n\tsetAttr -s 2 \".ktv[0:2147483647]\" 1 2 3 4;\n",
                 "Not enough data", "c"}),
    [](const ::testing::TestParamInfo<BadInput>& info) { return std::string(info.param.name); });

TEST_F(SceneRead, RequiresLoadsPluginsByNameOnlyNeverAFileTheSceneNames) {
    const std::string library = std::string(KT_BINARY_DIR) + "/ktTools/plug-ins/ktTools.so";
    ASSERT_TRUE(std::filesystem::exists(library));
    write("lib.ma", std::string(kSceneHeader) + "requires " + quoted(library) + " \"8.1\";\n");
    expectErrors();
    open(file("lib.ma"));
    EXPECT_NE(output().find("could not be loaded"), std::string::npos) << output();
    EXPECT_EQ(num("pluginInfo -q -l ktTools"), 0);
}

TEST_F(SceneRead, ATruncatedFileKeepsWhatItHolds) {
    write("cut.ma", std::string(kSceneHeader) + "createNode transform -n \"a\";\n\tsetAttr \".t\" -type \"double3\" 1 2");
    expectErrors();
    open(file("cut.ma"));
    EXPECT_NE(output().find("ends in the middle of a statement"), std::string::npos) << output();
    EXPECT_EQ(str("ls a"), "a");
}

TEST_F(SceneRead, FilesThatCannotBeReadLeaveTheSceneAlone) {
    mel("createNode transform -n kept;");
    save(file("kept.ma"));
    write("notes.ma", "shopping list: eggs; milk;\n");
    expectErrors();
    melFails("file -f -o " + quoted(file("notes.ma")) + ";");
    melFails("file -f -o " + quoted(file("nothing-here.ma")) + ";");
    EXPECT_EQ(str("ls kept"), "kept");
    EXPECT_EQ(str("file -q -sn"), file("kept.ma"));
}

// The package's own scenes, when the shared fixtures are beside the checkout.
class PackageScene : public SceneTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(PackageScene, OpensWithoutErrorAndSavesTheSameTextTwice) {
    const std::string source = std::string(KT_SOURCE_DIR) + "/../shared/fixtures/scenes/" + GetParam() + ".ma";
    if (!std::filesystem::exists(source)) GTEST_SKIP() << "the package's scenes are not at " << source;
    expectErrors();  // unknown node types are warnings; errors are checked below
    open(source);
    EXPECT_TRUE(errors().empty()) << output();
    save(file("once.ma"));
    clearOutput();
    open(file("once.ma"));
    EXPECT_TRUE(errors().empty()) << output();
    save(file("twice.ma"));
    auto body = [](std::string text) { return text.substr(text.find("requires")); };
    std::string once = body(read(file("once.ma"))), twice = body(read(file("twice.ma")));
    once.erase(once.rfind("// End of"));
    twice.erase(twice.rfind("// End of"));
    EXPECT_EQ(once, twice);
    // Values of nodes the host does not know come back as the package wrote them.
    const std::string original = read(source);
    for (const char* line : {"\tsetAttr \".b\" -type \"string\" \"playbackOptions -min 1 -max 24 -ast 1 -aet 48 \";",
                             "\tsetAttr \".dcc\" -type \"string\" \"Ambient+Diffuse\";"})
        if (original.find(line) != std::string::npos) {
            EXPECT_NE(once.find(line), std::string::npos) << line;
        }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, PackageScene, ::testing::Values("egg_Dragon", "rock_type01_01"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
