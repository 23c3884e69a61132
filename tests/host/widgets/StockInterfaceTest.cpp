// What the package's interface provides scripts: the main window's animation menu,
// optionVar, scriptJob, and the stock selection procedures.
#include "WidgetTesting.h"

#include <algorithm>

#include <maya/MSelectionList.h>

namespace kttest {
namespace {

// Reads the hilite list, which Maya keeps apart from the active selection, and copies the names
// into a standard vector that the test macros can compare and print.
std::vector<std::string> hilited() {
    MSelectionList list;
    MGlobal::getHiliteList(list);
    MStringArray names;
    list.getSelectionStrings(names);
    std::vector<std::string> out;
    for (const MString& n : names) out.push_back(n.str());
    return out;
}

TEST_F(WidgetTest, TheFirstAnimationMenuIsAMenuOfTheMainWindow) {
    const std::string menu = str("global string $gAnimationMenus[]; $gAnimationMenus[0]");
    EXPECT_EQ(menu, "MayaWindow|mainAnimateMenu");
    EXPECT_EQ(str("menu -q -label " + menu), "Animate");
    // The menu is made current through the script's own array entry, so the new item lands in it
    // without a -parent flag.
    mel("global string $gAnimationMenus[]; setParent -menu $gAnimationMenus[0]; menuItem -label Extra extraItem;");
    // An exact match also shows that the stock menu starts out with no items.
    EXPECT_EQ(children(menu), (std::vector<std::string>{"Extra"}));
    EXPECT_EQ(str("global string $gMainWindow; $gMainWindow"), "MayaWindow");
}

TEST_F(WidgetTest, OptionVarsKeepValuesAndArrays) {
    mel("optionVar -intValue count 3 -stringValue name \"ab c\" -floatValue scale 0.5;");
    EXPECT_EQ(num("optionVar -q count"), 3);
    EXPECT_EQ(str("optionVar -q name"), "ab c");
    EXPECT_EQ(num("optionVar -q scale"), 0.5);
    // The first append creates the array variable and the second extends it, so its size is 2.
    mel("optionVar -stringValueAppend names x -stringValueAppend names y;");
    EXPECT_EQ(strings("optionVar -q names"), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(num("optionVar -arraySize names"), 2);
    EXPECT_EQ(num("optionVar -exists count"), 1);
    mel("optionVar -remove count;");
    EXPECT_EQ(num("optionVar -exists count"), 0);
    // A missing variable queries as 0, as in the package.
    EXPECT_EQ(num("optionVar -q count"), 0);
}

TEST_F(WidgetTest, AttributeChangeJobsRunOnceTheHostIsIdle) {
    mel("createNode transform -n node; global int $runs; $runs = 0;");
    // num gives a floating-point value, so the job number is cast to int. std::to_string on a
    // double would write something like "7.000000" into the later commands.
    const int job = static_cast<int>(num("scriptJob -attributeChange node.translate \"$runs++\""));
    // The check inside the script sees $runs still at 0 right after setAttr. By the time mel
    // returns the job has run once. Setting tx is enough to trigger a job on its parent,
    // translate.
    mel("setAttr node.tx 1; if ($runs != 0) error \"ran inside the change\";");
    EXPECT_EQ(num("$runs"), 1);
    // Rotation is no part of translate, so the count stays at 1.
    mel("setAttr node.ry 5;");
    EXPECT_EQ(num("$runs"), 1);
    EXPECT_EQ(num("scriptJob -exists " + std::to_string(job)), 1);
    mel("scriptJob -kill " + std::to_string(job) + "; setAttr node.tz 2;");
    EXPECT_EQ(num("$runs"), 1);
    melFailsWith("scriptJob -kill " + std::to_string(job), "scriptJob: Job " + std::to_string(job) + " does not exist.");
}

TEST_F(WidgetTest, EventJobsFollowTheirOptionsAndParents) {
    mel("createNode transform -n a; global int $seen; $seen = 0;"
        "window w; columnLayout;"
        "scriptJob -event SelectionChanged \"$seen += 1\" -parent w;"
        "scriptJob -event SelectionChanged \"$seen += 10\" -runOnce true;");
    // The two selection changes go in separate calls, so the jobs can run after each. The first
    // adds 1 + 10 = 11; the second adds only 1, since the -runOnce job has ended, which gives 12.
    mel("select a;");
    mel("select -clear;");
    EXPECT_EQ(num("$seen"), 12);
    // Deleting the window ends the job parented to it, so this selection change adds nothing.
    mel("deleteUI w; select a;");
    EXPECT_EQ(num("$seen"), 12);
    melFailsWith("scriptJob -event NoSuchEvent \"print 1\"", "'NoSuchEvent' is not an event");
}

TEST_F(WidgetTest, JobsEndWithTheirNodeOrTheScene) {
    mel("createNode transform -n node;");
    const std::string onNode = std::to_string(static_cast<int>(num("scriptJob -attributeChange node.tx \"print 1\"")));
    const std::string withScene =
        std::to_string(static_cast<int>(num("scriptJob -killWithScene -event SelectionChanged \"print 2\"")));
    // This job has neither a node nor -killWithScene to end it. It survives the new scene, so the
    // test has to kill it at the end or it would go on into later tests.
    const std::string lasting = std::to_string(static_cast<int>(num("scriptJob -event SelectionChanged \"print 3\"")));
    mel("delete node;");
    EXPECT_EQ(num("scriptJob -exists " + onNode), 0);
    mel("file -new -force;");
    EXPECT_EQ(num("scriptJob -exists " + withScene), 0);
    EXPECT_EQ(num("scriptJob -exists " + lasting), 1);
    mel("scriptJob -kill " + lasting + ";");
}

TEST_F(WidgetTest, ProtectedJobsNeedForce) {
    const std::string job = std::to_string(static_cast<int>(num("scriptJob -protected -event SelectionChanged \"print 1\"")));
    melFailsWith("scriptJob -kill " + job, "is protected");
    // -killAll without -force passes over protected jobs and does not fail, unlike -kill on a
    // single one.
    mel("scriptJob -killAll;");
    EXPECT_EQ(num("scriptJob -exists " + job), 1);
    mel("scriptJob -kill " + job + " -force;");
    EXPECT_EQ(num("scriptJob -exists " + job), 0);
}

TEST_F(WidgetTest, SelectToggleModeSwitchesModesAndHilitesTheSelection) {
    mel("polyCube -n box; select box;");
    // The test relies on starting in object mode: the first toggle goes to components and hilites
    // the selected box, the second goes back.
    mel("SelectToggleMode;");
    EXPECT_EQ(num("selectMode -q -component"), 1);
    EXPECT_EQ(hilited(), (std::vector<std::string>{"box"}));
    mel("SelectToggleMode;");
    EXPECT_EQ(num("selectMode -q -object"), 1);
}

TEST_F(WidgetTest, MenuComponentSelectionHilitesTheItemForComponents) {
    mel("polyCube -n box; polyCube -n other; select other;");
    mel("doMenuComponentSelection(\"box\", \"vertex\");");
    EXPECT_EQ(num("selectMode -q -component"), 1);
    const std::vector<std::string> now = hilited();
    // Only the presence of box is required, so the test does not settle whether the selected other
    // is hilited as well.
    EXPECT_NE(std::find(now.begin(), now.end(), "box"), now.end());
    // Object mode is restored for the tests that follow.
    mel("selectMode -object;");
}

}  // namespace
}  // namespace kttest
