// The widget model through MEL: automatic names and full paths, default parents, stored
// flags under -e / -q, text scroll lists, templates, dialogs, hostUI, and the package's
// errors for widgets that do not exist.
#include "WidgetTesting.h"

#include <algorithm>

namespace kttest {
namespace {

// The steps build on one another: each command without -parent lands under the parent left by the
// commands before it, so inserting or moving a line changes the names and paths expected further
// down.
TEST_F(WidgetTest, WidgetsGetAutomaticNamesAndFullPathsUnderTheDefaultParents) {
    EXPECT_EQ(str("window -menuBar true"), "window1");
    EXPECT_EQ(str("menu -label File"), "window1|menu1");
    EXPECT_EQ(str("menuItem -label Open"), "window1|menu1|menuItem1");
    // A submenu item becomes the default menu parent, so the next item goes beneath menuItem2
    // until setParent -menu climbs back to menu1.
    EXPECT_EQ(str("menuItem -label More -subMenu true"), "window1|menu1|menuItem2");
    EXPECT_EQ(str("menuItem -label Deep"), "window1|menu1|menuItem2|menuItem3");
    EXPECT_EQ(str("setParent -menu .."), "window1|menu1");
    // The layout goes into window1 although the last menu parent was menu1, because menus and
    // layouts have separate default parents.
    EXPECT_EQ(str("columnLayout"), "window1|columnLayout1");
    EXPECT_EQ(str("rowLayout -numberOfColumns 2"), "window1|columnLayout1|rowLayout1");
    EXPECT_EQ(str("button"), "window1|columnLayout1|rowLayout1|button1");
    EXPECT_EQ(str("setParent .."), "window1|columnLayout1");
    // A control does not become the default parent, so columnLayout1 is still current after the
    // text is made.
    EXPECT_EQ(str("text -label Named named"), "window1|columnLayout1|named");
    EXPECT_EQ(str("setParent -q"), "window1|columnLayout1");
    EXPECT_EQ(str("popupMenu"), "window1|columnLayout1|popupMenu1");
    // Numbering runs on per kind of widget across all menus. Three items exist already, so the
    // first one in the popup is menuItem4.
    EXPECT_EQ(str("menuItem -label Pop"), "window1|columnLayout1|popupMenu1|menuItem4");
    // A second window takes the default parent; names stay unique in the session.
    EXPECT_EQ(str("window"), "window2");
    EXPECT_EQ(str("columnLayout"), "window2|columnLayout2");
    // -parent puts the button in the first window even though window2 is current. The number 2
    // follows from button1, which sits elsewhere in the same window.
    EXPECT_EQ(str("button -parent window1|columnLayout1 -label Far"), "window1|columnLayout1|button2");
    // The array holds short names of direct children in creation order. button1 is missing because
    // it belongs to the row layout, and menu1 because it belongs to the window.
    EXPECT_EQ(strings("columnLayout -q -childArray window1|columnLayout1"),
              (std::vector<std::string>{"rowLayout1", "named", "popupMenu1", "button2"}));
    EXPECT_EQ(str("button -q -fullPathName button2"), "window1|columnLayout1|button2");
}

// One row of the table below: a widget is made, edited if asked, and queried, and the printed
// result is compared as text, so numbers, strings and arrays fit the same struct.
struct StoredFlag {
    const char* name;
    const char* make;   // creates the widget "w" (its window and layout exist)
    const char* edit;   // -e flags, or "" to check what creation stored
    const char* query;  // the -q flag
    const char* shown;  // what print shows of the query's result, lines joined by spaces
};

class StoredFlags : public WidgetTest, public ::testing::WithParamInterface<StoredFlag> {};

TEST_P(StoredFlags, QueryReturnsWhatCreateOrEditStored) {
    const StoredFlag& c = GetParam();
    // The final setParent makes col the current layout, so rows that create a control need no
    // -parent. The menu item rows name the menu men instead.
    mel("window win; columnLayout col; menu -label M -parent win men; setParent col;");
    mel(std::string(c.make) + ";");
    // An empty edit string has the terminator as its first character, so the step is skipped and
    // the query shows what creation stored.
    if (*c.edit) mel(std::string(c.edit) + ";");
    // print shows a value as it stands and an array one element a line.
    clearOutput();
    mel(std::string("print(`") + c.query + "`);");
    std::string shown = output();
    // Arrays print one element a line, so 400 and 300 come out as "400\n300\n". Replacing the line
    // breaks and trimming the end gives "400 300", the form used in the table.
    std::replace(shown.begin(), shown.end(), '\n', ' ');
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    EXPECT_EQ(shown, c.shown);
}

// Each row names its widget w. Flags that may be repeated add up, as two -attachForm flags are
// read back as "a top 5 a left 2". The last two rows check that the general layout and control
// commands reach widgets made by other commands.
const StoredFlag kStoredFlags[] = {
    {"WindowTitle", "window -title \"First\" w", "window -e -title \"Second\" w", "window -q -title w", "Second"},
    {"WindowSize", "window -widthHeight 400 300 w", "", "window -q -widthHeight w", "400 300"},
    {"WindowSizeable", "window -sizeable false w", "window -e -sizeable true w", "window -q -sizeable w", "1"},
    {"ButtonLabelDefaultsToName", "button w", "", "button -q -label w", "w"},
    {"ButtonLabel", "button -label Go w", "button -e -label Stop w", "button -q -label w", "Stop"},
    {"ButtonCommand", "button -command \"print 1\" w", "", "button -q -command w", "print 1"},
    {"EnableDefaultsOn", "button w", "", "button -q -enable w", "1"},
    {"EnableEdited", "button w", "button -e -enable false w", "button -q -enable w", "0"},
    {"CheckBoxValue", "checkBox -value true w", "", "checkBox -q -value w", "1"},
    {"TextFieldText", "textField -text abc w", "textField -e -text xyz w", "textField -q -text w", "xyz"},
    {"TextFieldGrpLabel", "textFieldGrp -label Name -text Bob w", "", "textFieldGrp -q -text w", "Bob"},
    {"FloatSliderValue", "floatSliderGrp -minValue 0 -maxValue 2 -value 0.5 w", "floatSliderGrp -e -value 1.5 w",
     "floatSliderGrp -q -value w", "1.5"},
    {"IntSliderMax", "intSliderGrp -maxValue 9 w", "", "intSliderGrp -q -maxValue w", "9"},
    {"FrameCollapse", "frameLayout -label F -collapse true w", "frameLayout -e -collapse false w",
     "frameLayout -q -collapse w", "0"},
    {"FormAttachments", "formLayout w", "formLayout -e -attachForm a top 5 -attachForm a left 2 w",
     "formLayout -q -attachForm w", "a top 5 a left 2"},
    {"RowColumnWidths", "rowColumnLayout -numberOfColumns 2 -columnWidth 1 200 -columnWidth 2 300 w", "",
     "rowColumnLayout -q -columnWidth w", "1 200 2 300"},
    {"MenuItemRadialPosition", "menuItem -parent men -label K -radialPosition N w", "",
     "menuItem -q -radialPosition w", "N"},
    {"MenuItemDivider", "menuItem -parent men -divider true w", "", "menuItem -q -divider w", "1"},
    {"SeparatorStyle", "separator -style \"in\" w", "", "separator -q -style w", "in"},
    {"LayoutEditsAnyLayout", "columnLayout w", "layout -e -visible false w", "columnLayout -q -visible w", "0"},
    {"ControlQueriesAnyControl", "button -width 30 w", "", "control -q -width w", "30"},
};

// The row's name becomes part of the test's name, so GoogleTest needs it to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Widgets, StoredFlags, ::testing::ValuesIn(kStoredFlags),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WidgetTest, TextScrollListRowsAndSelection) {
    mel("window; columnLayout; textScrollList -append a -append b -append c -allowMultiSelection true list;");
    EXPECT_EQ(strings("textScrollList -q -allItems list"), (std::vector<std::string>{"a", "b", "c"}));
    // Both ways of selecting add up in one edit. Indices count from 1, so index 3 is c, and the
    // selection becomes b and c.
    mel("textScrollList -e -selectItem b -selectIndexedItem 3 list;");
    EXPECT_EQ(strings("textScrollList -q -selectItem list"), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(num("textScrollList -q -numberOfSelectedItems list"), 2);
    // Removing a row keeps the selection on the rows that stay.
    mel("textScrollList -e -removeItem a list;");
    // Removing a moves c from row 3 to row 2, yet c is still selected: the selection belongs to
    // the item, not to its index.
    EXPECT_EQ(strings("textScrollList -q -selectItem list"), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(num("textScrollList -q -numberOfItems list"), 2);
    // In a combined edit the removal comes before the append, so d is left as the only row, and
    // nothing is selected.
    mel("textScrollList -e -removeAll -append d list;");
    EXPECT_EQ(strings("textScrollList -q -allItems list"), (std::vector<std::string>{"d"}));
    EXPECT_TRUE(strings("textScrollList -q -selectItem list").empty());
    melFailsWith("textScrollList -e -selectIndexedItem 5 list", "Index 5 is out of range");
}

TEST_F(WidgetTest, HostUiSelectRunsTheSelectCommandInTheGlobalScope) {
    // The select command declares $picked itself. Run in the global scope, this makes a variable
    // that the test can read afterwards from the top level.
    mel("window; columnLayout; textScrollList -append a -append b "
        "-selectCommand \"string $picked[] = `textScrollList -q -selectItem list`;\" list;");
    // Run from inside a procedure, the command still sees and sets globals only.
    mel("proc pick() { string $picked[] = {\"local\"}; hostUI -select list b; } pick();");
    // pick() has a local $picked holding "local". Reading b here shows that the command did not
    // write into the calling procedure's variable.
    EXPECT_EQ(strings("$picked"), (std::vector<std::string>{"b"}));
    melFailsWith("hostUI -select list z", "'z' is not an item of list");
}

TEST_F(WidgetTest, HostUiPressRunsButtonsMenuItemsAndCheckBoxes) {
    // Each control adds a different amount, so the total tells which ones ran. Three are labelled
    // Go: the menu item (10), the button in w1 (1) and the button in w2 (1000).
    mel("global int $hits; $hits = 0;"
        "window -menuBar true w1; menu -label Tools; menuItem -label Go -command \"$hits += 10\";"
        "columnLayout; button -label Go -command \"$hits += 1\" goButton;"
        "checkBox -label Flag -changeCommand \"$hits += 100\" -onCommand \"$hits += #1\" flag;"
        "window w2; columnLayout; button -label Go -command \"$hits += 1000\";");
    // An ambiguous label is an error and presses none of the three.
    melFailsWith("hostUI -press Go", "'Go' names 3 controls");
    // Each call singles out one control, by window, by widget name or by parent: 1000 + 1 + 10 =
    // 1011.
    mel("hostUI -press Go -window w2; hostUI -press goButton; hostUI -press Go -parent w1|menu1;");
    EXPECT_EQ(num("$hits"), 1011);
    // Pressing the check box turns it on and runs both commands. The change command adds 100, and
    // #1 is replaced by the new value 1, so 1011 becomes 1112.
    mel("hostUI -press Flag;");
    EXPECT_EQ(num("checkBox -q -value flag"), 1);
    EXPECT_EQ(num("$hits"), 1112);
    mel("button -e -enable false goButton;");
    melFailsWith("hostUI -press goButton", "'goButton' is disabled");
    melFailsWith("hostUI -press Nothing -window w1", "No button or menu item 'Nothing' found in w1");
    // The total is unchanged, so neither failed press ran a command.
    EXPECT_EQ(num("$hits"), 1112);
}

TEST_F(WidgetTest, HostUiListGivesLabelsOrNamesInOrder) {
    mel("window w; columnLayout c; text -label Hello; separator sep; button -label Press;"
        "popupMenu pm; menuItem -label A -radialPosition N; menuItem -divider true div;");
    // A child is listed by its label if it was given one, otherwise by its name, as with sep and
    // pm.
    EXPECT_EQ(children("c"), (std::vector<std::string>{"Hello", "sep", "Press", "pm"}));
    EXPECT_EQ(children("pm"), (std::vector<std::string>{"A", "div"}));
}

TEST_F(WidgetTest, DialogsAnswerWithTheChosenOrDefaultButton) {
    const std::string dialog = "confirmDialog -title T -message M -button Yes -button No -defaultButton Yes "
                               "-cancelButton No -dismissString Gone";
    // No answer has been set, so the dialog returns its default button at once and does not wait
    // for a user.
    EXPECT_EQ(str(dialog), "Yes");
    mel("hostUI -answer No;");
    EXPECT_EQ(str(dialog), "No");
    // The answer is used once.
    EXPECT_EQ(str(dialog), "Yes");
    // With buttons but neither a default nor an answer, the result is the dismiss string, which is
    // "dismiss" unless the script sets one. A dialog without buttons returns "Confirm" instead.
    EXPECT_EQ(str("confirmDialog -button A -button B"), "dismiss");
    EXPECT_EQ(str("confirmDialog -message \"no buttons\""), "Confirm");
    EXPECT_EQ(str("promptDialog -text Bob -button OK -defaultButton OK"), "OK");
    // The text typed in a prompt is queried after the dialog has closed, so the host has to keep
    // it beyond the command that showed it.
    EXPECT_EQ(str("promptDialog -q -text"), "Bob");
    melFailsWith("confirmDialog -button Yes -defaultButton Maybe", "'Maybe' is not one of the dialog's buttons");
}

TEST_F(WidgetTest, TemplatesGiveDefaultsToTheCommandsThatUseThem) {
    EXPECT_EQ(str("uiTemplate plain"), "plain");
    // The -defineTemplate line runs before any window or layout exists. It records defaults for
    // later buttons and needs no parent, unlike a real button.
    mel("button -defineTemplate plain -label Default -width 77;"
        "window; columnLayout; setUITemplate -pushTemplate plain; button b1;");
    EXPECT_EQ(str("button -q -label b1"), "Default");
    EXPECT_EQ(num("button -q -width b1"), 77);
    // A flag given on the command wins over the template's default for it.
    mel("button -label Given b2;");
    EXPECT_EQ(str("button -q -label b2"), "Given");
    // The pop returns the template in force afterwards. Only one was pushed, so that is NONE.
    EXPECT_EQ(str("setUITemplate -popTemplate"), "NONE");
    // b3 is made after the pop and falls back to its own name as label, while -useTemplate applies
    // the template to b4 alone.
    mel("button b3; button -useTemplate plain b4;");
    EXPECT_EQ(str("button -q -label b3"), "b3");
    EXPECT_EQ(str("button -q -label b4"), "Default");
    EXPECT_EQ(num("uiTemplate -exists attributeEditorTemplate"), 1);
    melFailsWith("uiTemplate plain", "uiTemplate: Object's name 'plain' is not unique.");
    melFailsWith("setUITemplate -pushTemplate nosuch", "setUITemplate: Object 'nosuch' not found.");
    // The failed push must not have changed the current template.
    EXPECT_EQ(str("setUITemplate -q"), "NONE");
}

TEST_F(WidgetTest, SetParentAboveTheTopLevelHasNoEffect) {
    mel("window w; columnLayout c;");
    EXPECT_EQ(str("setParent .."), "w");
    // Already at the window, the command returns an empty string without an error, and the query
    // after it shows that w is still the default parent.
    EXPECT_EQ(str("setParent .."), "");
    EXPECT_EQ(str("setParent -q"), "w");
    mel("setParent c;");
    // -topLevel goes from any depth straight to the window that holds the current layout.
    EXPECT_EQ(str("setParent -topLevel"), "w");
}

// A script that must fail, with the error text expected from it.
struct BadInput {
    const char* name;
    const char* mel;
    const char* error;
};

class BadWidgetInput : public WidgetTest, public ::testing::WithParamInterface<BadInput> {};

// Each fails with the package's text and leaves the window "w" with its layout and button.
TEST_P(BadWidgetInput, FailsWithTheErrorAndChangesNothing) {
    // Everything the later checks compare is set here: the title, the single button, and c as
    // default parent. A bad script may change none of them.
    mel("window -title Kept w; columnLayout c; button -label Keep b;");
    melFailsWith(GetParam().mel, GetParam().error);
    EXPECT_EQ(str("window -q -title w"), "Kept");
    EXPECT_EQ(children("c"), (std::vector<std::string>{"Keep"}));
    EXPECT_EQ(str("setParent -q"), "w|c");
}

// Where a script names several widgets, it must fail as a whole: "deleteUI b nosuch" has to leave
// b in place although b comes first. The row for a deleted control makes and deletes its own
// widget, so c ends up as it began.
const BadInput kBadInput[] = {
    {"QueryOfAMissingWindow", "window -q -title nosuch", "window: Object 'nosuch' not found."},
    {"EditOfAMissingControl", "button -e -label X nosuch", "button: Object 'nosuch' not found."},
    {"SetParentToAMissingLayout", "setParent nosuch", "setParent: Object 'nosuch' not found."},
    {"SetParentToAControl", "setParent b", "setParent: 'b' is not a layout or window."},
    {"DeleteOfADeletedControl", "button gone; deleteUI gone; deleteUI gone", "deleteUI: Object 'gone' not found."},
    {"DeleteWithOneMissingNameDeletesNone", "deleteUI b nosuch", "deleteUI: Object 'nosuch' not found."},
    {"DeleteWindowOfAControl", "deleteUI -window b", "deleteUI: Object 'b' not found."},
    {"WindowNameTaken", "window w", "window: Object's name 'w' is not unique."},
    {"ShowMissingWindow", "showWindow nosuch", "showWindow: Object 'nosuch' not found."},
    {"MenuItemWithoutMenu", "menuItem -label X", "Menu items must have a menu parent."},
    {"AttrControlOnAMissingPlug", "attrControlGrp -attribute nosuch.tx", "attrControlGrp: No object matches name: nosuch.tx"},
    {"LayoutCommandDoesNotCreate", "layout", "layout: use -edit or -query"},
};

INSTANTIATE_TEST_SUITE_P(Widgets, BadWidgetInput, ::testing::ValuesIn(kBadInput),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WidgetTest, ControlsNeedALayout) {
    mel("window bare;");
    melFailsWith("button", "Controls must have a layout");
    // A window by itself is not a layout, and the refused button must not stay behind as its
    // child.
    EXPECT_TRUE(children("bare").empty());
}

TEST_F(WidgetTest, DeletingAWindowDropsItsDefaultParents) {
    mel("window w; columnLayout; deleteUI -window w;");
    // The layout was the default parent and goes with its window. The query has to answer NONE,
    // not a path to a widget that is gone.
    EXPECT_EQ(str("setParent -q"), "NONE");
    EXPECT_EQ(num("window -exists w"), 0);
}

TEST_F(WidgetTest, ColorSliderReadsAndWritesItsPlug) {
    // A double3 attribute is a compound of three children, so all three are added before setAttr
    // writes the whole colour.
    mel("createNode transform -n node; addAttr -ln tint -at double3 node;"
        "addAttr -ln tintR -at double -p tint node; addAttr -ln tintG -at double -p tint node;"
        "addAttr -ln tintB -at double -p tint node; setAttr node.tint 0.1 0.2 0.3;"
        "global int $changed; $changed = 0;"
        "window; columnLayout; attrColorSliderGrp -attribute node.tint -changeCommand \"$changed = 1\" swatch;");
    // Element 1 of the array is green, set to 0.2 on the node. The comparison has a tolerance
    // because 0.2 has no exact binary form.
    EXPECT_NEAR(num("float $c[] = `attrColorSliderGrp -q -rgb swatch`; $c[1]"), 0.2, 1e-6);
    // Editing the colour writes through to the node's plug and also runs the change command, and
    // both effects are checked below.
    mel("attrColorSliderGrp -e -rgb 1 0.5 0 swatch;");
    EXPECT_NEAR(num("getAttr node.tintG"), 0.5, 1e-6);
    EXPECT_EQ(num("$changed"), 1);
    EXPECT_EQ(str("attrColorSliderGrp -q -attribute swatch"), "node.tint");
}

}  // namespace
}  // namespace kttest
