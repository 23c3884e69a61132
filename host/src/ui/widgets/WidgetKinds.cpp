// The table of widget kinds: each command's own flags as the package documents them, and the
// behaviour of the few that do more than store (list rows, menus emptied, bound plugs).
#include "ui/widgets/WidgetCommand.h"

#include <maya/MGlobal.h>
#include <maya/MDoubleArray.h>
#include <maya/MPlug.h>
#include <maya/MSelectionList.h>

#include <deque>

namespace kthost::ui {

namespace {

// Short names for the argument types, so that a flag's row in the tables below reads as its
// signature: {L, S} is an integer followed by a string. They sit in the unnamed namespace, which
// keeps such brief names out of other translation units.
constexpr auto S = MSyntax::kString;
constexpr auto L = MSyntax::kLong;
constexpr auto B = MSyntax::kBoolean;
constexpr auto D = MSyntax::kDouble;
// Unscoped enum values held as plain unsigned, so rows can combine them with | and store the
// result in FlagSpec::use without a cast.
constexpr unsigned Multi = FlagSpec::Multi, Action = FlagSpec::Action, QueryOnly = FlagSpec::QueryOnly;

// The column flags of the group controls (textFieldGrp, the slider groups, the attr groups).
std::vector<FlagSpec> groupFlags() {
    // The numbered variants take one value per column, while the Multi forms start with the column
    // they apply to and may be repeated. Setting two columns is therefore either -cw2 100 200 or
    // -cw 1 100 -cw 2 200, and the two are stored under different flag names. A row without a use
    // value keeps the Stored default.
    return {
        {"adj", "adjustableColumn", {L}},
        {"cw", "columnWidth", {L, L}, Multi},
        {"cw1", "columnWidth1", {L}},
        {"cw2", "columnWidth2", {L, L}},
        {"cw3", "columnWidth3", {L, L, L}},
        {"cw4", "columnWidth4", {L, L, L, L}},
        {"cal", "columnAlign", {L, S}, Multi},
        {"cl2", "columnAlign2", {S, S}},
        {"cl3", "columnAlign3", {S, S, S}},
        {"cat", "columnAttach", {L, S, L}, Multi},
        {"ct2", "columnAttach2", {S, S}},
        {"ct3", "columnAttach3", {S, S, S}},
        {"co2", "columnOffset2", {L, L}},
        {"co3", "columnOffset3", {L, L, L}},
    };
}

// The first list is taken by value, so the caller's vector is untouched and one shared list can
// serve several kinds. Nothing removes duplicates: a flag present in both lists would appear twice
// in the result, so the lists passed here have to be disjoint.
std::vector<FlagSpec> with(std::vector<FlagSpec> a, const std::vector<FlagSpec>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// --- textScrollList rows -------------------------------------------------------------

std::vector<std::size_t> indicesOf(const Widget& w, const std::string& item) {
    // Collects every row whose text equals the item exactly, as 0-based indices in ascending
    // order. Duplicate rows are allowed in a list, so callers choose between the first match and
    // all of them; an empty result means the text is not there.
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < w.items.size(); ++i)
        if (w.items[i] == item) out.push_back(i);
    return out;
}

MStatus listError(const Widget& w, const std::string& what) {
    // Returns the failure status after displaying the message, so a caller can report and leave in
    // a single return statement.
    MGlobal::displayError(MString(("textScrollList: " + what + " in '" + w.name + "'.").c_str()));
    return MS::kFailure;
}

// 1-based indices as MEL passes them; false after reporting one that is out of range.
bool rowIndex(const Widget& w, const FlagArg& a, std::size_t& index) {
    const double i = a.number;
    // The comparison is done in double, before any conversion to an unsigned index, so zero and
    // negative numbers are rejected instead of wrapping to a huge value. With an empty list the
    // upper bound is 0 and every index fails.
    if (i < 1 || i > double(w.items.size())) {
        listError(w, "Index " + std::to_string(long(i)) + " is out of range");
        return false;
    }
    // From here on rows are 0-based: MEL's 1 becomes 0, and in a list of three rows 3 becomes 2.
    // The output is written only on success, so callers must not read it after a false return.
    index = std::size_t(i) - 1;
    return true;
}

// Removes a row and renumbers the selection with it, because the selection holds row indices and
// not texts. With rows a, b, c, d and selection {1, 3}, removing index 1 drops b from the
// selection and moves 3 to 2, so d stays selected. The index must already have been checked
// against the list.
void removeRow(Widget& w, std::size_t index) {
    w.items.erase(w.items.begin() + long(index));
    // Built as a second set because the elements of a std::set cannot be changed in place.
    std::set<std::size_t> shifted;
    for (std::size_t s : w.selected)
        if (s != index) shifted.insert(s > index ? s - 1 : s);
    w.selected = shifted;
}

// Carries out one action flag of the list, identified by its long name. Each branch keeps the rule
// that every index in the selection refers to an existing row. Arguments are processed in order
// and the first bad one ends the call, leaving the effect of those before it in place. A flag that
// matches no branch, such as a plain stored one, succeeds without touching the rows.
MStatus applyList(Widget& w, const std::string& flag, const FlagArgs& args) {
    const bool multi = w.number("allowMultiSelection") != 0;
    // Without multiple selection each new pick replaces the previous one, so when several rows are
    // given in one call the last one is left selected. With it, picks accumulate, and picking a
    // selected row again changes nothing because the selection is a set.
    auto select = [&](std::size_t i) {
        if (!multi) w.selected.clear();
        w.selected.insert(i);
    };
    if (flag == "removeAll") {
        // Rows and selection are cleared together; indices left behind would point past the end of
        // the list.
        w.items.clear(), w.selected.clear();
    } else if (flag == "append") {
        // New rows go at the end, so existing indices keep their meaning and the selection needs
        // no adjustment.
        for (const FlagArg& a : args) w.items.push_back(a.text);
    } else if (flag == "appendPosition") {
        const double at = args[0].number;
        // One more than the row count is accepted here, unlike in rowIndex, because inserting
        // after the last row is valid. A list of three rows takes positions 1 to 4, and an empty
        // list takes only 1.
        if (at < 1 || at > double(w.items.size() + 1)) return listError(w, "Position " + std::to_string(long(at)) + " is out of range");
        w.items.insert(w.items.begin() + long(at - 1), args[1].text);
        std::set<std::size_t> shifted;
        // Rows at or after the insertion point move down by one. Inserting at position 2 with
        // selection {0, 2} leaves 0 alone and turns 2 into 3, so the same texts remain selected
        // and the new row is not.
        for (std::size_t s : w.selected) shifted.insert(s >= std::size_t(at - 1) ? s + 1 : s);
        w.selected = shifted;
    } else if (flag == "removeItem") {
        for (const FlagArg& a : args) {
            // Looked up again for each argument, since the removal before it may have shifted the
            // rows. Only the first match is removed, so naming a text twice takes out two of its
            // duplicates.
            const auto found = indicesOf(w, a.text);
            if (found.empty()) return listError(w, "Item '" + a.text + "' not found");
            removeRow(w, found.front());
        }
    } else if (flag == "removeIndexedItem") {
        for (const FlagArg& a : args) {
            std::size_t i;
            // Each index is checked and applied against the list as the previous removal left it.
            // With rows a, b, c, d, the indices 2 and 3 remove b and then d, because c has moved
            // up to position 2.
            if (!rowIndex(w, a, i)) return MS::kFailure;
            removeRow(w, i);
        }
    } else if (flag == "selectItem") {
        for (const FlagArg& a : args) {
            const auto found = indicesOf(w, a.text);
            if (found.empty()) return listError(w, "Item '" + a.text + "' not found");
            // Only the first of several equal rows is selected; a later duplicate can be reached
            // by index through selectIndexedItem.
            select(found.front());
        }
    } else if (flag == "selectIndexedItem") {
        for (const FlagArg& a : args) {
            std::size_t i;
            if (!rowIndex(w, a, i)) return MS::kFailure;
            select(i);
        }
    } else if (flag == "deselectAll") {
        w.selected.clear();
    } else if (flag == "deselectItem") {
        // Clears every row with that text, not just the first, and a text that is not in the list
        // is passed over without an error, unlike in selectItem.
        for (const FlagArg& a : args)
            for (std::size_t i : indicesOf(w, a.text)) w.selected.erase(i);
    } else if (flag == "deselectIndexedItem") {
        for (const FlagArg& a : args) {
            std::size_t i;
            if (!rowIndex(w, a, i)) return MS::kFailure;
            // Erasing an index that is not in the set does nothing, so deselecting an unselected
            // row succeeds as long as the row exists.
            w.selected.erase(i);
        }
    }
    return MS::kSuccess;
}

// Answers from the live rows and selection, which are not kept among the stored flags. selectItem
// and selectIndexedItem appear both here and in applyList: as actions they change the selection,
// as queries they report it.
bool queryList(const Widget& w, const std::string& flag, CommandResult& r) {
    if (flag == "allItems") {
        r.kind = CommandResult::Kind::StringArray, r.strings = w.items;
    } else if (flag == "numberOfItems") {
        r.kind = CommandResult::Kind::Int, r.numbers = {double(w.items.size())};
    } else if (flag == "numberOfSelectedItems") {
        r.kind = CommandResult::Kind::Int, r.numbers = {double(w.selected.size())};
    } else if (flag == "selectItem") {
        r.kind = CommandResult::Kind::StringArray;
        // The set iterates in ascending order, so results come in list order whatever order the
        // rows were picked in. The lookup relies on applyList and removeRow keeping every selected
        // index within the list.
        for (std::size_t i : w.selected) r.strings.push_back(w.items[i]);
    } else if (flag == "selectIndexedItem") {
        r.kind = CommandResult::Kind::IntArray;
        // Converted back to the 1-based numbering that rowIndex accepts, so a queried index can be
        // passed straight back to an edit.
        for (std::size_t i : w.selected) r.numbers.push_back(double(i + 1));
    } else {
        return false;
    }
    return true;
}

// --- menus ---------------------------------------------------------------------------

MStatus applyMenu(Widget& w, const std::string& flag, const FlagArgs&) {
    // Removes the last child until none is left. The loop tests the menu's own child list each
    // time, so it depends on the tree taking the removed widget out of that list.
    if (flag == "deleteAllItems")
        while (!w.children.empty()) WidgetTree::instance().remove(w.children.back().get());
    return MS::kSuccess;
}

// --- controls bound to plugs ---------------------------------------------------------

MStatus checkAttribute(const std::string& command, const std::map<std::string, FlagArgs>& given) {
    // A missing flag passes, so an edit that does not mention the attribute is not held up by this
    // check.
    auto it = given.find("attribute");
    if (it == given.end() || it->second.empty()) return MS::kSuccess;
    const std::string plugName = it->second.front().text;
    MSelectionList list;
    MPlug plug;
    // The name has to resolve to a plug: add fails when nothing matches, and getPlug fails when
    // the match is, for example, a node without an attribute. Both cases give the same message.
    if (!list.add(MString(plugName.c_str())) || !list.getPlug(0, plug)) {
        MGlobal::displayError(MString((command + ": No object matches name: " + plugName).c_str()));
        return MS::kFailure;
    }
    return MS::kSuccess;
}

// Builds a control kind that shares the group column flags and verifies its plug before a create
// or edit lands. The apply and query hooks are left empty for the caller to fill in when needed.
WidgetKind attributeKind(const std::string& command, std::vector<FlagSpec> flags) {
    WidgetKind k{command, Role::Control, with(std::move(flags), groupFlags()), {}, {}, {}};
    // The command name is captured by value, because the function object lives on in the kind
    // after this parameter is gone.
    k.check = [command](const std::map<std::string, FlagArgs>& given) { return checkAttribute(command, given); };
    return k;
}

// The colour group reads and writes its plug's three values through -rgb.
MStatus applyColor(Widget& w, const std::string& flag, const FlagArgs& args) {
    // With no attribute bound, the colour simply remains a stored flag and queryColor leaves the
    // query to the stored value.
    if (flag != "rgbValue" || w.text("attribute").empty()) return MS::kSuccess;
    MString cmd("setAttr ");
    cmd += MString(w.text("attribute").c_str());
    for (const FlagArg& a : args) {
        MString v;
        v.set(a.number, 10);
        cmd += " " + v;
    }
    // Once a plug is bound it is the only holder of the colour, so the stored copy is dropped to
    // keep it from going stale when the plug changes elsewhere.
    w.flags.erase("rgbValue");
    // The plug is set before the change command runs, so the script sees the new colour; if
    // setAttr fails, the script is not run.
    if (!MGlobal::executeCommand(cmd)) return MS::kFailure;
    return runWidgetScript(w.text("changeCommand")) ? MStatus(MS::kSuccess) : MStatus(MS::kFailure);
}

bool queryColor(const Widget& w, const std::string& flag, CommandResult& r) {
    // Returning false hands the query back, so an unbound group can still answer from its stored
    // flag.
    if (flag != "rgbValue" || w.text("attribute").empty()) return false;
    MDoubleArray values;
    MGlobal::executeCommand(MString(("getAttr " + w.text("attribute")).c_str()), values);
    r.kind = CommandResult::Kind::FloatArray;
    for (unsigned i = 0; i < values.length(); ++i) r.numbers.push_back(values[i]);
    return true;
}

// Built on first use and kept for the life of the program, as addWidgetCommand needs its kinds to
// outlive the command table. A deque does not move existing elements when more are pushed to the
// back, so references to earlier kinds stay valid, which a growing vector would not guarantee.
std::deque<WidgetKind>& kinds() {
    static std::deque<WidgetKind> k;
    return k;
}

void addKinds() {
    // A columnLayout has a single column, so these flags take no column number and are not Multi,
    // unlike the flags of the same names in groupFlags.
    const std::vector<FlagSpec> layoutColumns = {
        {"adj", "adjustableColumn", {B}},
        {"cat", "columnAttach", {S, L}},
        {"cw", "columnWidth", {L}},
        {"cal", "columnAlign", {S}},
        {"co", "columnOffset", {S, L}},
        {"rs", "rowSpacing", {L}},
    };
    auto& k = kinds();
    // Entries are filled by position: command, role, flags, then the apply, query and check hooks.
    // Three empty braces mean a kind that only stores its flags, and creates keeps its default of
    // true.
    k.push_back({"window", Role::Window,
                 {{"t", "title", {S}},
                  {"wh", "widthHeight", {L, L}},
                  {"w", "width", {L}},
                  {"h", "height", {L}},
                  {"s", "sizeable", {B}},
                  {"mb", "menuBar", {B}},
                  {"mbv", "menuBarVisible", {B}},
                  {"rtf", "resizeToFitChildren", {B}},
                  {"tlc", "topLeftCorner", {L, L}},
                  {"le", "leftEdge", {L}},
                  {"te", "topEdge", {L}},
                  {"mnb", "minimizeButton", {B}},
                  {"mxb", "maximizeButton", {B}},
                  {"ret", "retain", {}},
                  {"in", "iconName", {S}},
                  {"vis", "visible", {B}},
                  {"dtg", "docTag", {S}}},
                 {}, {}, {}});
    k.push_back({"columnLayout", Role::Layout, layoutColumns, {}, {}, {}});
    k.push_back({"rowLayout", Role::Layout,
                 with({{"nc", "numberOfColumns", {L}},
                       {"cw5", "columnWidth5", {L, L, L, L, L}},
                       {"cw6", "columnWidth6", {L, L, L, L, L, L}},
                       {"cl4", "columnAlign4", {S, S, S, S}},
                       {"ct4", "columnAttach4", {S, S, S, S}},
                       {"co4", "columnOffset4", {L, L, L, L}},
                       {"rat", "rowAttach", {L, S, L}, Multi}},
                      groupFlags()),
                 {}, {}, {}});
    k.push_back({"rowColumnLayout", Role::Layout,
                 {{"nc", "numberOfColumns", {L}},
                  {"nr", "numberOfRows", {L}},
                  {"cw", "columnWidth", {L, L}, Multi},
                  {"cal", "columnAlign", {L, S}, Multi},
                  {"cat", "columnAttach", {L, S, L}, Multi},
                  {"cs", "columnSpacing", {L, L}, Multi},
                  {"co", "columnOffset", {L, S, L}, Multi},
                  {"rh", "rowHeight", {L, L}, Multi},
                  {"rs", "rowSpacing", {L, L}, Multi},
                  {"adj", "adjustableColumn", {L}}},
                 {}, {}, {}});
    k.push_back({"scrollLayout", Role::Layout,
                 {{"hst", "horizontalScrollBarThickness", {L}},
                  {"vst", "verticalScrollBarThickness", {L}},
                  {"cr", "childResizable", {B}},
                  {"mcw", "minChildWidth", {L}}},
                 {}, {}, {}});
    k.push_back({"frameLayout", Role::Layout,
                 {{"l", "label", {S}},
                  {"cll", "collapsable", {B}},
                  {"cl", "collapse", {B}},
                  {"bs", "borderStyle", {S}},
                  {"bv", "borderVisible", {B}},
                  {"lv", "labelVisible", {B}},
                  {"li", "labelIndent", {L}},
                  {"mw", "marginWidth", {L}},
                  {"mh", "marginHeight", {L}},
                  {"cc", "collapseCommand", {S}},
                  {"ec", "expandCommand", {S}}},
                 {}, {}, {}});
    k.push_back({"formLayout", Role::Layout,
                 {{"nd", "numberOfDivisions", {L}},
                  {"af", "attachForm", {S, S, L}, Multi},
                  {"ac", "attachControl", {S, S, L, S}, Multi},
                  {"ap", "attachPosition", {S, S, L, L}, Multi},
                  {"an", "attachNone", {S, S}, Multi},
                  {"aoc", "attachOppositeControl", {S, S, L, S}, Multi},
                  {"aof", "attachOppositeForm", {S, S, L}, Multi}},
                 {}, {}, {}});
    k.push_back({"menuBarLayout", Role::Layout, {}, {}, {}, {}});
    k.push_back({"separator", Role::Control, {{"st", "style", {S}}, {"hr", "horizontal", {B}}}, {}, {}, {}});
    k.push_back({"text", Role::Control,
                 {{"l", "label", {S}}, {"al", "align", {S}}, {"fn", "font", {S}}, {"ww", "wordWrap", {B}}},
                 {}, {}, {}});
    k.push_back({"button", Role::Control,
                 {{"l", "label", {S}}, {"c", "command", {S}}, {"al", "align", {S}}, {"rs", "recomputeSize", {B}},
                  {"aop", "actOnPress", {B}}},
                 {}, {}, {}});
    k.push_back({"checkBox", Role::Control,
                 {{"l", "label", {S}}, {"v", "value", {B}}, {"cc", "changeCommand", {S}},
                  {"onc", "onCommand", {S}}, {"ofc", "offCommand", {S}}, {"al", "align", {S}}},
                 {}, {}, {}});
    k.push_back({"textField", Role::Control,
                 {{"tx", "text", {S}}, {"cc", "changeCommand", {S}}, {"ec", "enterCommand", {S}},
                  {"ed", "editable", {B}}, {"pht", "placeholderText", {S}},
                  {"aie", "alwaysInvokeEnterCommandOnReturn", {B}}},
                 {}, {}, {}});
    k.push_back({"textFieldGrp", Role::Control,
                 with({{"l", "label", {S}}, {"tx", "text", {S}}, {"cc", "changeCommand", {S}},
                       {"fcc", "forceChangeCommand", {}}, {"ed", "editable", {B}}},
                      groupFlags()),
                 {}, {}, {}});
    for (const char* slider : {"floatSliderGrp", "intSliderGrp"}) {
        // The two sliders differ only in the type of their range, value and step arguments;
        // precision is an integer for both.
        const auto N = std::string(slider) == "floatSliderGrp" ? D : L;
        k.push_back({slider, Role::Control,
                     with({{"l", "label", {S}}, {"f", "field", {B}}, {"min", "minValue", {N}},
                           {"max", "maxValue", {N}}, {"fmn", "fieldMinValue", {N}}, {"fmx", "fieldMaxValue", {N}},
                           {"v", "value", {N}}, {"s", "step", {N}}, {"pre", "precision", {L}},
                           {"cc", "changeCommand", {S}}, {"dc", "dragCommand", {S}}, {"el", "extraLabel", {S}}},
                          groupFlags()),
                     {}, {}, {}});
    }
    // Rows are changed through Action flags and read through queryList, while the script and
    // display flags are merely stored. The long names here must match the strings compared in
    // applyList and queryList, or the flag would parse and then do nothing.
    k.push_back({"textScrollList", Role::Control,
                 {{"ra", "removeAll", {}, Action},
                  {"a", "append", {S}, Multi | Action},
                  {"ap", "appendPosition", {L, S}, Action},
                  {"ri", "removeItem", {S}, Multi | Action},
                  {"rii", "removeIndexedItem", {L}, Multi | Action},
                  {"da", "deselectAll", {}, Action},
                  {"di", "deselectItem", {S}, Multi | Action},
                  {"dii", "deselectIndexedItem", {L}, Multi | Action},
                  {"ams", "allowMultiSelection", {B}},
                  {"si", "selectItem", {S}, Multi | Action},
                  {"sii", "selectIndexedItem", {L}, Multi | Action},
                  {"sc", "selectCommand", {S}},
                  {"dcc", "doubleClickCommand", {S}},
                  {"dkc", "deleteKeyCommand", {S}},
                  {"nr", "numberOfRows", {L}},
                  {"shi", "showIndexedItem", {L}},
                  {"ai", "allItems", {}, QueryOnly},
                  {"ni", "numberOfItems", {}, QueryOnly},
                  {"nsi", "numberOfSelectedItems", {}, QueryOnly}},
                 applyList, queryList, {}});
    // Shared by menu and popupMenu, which both empty themselves through applyMenu; popupMenu adds
    // its mouse button and modifier flags.
    const std::vector<FlagSpec> menuFlags = {
        {"l", "label", {S}},
        {"en", "enable", {B}},
        {"to", "tearOff", {B}},
        {"pmc", "postMenuCommand", {S}},
        {"pmo", "postMenuCommandOnce", {B}},
        {"aob", "allowOptionBoxes", {B}},
        {"dai", "deleteAllItems", {}, Action},
        {"ia", "itemArray", {}, QueryOnly},
        {"ni", "numberOfItems", {}, QueryOnly},
        {"mn", "mnemonic", {S}},
        {"hm", "helpMenu", {B}},
        {"vis", "visible", {B}},
    };
    k.push_back({"menu", Role::Menu, menuFlags, applyMenu, {}, {}});
    k.push_back({"popupMenu", Role::PopupMenu,
                 with(menuFlags, {{"b", "button", {L}},
                                  {"mm", "markingMenu", {B}},
                                  {"ctl", "ctrlModifier", {B}},
                                  {"alt", "altModifier", {B}},
                                  {"sh", "shiftModifier", {B}}}),
                 applyMenu, {}, {}});
    k.push_back({"menuItem", Role::MenuItem,
                 {{"l", "label", {S}},
                  {"c", "command", {S}},
                  {"rp", "radialPosition", {S}},
                  {"d", "divider", {B}},
                  {"dl", "dividerLabel", {S}},
                  {"sm", "subMenu", {B}},
                  {"cb", "checkBox", {B}},
                  {"rb", "radioButton", {B}},
                  {"ob", "optionBox", {B}},
                  {"en", "enable", {B}},
                  {"ann", "annotation", {S}},
                  {"i", "image", {S}},
                  {"ecr", "enableCommandRepeat", {B}},
                  {"itl", "italicized", {B}},
                  {"bld", "boldFont", {B}},
                  {"ia", "insertAfter", {S}},
                  {"to", "tearOff", {B}},
                  {"pmc", "postMenuCommand", {S}},
                  {"aob", "allowOptionBoxes", {B}},
                  {"mn", "mnemonic", {S}}},
                 {}, {}, {}});
    k.push_back(attributeKind("attrControlGrp",
                              {{"a", "attribute", {S}}, {"l", "label", {S}}, {"cc", "changeCommand", {S}},
                               {"hmb", "hideMapButton", {B}}, {"po", "preventOverride", {B}}}));
    k.push_back(attributeKind("attrFieldSliderGrp",
                              {{"at", "attribute", {S}}, {"l", "label", {S}}, {"cc", "changeCommand", {S}},
                               {"min", "minValue", {D}}, {"max", "maxValue", {D}},
                               {"smn", "sliderMinValue", {D}}, {"smx", "sliderMaxValue", {D}},
                               {"fmn", "fieldMinValue", {D}}, {"fmx", "fieldMaxValue", {D}},
                               {"pre", "precision", {L}}, {"s", "step", {D}}, {"hmb", "hideMapButton", {B}}}));
    // Held in a local first because attributeKind sets only the plug check; the colour hooks are
    // added before the kind is moved into the table.
    WidgetKind color = attributeKind("attrColorSliderGrp",
                                     {{"at", "attribute", {S}}, {"l", "label", {S}}, {"cc", "changeCommand", {S}},
                                      {"rgb", "rgbValue", {D, D, D}}, {"sb", "showButton", {B}},
                                      {"hmb", "hideMapButton", {B}}});
    color.apply = applyColor;
    color.query = queryColor;
    k.push_back(std::move(color));
    // layout and control edit or query any layout or control by name.
    k.push_back({"layout", Role::Layout, {}, {}, {}, {}, false});
    // The trailing false sets creates, so this command makes no widget of its own.
    k.push_back({"control", Role::Control, {}, {}, {}, {}, false});
}

}  // namespace

// The table is filled on the first call only, so a repeated call does not append a second copy of
// every kind, though it does pass each one to addWidgetCommand again. The loop binds by reference,
// so what is handed over is the long-lived table entry and not a temporary copy.
void registerWidgetCommands() {
    if (kinds().empty()) addKinds();
    for (const WidgetKind& kind : kinds()) addWidgetCommand(kind);
}

}  // namespace kthost::ui
