// hostUI: the hand on the headless widgets. -press runs a button's or menu item's command
// as a click would, -select picks a text scroll list row and runs its select command,
// -answer chooses what the next modal dialog returns, -list reads a layout's or menu's
// children, -attributeEditor builds a node's Attribute Editor.
#include "ui/commands/UiCommands.h"
#include "ui/widgets/AttributeEditor.h"
#include "ui/widgets/WidgetCommand.h"

#include <maya/MStringArray.h>

namespace kthost::ui {

namespace {

// Decides what -press can hit. A menu item counts unless it is a divider or opens a submenu,
// because neither of those has anything to run on a click.
bool pressable(const Widget& w) {
    return w.command == "button" || w.command == "checkBox" ||
           (w.role == Role::MenuItem && w.number("divider") == 0 && !w.isMenuParent());
}

std::string label(const Widget& w) { return w.has("label") ? w.text("label") : w.name; }

// "#1" in a check box's command stands for its new value.
std::string withValue(std::string script, bool value) {
    // The search resumes just after the digit written, so neighbouring marks are both found:
    // "#1#1" with true becomes "1#1" and then "11".
    for (std::size_t at = script.find("#1"); at != std::string::npos; at = script.find("#1", at + 1))
        script.replace(at, 2, value ? "1" : "0");
    return script;
}

class HostUiCommand : public BuiltinCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.addFlag("-p", "-press", MSyntax::kString);
        s.addFlag("-w", "-window", MSyntax::kString);
        s.addFlag("-pa", "-parent", MSyntax::kString);
        s.addFlag("-s", "-select", MSyntax::kString, MSyntax::kString);
        s.addFlag("-a", "-answer", MSyntax::kString);
        s.addFlag("-l", "-list", MSyntax::kString);
        s.addFlag("-ae", "-attributeEditor", MSyntax::kString);
        return s;
    }

  protected:
    // The first flag found in this fixed order decides the action and the others are ignored, so
    // -answer wins over -press in one call. -window and -parent only narrow the search made by
    // press.
    MStatus run(const MArgDatabase& args) override {
        WidgetTree& tree = WidgetTree::instance();
        if (args.isFlagSet("-a")) {
            tree.setAnswer(args.flagArgumentString("-a", 0).str());
            return MS::kSuccess;
        }
        if (args.isFlagSet("-l")) return list(args.flagArgumentString("-l", 0).str());
        if (args.isFlagSet("-s"))
            return select(args.flagArgumentString("-s", 0).str(), args.flagArgumentString("-s", 1).str());
        if (args.isFlagSet("-ae")) {
            std::string why;
            if (showAttributeEditor(args.flagArgumentString("-ae", 0).str(), why)) return MS::kSuccess;
            // An empty reason means the template's own error has already been shown, so the
            // command fails without a second message.
            return why.empty() ? MStatus(MS::kFailure) : error("hostUI: " + why);
        }
        if (args.isFlagSet("-p")) return press(args);
        return error("hostUI: name what to do (-press, -select, -answer, -list, -attributeEditor).");
    }

  private:
    // Children come back in tree order under the text that -press matches. A widget without
    // children gives an empty array, not an error.
    MStatus list(const std::string& name) {
        const Widget* w = WidgetTree::instance().find(name);
        if (!w) return widgetNotFound("hostUI", name);
        MStringArray out;
        for (const auto& c : w->children) out.append(MString(label(*c).c_str()));
        setResult(out);
        return MS::kSuccess;
    }

    MStatus select(const std::string& name, const std::string& item) {
        Widget* w = WidgetTree::instance().find(name);
        if (!w || w->command != "textScrollList") return widgetNotFound("hostUI", name);
        // The item count stands for "not found". With items a, b, b, asking for b stops at row 1,
        // the first match, while asking for c leaves row at 3 and ends in the error.
        std::size_t row = w->items.size();
        for (std::size_t i = 0; i < w->items.size() && row == w->items.size(); ++i)
            if (w->items[i] == item) row = i;
        if (row == w->items.size()) return error("hostUI: '" + item + "' is not an item of " + w->name + ".");
        // A click selects the row alone.
        w->selected = {row};
        // The selection is stored before the script runs, so a select command that queries the
        // list sees the new row.
        return runWidgetScript(w->text("selectCommand")) ? MStatus(MS::kSuccess) : MStatus(MS::kFailure);
    }

    // Finds exactly one control by label, name or full path and clicks it. Without -window or
    // -parent, all windows are searched.
    MStatus press(const MArgDatabase& args) {
        const std::string target = args.flagArgumentString("-p", 0).str();
        std::vector<const Widget*> scope;
        WidgetTree& tree = WidgetTree::instance();
        std::string within;
        if (args.isFlagSet("-w") || args.isFlagSet("-pa")) {
            const bool window = args.isFlagSet("-w");
            within = args.flagArgumentString(window ? "-w" : "-pa", 0).str();
            const Widget* root = tree.find(within);
            // -window insists on a window, while -parent accepts any widget. When both are given,
            // -window is used and -parent is ignored.
            if (!root || (window && root->role != Role::Window)) return widgetNotFound("hostUI", within);
            scope.push_back(root);
        } else {
            for (const auto& w : tree.windows()) scope.push_back(w.get());
        }
        // The search gathers all matches instead of stopping at the first, so that an ambiguous
        // target is refused with its count rather than pressing whichever comes first.
        std::vector<Widget*> found;
        for (const Widget* root : scope)
            walk(*root, [&](const Widget& w) {
                if (pressable(w) && (label(w) == target || w.name == target || w.fullPath() == target))
                    found.push_back(const_cast<Widget*>(&w));
                return true;
            });
        const std::string where = within.empty() ? "" : " in " + within;
        if (found.empty()) return error("hostUI: No button or menu item '" + target + "' found" + where + ".");
        if (found.size() > 1)
            return error("hostUI: '" + target + "' names " + std::to_string(found.size()) +
                         " controls" + where + "; pass -window or -parent to choose one.");
        Widget& w = *found.front();
        // The fallback of 1 makes a widget that never received -enable count as enabled.
        if (w.number("enable", 1) == 0) return error("hostUI: '" + target + "' is disabled.");
        return click(w) ? MStatus(MS::kSuccess) : MStatus(MS::kFailure);
    }

    static bool click(Widget& w) {
        // The fallback of -1 separates a menu item that never had -checkBox from one whose box is
        // off (0). Only the latter toggles.
        const bool toggles = w.command == "checkBox" || w.number("checkBox", -1) >= 0;
        if (!toggles) return runWidgetScript(w.text("command"));
        const char* flag = w.command == "checkBox" ? "value" : "checkBox";
        // The new value is the opposite of the stored one: a box at 0 becomes 1, so "#1" turns
        // into "1" and onCommand is chosen over offCommand.
        const bool value = w.number(flag) == 0;
        FlagArg a;
        a.kind = FlagArg::Int, a.number = value;
        // Stored before any script runs, so that a command querying the box reads the value after
        // the click.
        w.flags[flag] = {a};
        if (w.command != "checkBox") return runWidgetScript(withValue(w.text("command"), value));
        // The change command goes first. If it fails, the on or off command is not run and the
        // press reports failure.
        return runWidgetScript(withValue(w.text("changeCommand"), value)) &&
               runWidgetScript(withValue(w.text(value ? "onCommand" : "offCommand"), value));
    }
};

}  // namespace

void registerHostUiCommand() { addBuiltin<HostUiCommand>("hostUI"); }

}  // namespace kthost::ui
