// The Attribute Editor: a node type's AE<type>Template run through editorTemplate into the
// window "AttributeEditor", custom controls, extra controls, and re-pointing at another
// node of the same type.
#include "WidgetTesting.h"

#include "TempFolder.h"

#include "ui/widgets/WidgetTree.h"

#include <cstdlib>

namespace kttest {
namespace {

using kthost::ui::Widget;
using kthost::ui::WidgetTree;

// The fixture loads a stock transform template and two test nodes. Each test opens nodes with
// hostUI -attributeEditor, then reads the outcome from shown() for the widgets and from
// $customCalls for the order of custom procedure calls.
class AttributeEditorTest : public WidgetTest {
  protected:
    void SetUp() override {
        // The base SetUp resets the widgets, so it has to run before this fixture adds its own
        // state. $customCalls is a MEL global and is cleared separately, or calls logged by an
        // earlier test would be counted again.
        WidgetTest::SetUp();
        mel("global string $customCalls[]; clear $customCalls;"
            "global proc customNew(string $plug) {"
            "  global string $customCalls[]; $customCalls[size($customCalls)] = (\"new \" + $plug);"
            "  button -label \"Custom\" customButton; }"
            "global proc customReplace(string $plug) {"
            "  global string $customCalls[]; $customCalls[size($customCalls)] = (\"replace \" + $plug); }"
            "global proc AEtransformTemplate(string $node) {"
            "  editorTemplate -beginScrollLayout;"
            "  editorTemplate -beginLayout \"Main\" -collapse 0;"
            "    editorTemplate -label \"Where\" -addControl \"translate\";"
            "    editorTemplate -addControl \"noSuchAttribute\";"
            "    editorTemplate -addSeparator;"
            "    editorTemplate -callCustom \"customNew\" \"customReplace\" \"tx\";"
            "  editorTemplate -endLayout;"
            "  editorTemplate -suppress \"hiddenExtra\";"
            "  editorTemplate -addExtraControls;"
            "  editorTemplate -endScrollLayout; }");
        // Both nodes get the same two added attributes. That is what lets the editor keep its
        // controls when it moves from first to second; a node without them forces a rebuild.
        mel("createNode transform -n first; addAttr -ln shownExtra first; addAttr -ln hiddenExtra first;"
            "createNode transform -n second; addAttr -ln shownExtra second; addAttr -ln hiddenExtra second;");
    }

    /// "frame:LABEL", "control:PLUG:LABEL", "button:LABEL" and "separator" for what the
    /// editor shows, in order.
    static std::vector<std::string> shown() {
        std::vector<std::string> out;
        // With no editor window the list stays empty, so a comparison fails with a readable
        // difference instead of dereferencing null.
        const Widget* editor = WidgetTree::instance().find("AttributeEditor");
        if (!editor) return out;
        // Only these four kinds of widget leave an entry. Scroll layouts and other containers are
        // passed over, so expected lists don't mention them.
        kthost::ui::walk(*editor, [&](const Widget& w) {
            if (w.command == "frameLayout") out.push_back("frame:" + w.text("label"));
            if (w.command == "attrControlGrp") out.push_back("control:" + w.text("attribute") + ":" + w.text("label"));
            if (w.command == "button") out.push_back("button:" + w.text("label"));
            if (w.command == "separator") out.push_back("separator");
            return true;
        });
        return out;
    }
};

TEST_F(AttributeEditorTest, TheTemplateBuildsItsControlsInOrder) {
    mel("hostUI -attributeEditor first;");
    const std::vector<std::string> controls = shown();
    // The attribute the node lacks is passed over; the custom procedure gets the plug.
    const std::vector<std::string> head = {"frame:Main", "control:first.translate:Where", "separator",
                                           "button:Custom", "frame:Extra Attributes"};
    // This must be an ASSERT: the next check advances begin() by head.size(), which would run past
    // the end of a shorter list. The extra 1 demands at least one control after the "Extra
    // Attributes" frame, so six entries or more.
    ASSERT_GE(controls.size(), head.size() + 1);
    // Only the first five entries are compared in order, because what follows depends on the
    // attributes a transform has.
    EXPECT_EQ(std::vector<std::string>(controls.begin(), controls.begin() + long(head.size())), head);
    // The template passes the short name "tx", and the procedure receives the node and long name,
    // first.translateX. A first build logs "new" and no "replace".
    EXPECT_EQ(strings("global string $customCalls[]; $customCalls"), (std::vector<std::string>{"new first.translateX"}));
    // Extra controls: the type's and the node's own attributes not shown yet, minus the
    // suppressed ones.
    auto has = [&](const std::string& entry) {
        return std::find(controls.begin(), controls.end(), entry) != controls.end();
    };
    EXPECT_TRUE(has("control:first.shownExtra:Shown Extra"));
    EXPECT_FALSE(has("control:first.hiddenExtra:Hidden Extra"));
    // rfind with position 0 is a starts-with test. The closing colon keeps children such as
    // translateX out of the count, so 1 means the template's own control was not repeated among
    // the extra controls.
    EXPECT_EQ(std::count_if(controls.begin(), controls.end(),
                            [](const std::string& c) { return c.rfind("control:first.translate:", 0) == 0; }),
              1);
    // Without a colon here, a translateX control would be counted whatever its label. None is
    // expected, since the custom procedure has already taken that plug.
    EXPECT_EQ(std::count_if(controls.begin(), controls.end(),
                            [](const std::string& c) { return c.rfind("control:first.translateX", 0) == 0; }),
              0);
}

TEST_F(AttributeEditorTest, AnotherNodeOfTheTypeRepointsTheControls) {
    mel("hostUI -attributeEditor first; hostUI -attributeEditor second;");
    const std::vector<std::string> controls = shown();
    // The two checks belong together: the new plug must be there and the old one gone, which rules
    // out a second set of controls beside the first.
    EXPECT_NE(std::find(controls.begin(), controls.end(), "control:second.translate:Where"), controls.end());
    EXPECT_EQ(std::find(controls.begin(), controls.end(), "control:first.translate:Where"), controls.end());
    // A "replace" as the second entry shows that the custom control was kept and handed the new
    // plug; a rebuild would have logged "new" twice.
    EXPECT_EQ(strings("global string $customCalls[]; $customCalls"),
              (std::vector<std::string>{"new first.translateX", "replace second.translateX"}));
}

TEST_F(AttributeEditorTest, ANodeWithOtherAttributesIsBuiltAfresh) {
    // third is a plain transform without shownExtra and hiddenExtra, so its attributes differ from
    // first's although the type is the same.
    mel("createNode transform -n third; hostUI -attributeEditor first; hostUI -attributeEditor third;");
    const std::vector<std::string> controls = shown();
    EXPECT_NE(std::find(controls.begin(), controls.end(), "control:third.translate:Where"), controls.end());
    EXPECT_EQ(std::find(controls.begin(), controls.end(), "control:third.shownExtra:Shown Extra"), controls.end());
    // The second "new" is the evidence of a rebuild, as re-pointing would have called
    // customReplace.
    EXPECT_EQ(strings("global string $customCalls[]; $customCalls"),
              (std::vector<std::string>{"new first.translateX", "new third.translateX"}));
}

TEST_F(AttributeEditorTest, ATypeWithoutATemplateChangesNothing) {
    mel("hostUI -attributeEditor first; spaceLocator -n loc;");
    // This snapshot of the editor on first is compared after the failed call, which must leave the
    // open editor as it was.
    const std::vector<std::string> before = shown();
    melFailsWith("hostUI -attributeEditor locShape", "hostUI: Cannot find procedure \"AElocatorTemplate\".");
    EXPECT_EQ(shown(), before);
    melFailsWith("hostUI -attributeEditor nosuch", "hostUI: No object matches name: nosuch");
    melFailsWith("editorTemplate -addControl tx", "only an Attribute Editor template can use it");
}

TEST_F(AttributeEditorTest, ATemplateOnTheScriptPathIsSourcedByName) {
    TempFolder folder;
    // The file is named after the procedure, which is how the editor finds it on the script path.
    folder.write("AElocatorTemplate.mel",
                 "global proc AElocatorTemplate(string $node) {"
                 "  editorTemplate -beginScrollLayout; editorTemplate -addControl \"localPosition\";"
                 "  editorTemplate -endScrollLayout; }");
    const char* before = std::getenv("MAYA_SCRIPT_PATH");
    // The value is copied before setenv, which may invalidate the pointer getenv returned. From
    // here on, before serves only to tell an unset variable from one that was set.
    const std::string saved = before ? before : "";
    ::setenv("MAYA_SCRIPT_PATH", folder.path().c_str(), 1);
    mel("spaceLocator -n loc; hostUI -attributeEditor locShape;");
    // The old path is put back once the editor has been built, because the environment is shared
    // by the whole test process. A variable that was unset is removed again, not left as an empty
    // string.
    before ? ::setenv("MAYA_SCRIPT_PATH", saved.c_str(), 1) : ::unsetenv("MAYA_SCRIPT_PATH");
    // Exactly one entry is expected, as this template does not ask for extra controls.
    EXPECT_EQ(shown(), (std::vector<std::string>{"control:locShape.localPosition:Local Position"}));
}

TEST_F(AttributeEditorTest, ATemplateThatFailsLeavesNoEditor) {
    // This redefines the fixture's template of the same name. It fails after opening its scroll
    // layout, so there is a partly built editor to clear away.
    mel("global proc AEtransformTemplate(string $node) {"
        "  editorTemplate -beginScrollLayout; error \"broken\"; }");
    melFailsWith("hostUI -attributeEditor first", "broken");
    EXPECT_EQ(num("window -exists AttributeEditor"), 0);
}

}  // namespace
}  // namespace kttest
