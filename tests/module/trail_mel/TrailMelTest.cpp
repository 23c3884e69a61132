// The trail's MEL interface run as the package runs it: attaching trails, the manager
// window and its buttons, the marking menu's items on selected trail keys, the Attribute
// Editor template, and the help a user gets when the plug-in cannot be loaded.
#include "HostFixture.h"
#include "RunHost.h"

#include <kthost/Viewport.h>

#include <maya/MSelectionList.h>

#include <algorithm>

namespace kttest {
namespace {

// Runs the scripts inside the test process against a host with a UI. The scripts are sourced once
// for the suite, while the widgets are reset before each test.
class TrailMelTest : public ModuleTest {
  protected:
    static void SetUpTestSuite() {
        ModuleTest::SetUpTestSuite();
        kthost::startUi();
        ASSERT_TRUE(kthost::runMel("source ktKinetrail.mel; source AEKinetrailShapeTemplate.mel;"));
    }

    // Tests open windows under fixed names and address controls by numbered ones such as
    // attrControlGrp1 or menuItem10, so widgets left over from an earlier test would clash or
    // shift the numbers.
    void SetUp() override {
        ModuleTest::SetUp();
        kthost::resetWidgets();
    }

    /// A cube keyed at frames 1 and 10 on its translate channels, and a trail on it.
    void animatedBoxWithTrail() {
        // The tests rely on the names this produces: the trail is `KinetrailShape1` under
        // `transform1`. Two key times mean that components 0 and 1 are keys and higher numbers are
        // handles.
        mel("polyCube -n box;"
            "setKeyframe -t 1 -v 0 -at tx box; setKeyframe -t 10 -v 5 -at tx box;"
            "setKeyframe -t 1 -v 0 -at ty box; setKeyframe -t 10 -v 2 -at ty box;"
            "setKeyframe -t 1 -v 0 -at tz box; setKeyframe -t 10 -v 1 -at tz box;"
            "select -r box; ktCreateKinetrail;");
    }

    // Gives the name of the connected node without its attribute, or an empty string when nothing
    // is connected, so a comparison fails cleanly instead of indexing an empty list.
    std::string source(const std::string& plug) {
        const std::vector<std::string> s = strings("listConnections -source true -destination false " + plug);
        return s.empty() ? "" : s.front();
    }

    // Items with a label are listed by it, as the expectations below show; the unlabelled divider
    // of the marking menu appears as menuItem10.
    std::vector<std::string> children(const std::string& parent) { return strings("hostUI -list " + parent); }

    /// The trail's marking menu in a popup of a window of its own.
    void markingMenu() {
        // Needs animatedBoxWithTrail first, since the menu is built for `transform1`, the trail's
        // transform.
        mel("window menuWin; columnLayout; popupMenu -markingMenu true trailMenu;"
            "KinetrailShapeDagMenuProc trailMenu transform1;");
    }

    // The key is a zero-based index, not a frame. keyTangent returns an array even for one key, so
    // the MEL text picks its first element.
    std::string tangent(const std::string& flag, int key, const std::string& plug = "box.tx") {
        return str("string $t[] = `keyTangent -q -index " + std::to_string(key) + " " + flag + " " + plug + "`; $t[0]");
    }
};

TEST_F(TrailMelTest, CreateAttachesTrailsToTheSelectedTransforms) {
    // The selection order decides which trail belongs to which cube: the first listed is wired to
    // `a`, the second to `b`.
    mel("polyCube -n a; polyCube -n b; select -r a b; ktCreateKinetrail;");
    const std::vector<std::string> trails = strings("ls -type KinetrailShape");
    ASSERT_EQ(trails.size(), 2u);
    EXPECT_EQ(source(trails[0] + ".inputCurveX"), "a");
    EXPECT_EQ(source(trails[1] + ".inputCurveRZ"), "b");
    EXPECT_EQ(source(trails[0] + ".inputMatrix"), "a");
    EXPECT_EQ(source(trails[0] + ".rotateOrder"), "a");
    EXPECT_NE(output().find(trails[0] + "\n"), std::string::npos) << output();
}

TEST_F(TrailMelTest, CreateWithAShapeSelectedAttachesToItsTransform) {
    // A mesh shape has no translate channels, so the script has to step up from `aShape` to its
    // parent before it connects anything.
    mel("polyCube -n a; select -r aShape; ktCreateKinetrail;");
    const std::vector<std::string> trails = strings("ls -type KinetrailShape");
    ASSERT_EQ(trails.size(), 1u);
    EXPECT_EQ(source(trails[0] + ".inputCurveX"), "a");
}

TEST_F(TrailMelTest, CreateWithNothingSelectedWarns) {
    expectErrors();
    mel("select -clear; ktCreateKinetrail;");
    EXPECT_NE(output().find("// Warning: no valid transforms selected"), std::string::npos) << output();
    // The warning must come without a half-made trail left in the scene.
    EXPECT_TRUE(strings("ls -type KinetrailShape").empty());
}

TEST_F(TrailMelTest, TheManagerListsTrailsAndBuildsTheOptionsOfTheSelectedOne) {
    animatedBoxWithTrail();
    mel("ktKinetrailGUI;");
    EXPECT_EQ(num("window -q -sizeable ktKinetrailWin"), 1);
    EXPECT_EQ(num("window -q -width ktKinetrailWin"), 400);
    EXPECT_EQ(num("window -q -visible ktKinetrailWin"), 1);
    EXPECT_EQ(strings("textScrollList -q -allItems tscl_animCurveList"), (std::vector<std::string>{"KinetrailShape1"}));
    // Picking a list entry is what builds the options column, so this has to come before any
    // lookup under colKinetrailOptions.
    mel("hostUI -select tscl_animCurveList KinetrailShape1;");
    const std::vector<std::string> options = children("colKinetrailOptions");
    // Stops the test here if the panel is short, because entries 8 and 11 are indexed next.
    ASSERT_EQ(options.size(), 12u);
    EXPECT_EQ(options[8], "Presets...");
    EXPECT_EQ(options[11], "Force Refresh");
    // Controls are numbered per type: attrFieldSliderGrp2 is the second slider group in the
    // column, not its second child.
    EXPECT_EQ(str("attrControlGrp -q -attribute colKinetrailOptions|attrControlGrp1"), "KinetrailShape1.showNumbers");
    EXPECT_EQ(str("attrFieldSliderGrp -q -attribute colKinetrailOptions|attrFieldSliderGrp2"),
              "KinetrailShape1.scaleRotTriad");
    EXPECT_EQ(num("attrFieldSliderGrp -q -minValue colKinetrailOptions|attrFieldSliderGrp1"), 0.5);
    EXPECT_EQ(children("colKinetrailOptions|rowLayout1"),
              (std::vector<std::string>{"Fast (worldSpace)", "Default (adaptive)", "Slow (always eval)"}));
    // Selecting again rebuilds the panel instead of adding a second one.
    mel("hostUI -select tscl_animCurveList KinetrailShape1;");
    // One child means the earlier options panel was removed before the new one was built.
    EXPECT_EQ(children("colKinetrail").size(), 1u);
}

TEST_F(TrailMelTest, OpeningTheManagerAgainRebuildsIt) {
    animatedBoxWithTrail();
    // The options panel belongs to a picked list entry. The rebuilt window has none picked yet, so
    // the panel must be gone, and the trail must be listed once rather than twice.
    mel("ktKinetrailGUI; hostUI -select tscl_animCurveList KinetrailShape1; ktKinetrailGUI;");
    EXPECT_EQ(num("window -exists ktKinetrailWin"), 1);
    EXPECT_EQ(num("columnLayout -exists colKinetrailOptions"), 0);
    EXPECT_EQ(strings("textScrollList -q -allItems tscl_animCurveList"), (std::vector<std::string>{"KinetrailShape1"}));
}

TEST_F(TrailMelTest, PanelsIsolateClearsTheSelectionAndSwitchesEveryModelPanel) {
    animatedBoxWithTrail();
    // The box is selected beforehand so that an empty selection afterwards can be put down to the
    // procedure.
    mel("select -r box; ktAnimCurvePanelsIsolate 1;");
    EXPECT_TRUE(strings("ls -sl").empty());
    for (const char* panel : {"modelPanel1", "modelPanel2", "modelPanel3", "modelPanel4"})
        EXPECT_EQ(num(std::string("isolateSelect -q -state ") + panel), 1) << panel;
    mel("ktAnimCurvePanelsIsolate 0;");
    EXPECT_EQ(num("isolateSelect -q -state modelPanel4"), 0);
}

// One evaluation button and the two attribute values it must leave on the trail.
struct Preset {
    const char* button;
    int forceWorldSpace, adaptiveUpdate;
};

class ManagerPresets : public TrailMelTest, public ::testing::WithParamInterface<Preset> {};

TEST_P(ManagerPresets, EachPresetSetsTheEvaluationMode) {
    animatedBoxWithTrail();
    // Each attribute starts at the opposite of what is expected, so the button has to write both.
    // For "Slow (always eval)", which expects 0 and 0, the trail starts at 1 and 1; without this a
    // default value could pass unnoticed.
    mel("ktKinetrailGUI; hostUI -select tscl_animCurveList KinetrailShape1;"
        "setAttr KinetrailShape1.forceWorldSpace " + std::to_string(1 - GetParam().forceWorldSpace) + ";"
        "setAttr KinetrailShape1.adaptiveUpdate " + std::to_string(1 - GetParam().adaptiveUpdate) + ";");
    mel(std::string("hostUI -press \"") + GetParam().button + "\";");
    EXPECT_EQ(num("getAttr KinetrailShape1.forceWorldSpace"), GetParam().forceWorldSpace);
    EXPECT_EQ(num("getAttr KinetrailShape1.adaptiveUpdate"), GetParam().adaptiveUpdate);
}

INSTANTIATE_TEST_SUITE_P(Trail, ManagerPresets,
                         ::testing::Values(Preset{"Fast (worldSpace)", 1, 1}, Preset{"Default (adaptive)", 0, 1},
                                           Preset{"Slow (always eval)", 0, 0}),
                         [](const auto& info) {
                             // Test names may not hold spaces or brackets, so the label is cut at
                             // its first space: "Fast (worldSpace)" becomes Fast. A new preset
                             // needs a first word of its own.
                             std::string name;
                             for (const char* c = info.param.button; *c && *c != ' '; ++c) name += *c;
                             return name;
                         });

TEST_F(TrailMelTest, ManagerButtonsShowHideAndDeleteTrails) {
    mel("polyCube -n a; polyCube -n b; select -r a b; ktCreateKinetrail; ktKinetrailGUI;");
    // The entry picked here stays current for the presses that follow, up to the deletion. The
    // same button hides and then shows the trail by switching the visibility of its shape.
    mel("hostUI -select tscl_animCurveList KinetrailShape1; hostUI -press \"Show/Hide Kinetrail\";");
    EXPECT_EQ(num("getAttr KinetrailShape1.v"), 0);
    mel("hostUI -press \"Show/Hide Kinetrail\";");
    EXPECT_EQ(num("getAttr KinetrailShape1.v"), 1);
    mel("hostUI -press \"Select Kinetrail\";");
    EXPECT_EQ(strings("ls -sl"), (std::vector<std::string>{"KinetrailShape1"}));
    mel("hostUI -press \"Delete Kinetrail\";");
    // Deleting takes the trail's parent transform along with the shape and refreshes the list,
    // which then holds the second trail alone.
    EXPECT_EQ(num("objExists transform1"), 0);
    EXPECT_EQ(strings("textScrollList -q -allItems tscl_animCurveList"), (std::vector<std::string>{"KinetrailShape2"}));
    // This button works from the scene selection, not from the list, so `a` is selected first. One
    // remaining trail plus the new one makes 2.
    mel("select -r a; hostUI -press \"Create Kinetrail for Selection\";");
    EXPECT_EQ(num("textScrollList -q -numberOfItems tscl_animCurveList"), 2);
}

TEST_F(TrailMelTest, DeleteAllAsksFirst) {
    mel("polyCube -n a; polyCube -n b; select -r a b; ktCreateKinetrail; ktKinetrailGUI;");
    // The answer has to be given before the press, because the dialog opens and closes while the
    // button's command runs. It serves that one dialog; the next press gets none.
    mel("hostUI -answer No; hostUI -press \"Delete ALL AnimCurves\";");
    EXPECT_EQ(strings("ls -type KinetrailShape").size(), 2u);
    // Without an answer the dialog gives its default button, "Yes".
    mel("hostUI -press \"Delete ALL AnimCurves\";");
    EXPECT_TRUE(strings("ls -type KinetrailShape").empty());
    // The sum is 2 only if both cubes survived, so just the trails were deleted.
    EXPECT_EQ(num("objExists a") + num("objExists b"), 2);
    EXPECT_EQ(num("textScrollList -q -numberOfItems tscl_animCurveList"), 0);
}

TEST_F(TrailMelTest, TheMarkingMenuHasItsItemsAtTheirPositions) {
    animatedBoxWithTrail();
    markingMenu();
    EXPECT_EQ(children("trailMenu"),
              (std::vector<std::string>{"KEYS", "OBJECT", "Stepped", "Linear", "Spline", "Break Tangents",
                                        "Unify Tangents", "Apply transform to AC", "Refresh", "menuItem10"}));
    // Indexed like the labels above: KEYS sits at north and OBJECT at south. The two empty entries
    // are "Apply transform to AC" and "Refresh", which have no radial position. The loop adds 1
    // because the item names count from 1.
    const std::vector<std::string> positions = {"N", "S", "NE", "E", "SE", "SW", "W", "", ""};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(str("menuItem -q -radialPosition trailMenu|menuItem" + std::to_string(i + 1)), positions[i]) << i;
    EXPECT_EQ(num("menuItem -q -divider trailMenu|menuItem10"), 1);
}

// A menu label with the in and out tangent types it must set. They differ for Stepped: a step
// describes how the curve leaves a key, so the in side becomes clamped.
struct TangentItem {
    const char* label;
    const char* in;
    const char* out;
};

class MarkingMenuTangents : public TrailMelTest, public ::testing::WithParamInterface<TangentItem> {};

TEST_P(MarkingMenuTangents, SetTheTangentsOfTheSelectedKeysOnly) {
    animatedBoxWithTrail();
    markingMenu();
    // Key 1 is read before the press as the reference for the final checks.
    const std::string untouchedIn = tangent("-itt", 1), untouchedOut = tangent("-ott", 1);
    // A key and two handles: only the key's index is below the number of key times.
    mel("select -r transform1.vtx[0] transform1.vtx[3] transform1.vtx[5];");
    // The output is compared whole below, so what the setup printed has to be dropped first.
    clearOutput();
    mel(std::string("hostUI -press \"") + GetParam().label + "\" -parent trailMenu;");
    EXPECT_EQ(output(), "0 1\n");
    // One press has to reach the three translate channels, not just the one whose curve comes
    // first.
    for (const char* plug : {"box.tx", "box.ty", "box.tz"}) {
        EXPECT_EQ(tangent("-itt", 0, plug), GetParam().in) << plug;
        EXPECT_EQ(tangent("-ott", 0, plug), GetParam().out) << plug;
    }
    // With two keys, components 3 and 5 are the handles of key 1. Had the script taken handles for
    // their keys, key 1 would have changed here.
    EXPECT_EQ(tangent("-itt", 1), untouchedIn);
    EXPECT_EQ(tangent("-ott", 1), untouchedOut);
}

INSTANTIATE_TEST_SUITE_P(Trail, MarkingMenuTangents,
                         ::testing::Values(TangentItem{"Stepped", "clamped", "step"},
                                           TangentItem{"Linear", "linear", "linear"},
                                           TangentItem{"Spline", "spline", "spline"}),
                         [](const auto& info) { return std::string(info.param.label); });

// A lock of 0 means the in and out tangents move independently, 1 that they turn together. Key 0
// is not selected and must keep its lock while key 1 is broken.
TEST_F(TrailMelTest, BreakAndUnifyLockTheSelectedKeysTangents) {
    animatedBoxWithTrail();
    markingMenu();
    mel("select -r transform1.vtx[1]; hostUI -press \"Break Tangents\" -parent trailMenu;");
    EXPECT_EQ(num("int $l[] = `keyTangent -q -index 1 -lock box.ty`; $l[0]"), 0);
    EXPECT_EQ(num("int $l[] = `keyTangent -q -index 0 -lock box.ty`; $l[0]"), 1);
    // Uses the selection made for the break, which the first press has to leave in place.
    mel("hostUI -press \"Unify Tangents\" -parent trailMenu;");
    EXPECT_EQ(num("int $l[] = `keyTangent -q -index 1 -lock box.ty`; $l[0]"), 1);
}

TEST_F(TrailMelTest, ApplyTransformBakesTheTrailsTransformIntoTheKeys) {
    animatedBoxWithTrail();
    markingMenu();
    // Moves the trail after the menu is built, so the item has to bake the transform as it stands
    // when pressed.
    mel("setAttr transform1.tz 5;");
    clearOutput();
    mel("hostUI -press \"Apply transform to AC\" -parent trailMenu;");
    EXPECT_NE(output().find("KinetrailShapeTransform KinetrailShape1.worldMatrix\n"), std::string::npos) << output();
    EXPECT_EQ(num("getAttr transform1.tz"), 0);
    // The second tz key was 1, and the offset of 5 makes it 6.
    EXPECT_NEAR(num("float $v[] = `keyframe -q -vc box.tz`; $v[1]"), 6, 1e-9);
    clearOutput();
    // Refresh runs the same command on showNumbers instead of worldMatrix, and the printed line
    // tells the two apart.
    mel("hostUI -press Refresh -parent trailMenu;");
    EXPECT_NE(output().find("KinetrailShapeTransform KinetrailShape1.showNumbers\n"), std::string::npos) << output();
}

TEST_F(TrailMelTest, KeysAndObjectSwitchWhatIsPicked) {
    animatedBoxWithTrail();
    markingMenu();
    // KEYS works on the selected trail: it turns on component selection and hilites the transform,
    // so that its keys can be picked.
    mel("select -r transform1; hostUI -press KEYS -parent trailMenu;");
    EXPECT_EQ(num("selectMode -q -component"), 1);
    MSelectionList hilite;
    // The hilite list is separate from the active selection, so `ls -sl` would not show it.
    MGlobal::getHiliteList(hilite);
    MStringArray names;
    hilite.getSelectionStrings(names);
    EXPECT_NE(std::find(names.begin(), names.end(), MString("transform1")), names.end());
    mel("hostUI -press OBJECT -parent trailMenu;");
    EXPECT_EQ(num("selectMode -q -object"), 1);
    // Going back to object mode selects the animated box, not the trail or its transform.
    EXPECT_EQ(strings("ls -sl"), (std::vector<std::string>{"box"}));
}

TEST_F(TrailMelTest, TheTemplateBuildsTheTrailsAttributeEditor) {
    animatedBoxWithTrail();
    mel("hostUI -attributeEditor KinetrailShape1;");
    // The template's controls are reached by their full layout path, so a layout added or removed
    // around them changes this string.
    const std::string frame = "AttributeEditor|AttrEdKinetrailShapeFormLayout|scrollLayout1|columnLayout1|frameLayout1";
    EXPECT_EQ(str("frameLayout -q -label " + frame), "Kinetrail parameters");
    EXPECT_EQ(num("frameLayout -q -collapse " + frame), 0);
    const std::vector<std::string> controls = children(frame + "|columnLayout2");
    ASSERT_GE(controls.size(), 5u);
    EXPECT_EQ(controls[0], "show Key Frames");
    EXPECT_EQ(controls[1], "Time Step");
    EXPECT_EQ(str("button -q -label ctrlAEKinetrailShapeNumbers"), "Refresh");
    // The command names the shape being shown, so it has to be rewritten whenever the editor moves
    // to another trail.
    EXPECT_EQ(str("button -q -command ctrlAEKinetrailShapeNumbers"), "KinetrailShapeTransform KinetrailShape1.showNumbers");
    mel("hostUI -press Refresh -window AttributeEditor;");
    // The remaining attributes, speedMax among them, come after the template's layout.
    const std::string extra = "AttrEdKinetrailShapeFormLayout|scrollLayout1|columnLayout1|frameLayout2";
    EXPECT_EQ(str("frameLayout -q -label " + extra), "Extra Attributes");
    // The name of the column inside the frame is looked up rather than assumed.
    const std::string column = str("string $c[] = `frameLayout -q -childArray " + extra + "`; $c[0]");
    const std::vector<std::string> extras = children(extra + "|" + column);
    EXPECT_NE(std::find(extras.begin(), extras.end(), "Speed Max"), extras.end());
    // Time Step is already laid out by the template, so it must not turn up a second time among
    // the extras.
    EXPECT_EQ(std::find(extras.begin(), extras.end(), "Time Step"), extras.end());
    // A second trail re-points the Refresh button.
    mel("polyCube -n other; select -r other; ktCreateKinetrail; hostUI -attributeEditor KinetrailShape2;");
    EXPECT_EQ(str("button -q -command ctrlAEKinetrailShapeNumbers"), "KinetrailShapeTransform KinetrailShape2.showNumbers");
}

TEST_F(TrailMelTest, TheAnimateMenuItemAttachesTrails) {
    // The second call must find the item and leave it alone; a single entry in the menu shows that
    // it did.
    mel("AEKinetrailMenu; AEKinetrailMenu;");
    const std::string menu = str("global string $gAnimationMenus[]; $gAnimationMenus[0]");
    EXPECT_EQ(children(menu), (std::vector<std::string>{"Attach Anim Curve"}));
    EXPECT_EQ(str("menuItem -q -annotation AEKinetrailMenuItem"),
              "Attach Anim Curve: select one or more animated objects");
    // Goes through the menu item's own command, which must attach a trail to the selection just as
    // ktCreateKinetrail does.
    mel("polyCube -n a; select -r a; hostUI -press \"Attach Anim Curve\";");
    EXPECT_EQ(strings("ls -type KinetrailShape").size(), 1u);
}

TEST(TrailMelFresh, CreateLoadsThePlugInAndTheTemplateScriptItNeeds) {
    // Runs in a new process because the fixture above has already loaded the plug-in and sourced
    // the template script. Here only ktKinetrail.mel is sourced, and ktCreateKinetrail has to do
    // the rest itself.
    const HostRun run = runHost({"-c", "source ktKinetrail.mel; polyCube -n a; ktCreateKinetrail;"
                                       "print(`pluginInfo -q -loaded ktTools` + \"\\n\");"});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    // The opening "//" is printed before the trail's name, and the final 1 is the loaded state of
    // the plug-in.
    EXPECT_EQ(run.out, "\n//\nKinetrailShape1\n1\n");
}

TEST(TrailMelHelp, APlugInThatCannotLoadGetsHelpOnWhereToPutIt) {
    // Failing the shape's registration makes the whole load fail though the plug-in file is there.
    // The path variable is set for this process so that the folders listed in the help are known.
    const HostRun run = runHost({"-c", "hostFault -register KinetrailShape -kind shape; source ktKinetrail.mel;"
                                       "polyCube -n a; ktCreateKinetrail;"},
                                {"MAYA_PLUG_IN_PATH=/first/folder"});
    // A failed load is handled by the script, so the host still ends normally.
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    // The failed load reports its own error between the opening "//" and the help.
    EXPECT_EQ(run.out.rfind("\n//\n// Error: ", 0), 0u) << run.out;
    // The help lists the folder from the variable first, then the module's own plug-in folder
    // under the build directory.
    const std::string help =
        "\n//\n// Help: Make sure the plugin is compiled for your version of Maya, \n"
        "// Maya 2013, and then copy it into one of these folders:\n//\n"
        "// /first/folder\n// " + binaryDir() + "/ktTools/plug-ins\n//\n"
        "// Warning: Copy the plugin: \"ktTools.so\"  into one of the folders in your MAYA_PLUG_IN_PATH (see above).\n";
    EXPECT_NE(run.out.find(help), std::string::npos) << run.out;
    // After the help the script must stop: no trail name may be printed.
    EXPECT_EQ(run.out.find("KinetrailShape1"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace kttest
