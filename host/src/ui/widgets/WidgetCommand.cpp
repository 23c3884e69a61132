/*
 * Turns each WidgetKind description into a MEL command that creates, edits and queries headless
 * widgets. Both the syntax and the command take their flags from one merged list, so parser and
 * command agree on them. A call gathers its flags into a map, which then feeds a template
 * definition, an edit or a new widget, while queries read what the widget has stored. Widgets live
 * in the shared WidgetTree, whose default parents and current template decide where a new widget
 * goes and how it starts. The kind's check, apply and query hooks add behaviour that stored values
 * cannot give.
 */
#include "ui/widgets/WidgetCommand.h"

#include "command/ArgConvert.h"
#include "command/MelBinding.h"
#include "ui/commands/UiCommands.h"

#include <maya/MStringArray.h>

namespace kthost::ui {

// Returns failure so that a command can report the error and leave in one statement.
MStatus widgetNotFound(const std::string& command, const std::string& name) {
    MGlobal::displayError(MString((command + ": Object '" + name + "' not found.").c_str()));
    return MS::kFailure;
}

// An empty script counts as success, so clicking a widget that has no command does not fail.
bool runWidgetScript(const std::string& script) {
    if (script.empty()) return true;
    return MelBinding::instance().execute(script).ok;
}

// Shapes stored flag values into a MEL result: no arguments leave the result as constructed, one
// gives a plain value and several give an array. Three colour components become a float array,
// while 1, "left", 0 becomes three strings.
CommandResult flagResult(const FlagArgs& args) {
    CommandResult r;
    if (args.empty()) return r;
    const bool strings = args.front().isString();
    const bool ints = args.front().kind == FlagArg::Int;
    if (args.size() == 1) {
        if (strings) r.kind = CommandResult::Kind::String, r.strings = {args[0].text};
        else r.kind = ints ? CommandResult::Kind::Int : CommandResult::Kind::Float, r.numbers = {args[0].number};
        return r;
    }
    // Mixed arguments (-columnAttach 1 "left" 0) come back as strings, as MEL prints them.
    bool mixed = false;
    // Only strings beside numbers count as mixed. Among numbers, the first argument's kind decides
    // whether the array is int or float.
    for (const FlagArg& a : args) mixed = mixed || a.isString() != strings;
    if (strings || mixed) {
        r.kind = CommandResult::Kind::StringArray;
        for (const FlagArg& a : args) {
            MString s;
            if (!a.isString()) s.set(a.number, 10);
            r.strings.push_back(a.isString() ? a.text : std::string(s.str()));
        }
        return r;
    }
    r.kind = ints ? CommandResult::Kind::IntArray : CommandResult::Kind::FloatArray;
    for (const FlagArg& a : args) r.numbers.push_back(a.number);
    return r;
}

namespace {

using Given = std::map<std::string, FlagArgs>;

// A row holds the short name, the long name, the argument types and the use. Action flags are
// carried out but not stored on the widget, and QueryOnly flags are skipped when a call's values
// are collected.
const FlagSpec kCommon[] = {
    {"ex", "exists", {}, FlagSpec::Action},
    {"p", "parent", {MSyntax::kString}},
    {"dt", "defineTemplate", {MSyntax::kString}, FlagSpec::Action},
    {"ut", "useTemplate", {MSyntax::kString}, FlagSpec::Action},
    {"fpn", "fullPathName", {}, FlagSpec::QueryOnly},
};

// Flags every layout and control keeps (windows take the size and visibility ones).
const FlagSpec kControl[] = {
    {"w", "width", {MSyntax::kLong}},
    {"h", "height", {MSyntax::kLong}},
    {"vis", "visible", {MSyntax::kBoolean}},
    {"en", "enable", {MSyntax::kBoolean}},
    {"ann", "annotation", {MSyntax::kString}},
    {"bgc", "backgroundColor", {MSyntax::kDouble, MSyntax::kDouble, MSyntax::kDouble}},
    {"m", "manage", {MSyntax::kBoolean}},
    {"dtg", "docTag", {MSyntax::kString}},
    {"io", "isObscured", {}, FlagSpec::QueryOnly},
};

// Added for layouts and windows. The answers are worked out from the widget's children at query
// time, so there is nothing to keep up to date.
const FlagSpec kChildren[] = {
    {"nch", "numberOfChildren", {}, FlagSpec::QueryOnly},
    {"ca", "childArray", {}, FlagSpec::QueryOnly},
};

// Flags true until set otherwise.
bool onByDefault(const std::string& flag) {
    // Shapes only the answer to a query of an unset flag and stores nothing on the widget. Code
    // that reads such a flag directly must pass its own fallback, as hostUI does for enable.
    return flag == "enable" || flag == "visible" || flag == "manage" || flag == "editable" ||
           flag == "field";
}

// Builds the flag list from the kind's role. Menus and menu items get only the common flags and
// their own, while layouts and controls also get size, visibility and the like.
std::vector<FlagSpec> allFlags(const WidgetKind& kind) {
    std::vector<FlagSpec> flags(std::begin(kCommon), std::end(kCommon));
    const bool boxed = kind.role == Role::Layout || kind.role == Role::Control;
    if (boxed) flags.insert(flags.end(), std::begin(kControl), std::end(kControl));
    if (kind.role == Role::Layout || kind.role == Role::Window)
        flags.insert(flags.end(), std::begin(kChildren), std::end(kChildren));
    // The kind's own flags come last and win over a common one of the same name.
    for (const FlagSpec& own : kind.flags) {
        // A flag of the same long name is replaced in place, so it appears once and keeps its
        // position. Two entries would register the flag twice in the syntax and apply it twice.
        bool replaced = false;
        for (FlagSpec& f : flags)
            if (std::string(f.longName) == own.longName) f = own, replaced = true;
        if (!replaced) flags.push_back(own);
    }
    return flags;
}

// Brings an argument to the type its flag declares, whatever the caller typed. Booleans are kept
// as the ints 0 and 1, the same form hostUI writes when it toggles a check box.
FlagArg convert(MSyntax::MArgType type, const MArgList::Arg& arg) {
    FlagArg out;
    switch (type) {
        case MSyntax::kBoolean: {
            bool b = false;
            argToBool(arg, b);
            out.kind = FlagArg::Int, out.number = b;
            break;
        }
        case MSyntax::kLong:
        case MSyntax::kUnsigned: {
            int i = 0;
            argToInt(arg, i);
            out.kind = FlagArg::Int, out.number = i;
            break;
        }
        case MSyntax::kString: out.kind = FlagArg::String, out.text = argToString(arg); break;
        default: argToDouble(arg, out.number); break;
    }
    return out;
}

class WidgetCommand : public BuiltinCommand {
  public:
    explicit WidgetCommand(const WidgetKind& kind) : m_kind(kind), m_flags(allFlags(kind)) {}

    // Static because the syntax is built without a command object. It therefore calls allFlags
    // itself instead of using m_flags.
    static MSyntax syntaxFor(const WidgetKind& kind) {
        MSyntax s;
        s.enableQuery();
        s.enableEdit();
        for (const FlagSpec& f : allFlags(kind)) {
            const std::string shortName = std::string("-") + f.shortName, longName = std::string("-") + f.longName;
            // addFlag takes six argument types, so unused places are filled with kNoArg. A flag's
            // arguments beyond the sixth would not be registered.
            MSyntax::MArgType a[6] = {MSyntax::kNoArg, MSyntax::kNoArg, MSyntax::kNoArg,
                                      MSyntax::kNoArg, MSyntax::kNoArg, MSyntax::kNoArg};
            for (std::size_t i = 0; i < f.args.size() && i < 6; ++i) a[i] = f.args[i];
            s.addFlag(shortName.c_str(), longName.c_str(), a[0], a[1], a[2], a[3], a[4], a[5]);
            if (f.use & FlagSpec::Multi) s.makeFlagMultiUse(shortName.c_str());
        }
        // At most one widget name, taken as a plain string because widgets are not scene objects.
        // It may be left out.
        s.setObjectType(MSyntax::kStringObjects, 0, 1);
        return s;
    }

  protected:
    // The order matters: -exists comes first because a missing widget is an answer there and not
    // an error, and -defineTemplate comes before the modes because it touches no widget. The
    // kind's check guards creating and editing only.
    MStatus run(const MArgDatabase& args) override {
        const std::string name = firstObject(args).str();
        WidgetTree& tree = WidgetTree::instance();
        if (args.isFlagSet("-ex")) {
            const Widget* w = tree.find(name);
            // The window command answers true only for a window, while the other commands accept
            // any widget of that name. A button query of a layout's name is therefore true.
            setResult(w != nullptr && (m_kind.role != Role::Window || w->role == Role::Window));
            return MS::kSuccess;
        }
        Given given;
        collect(args, given);
        if (args.isFlagSet("-dt")) return defineTemplate(args.flagArgumentString("-dt", 0).str(), given);
        if (args.isQuery()) return query(args, name);
        if (m_kind.check && !m_kind.check(given)) return MS::kFailure;
        if (args.isEdit()) {
            Widget* w = tree.find(name);
            if (!w) return widgetNotFound(m_kind.command, name);
            return apply(*w, given, false);
        }
        if (!m_kind.creates) return error(m_kind.command + ": use -edit or -query on an existing " + m_kind.command + ".");
        return create(args, name, given);
    }

  private:
    // Gathers the values by long flag name. Repeated uses are joined into one flat list, so
    // -columnAttach 1 "left" 0 -columnAttach 2 "both" 5 gives six entries, to be read in groups of
    // three.
    void collect(const MArgDatabase& args, Given& given) const {
        for (const FlagSpec& f : m_flags) {
            if (f.use & FlagSpec::QueryOnly) continue;
            const std::string flag = std::string("-") + f.longName;
            const unsigned uses = args.numberOfFlagUses(flag.c_str());
            for (unsigned u = 0; u < uses; ++u) {
                MArgList list;
                args.getFlagArgumentList(flag.c_str(), u, list);
                // The entry is made even when the flag has no arguments, so its presence alone
                // records that the flag was given.
                FlagArgs& out = given[f.longName];
                for (std::size_t i = 0; i < list.args().size() && i < f.args.size(); ++i)
                    out.push_back(convert(f.args[i], list.args()[i]));
            }
        }
        // These three steer the call and are read straight from the arguments, so they must not
        // reach a widget or a template. The parent flag stays because chooseParent looks for it
        // here.
        for (const char* control : {"exists", "defineTemplate", "useTemplate"}) given.erase(control);
    }

    // Works through the flags in list order, not in the order typed, so the outcome does not
    // depend on how the call was written. The parent is passed over because it only chooses the
    // place at creation.
    MStatus apply(Widget& w, const Given& given, bool creating) {
        for (const FlagSpec& f : m_flags) {
            auto it = given.find(f.longName);
            if (it == given.end() || std::string(f.longName) == "parent") continue;
            if (!(f.use & FlagSpec::Action)) {
                FlagArgs& stored = w.flags[f.longName];
                // A multi-use flag given at creation replaces template defaults; later
                // edits add to it.
                if ((f.use & FlagSpec::Multi) && !creating) stored.insert(stored.end(), it->second.begin(), it->second.end());
                else stored = it->second;
            }
            // The hook runs after the value is stored, so it can read it from the widget. A
            // failure stops here: an edit keeps the flags already applied, while create removes
            // the whole widget.
            if (m_kind.apply && !m_kind.apply(w, f.longName, it->second)) return MS::kFailure;
        }
        return MS::kSuccess;
    }

    MStatus defineTemplate(const std::string& name, const Given& given) {
        UiTemplate* t = WidgetTree::instance().findTemplate(name);
        if (!t) return widgetNotFound(m_kind.command, name);
        // Defaults are kept per command, so those for button do not reach text. Defining again
        // replaces only the flags named and leaves the rest of the template as it was.
        for (const auto& [flag, value] : given) t->defaults[m_kind.command][flag] = value;
        return MS::kSuccess;
    }

    // Answers one flag per call, the first one set in list order and not the first one typed. The
    // sources are tried in turn: the kind's hook, the answers common to all kinds, the stored
    // value and finally the unset default.
    MStatus query(const MArgDatabase& args, const std::string& name) {
        const Widget* w = WidgetTree::instance().find(name);
        if (!w) return widgetNotFound(m_kind.command, name);
        for (const FlagSpec& f : m_flags) {
            const std::string flag = std::string("-") + f.longName;
            if (!args.isFlagSet(flag.c_str()) || std::string(f.longName) == "exists") continue;
            CommandResult& result = currentResult();
            // The kind goes first so that it can override a common answer. Returning false passes
            // the flag on to the next source.
            if (m_kind.query && m_kind.query(*w, f.longName, result)) return MS::kSuccess;
            if (queryCommon(*w, f.longName, result)) return MS::kSuccess;
            auto stored = w->flags.find(f.longName);
            if (stored != w->flags.end()) {
                result = flagResult(stored->second);
                return MS::kSuccess;
            }
            result = unsetResult(*w, f);
            return MS::kSuccess;
        }
        return error(m_kind.command + ": name the flag to query.");
    }

    // Answers what follows from the widget's place in the tree. Menus use the item names for the
    // same child list, and the arrays hold short names, not full paths.
    static bool queryCommon(const Widget& w, const std::string& flag, CommandResult& result) {
        if (flag == "fullPathName") {
            result.kind = CommandResult::Kind::String, result.strings = {w.fullPath()};
        } else if (flag == "parent") {
            result.kind = CommandResult::Kind::String, result.strings = {w.parent ? w.parent->fullPath() : ""};
        } else if (flag == "numberOfChildren" || flag == "numberOfItems") {
            result.kind = CommandResult::Kind::Int, result.numbers = {double(w.children.size())};
        } else if (flag == "childArray" || flag == "itemArray") {
            result.kind = CommandResult::Kind::StringArray;
            for (const auto& c : w.children) result.strings.push_back(c->name);
        } else if (flag == "isObscured") {
            // Only the window's visibility decides this. The widget's own -visible is not looked
            // at.
            result.kind = CommandResult::Kind::Int, result.numbers = {w.window()->number("visible") == 0 ? 1.0 : 0.0};
        } else {
            return false;
        }
        return true;
    }

    // What the package shows for a flag never set: a label is the widget's name, switches
    // such as -enable are on, other values zero or empty.
    static CommandResult unsetResult(const Widget& w, const FlagSpec& f) {
        const std::string flag = f.longName;
        FlagArgs value;
        // One value is made per declared argument, so an unset flag answers in the same shape as a
        // set one: -backgroundColor gives three values.
        for (MSyntax::MArgType type : f.args) {
            FlagArg a;
            if (type == MSyntax::kString) {
                a.kind = FlagArg::String;
                // Layouts and windows are left out, so their unset label stays empty instead of
                // showing the widget's name.
                if (flag == "label" && w.role != Role::Layout && w.role != Role::Window) a.text = w.name;
                if (flag == "title") a.text = w.name;
            } else if (type == MSyntax::kBoolean || type == MSyntax::kLong || type == MSyntax::kUnsigned) {
                a.kind = FlagArg::Int;
                a.number = onByDefault(flag) ? 1 : 0;
            }
            value.push_back(a);
        }
        // A flag that takes no arguments still answers with a single int instead of an empty
        // result.
        if (value.empty()) {
            FlagArg a;
            a.kind = FlagArg::Int;
            value.push_back(a);
        }
        return flagResult(value);
    }

    // Where a new widget goes: the -parent it names or the default parent of its role.
    Widget* chooseParent(const Given& given, bool& ok) {
        // A null result with ok true means that no parent is needed, as for windows. Callers must
        // therefore test ok and not the pointer. Errors are reported here before ok is cleared or
        // just after.
        WidgetTree& tree = WidgetTree::instance();
        ok = true;
        if (m_kind.role == Role::Window) return nullptr;
        auto p = given.find("parent");
        if (p != given.end() && !p->second.empty()) {
            Widget* named = tree.find(p->second.front().text);
            if (!named) {
                ok = false;
                widgetNotFound(m_kind.command, p->second.front().text);
            }
            // A named parent is only looked up here. Whether it can hold this kind of widget is
            // checked in create.
            return named;
        }
        // A control sits in a layout, never straight in a window.
        if (m_kind.role == Role::Control && tree.layoutParent() && tree.layoutParent()->role == Role::Window) {
            ok = false;
            error(m_kind.command + ": Controls must have a layout. No layout found in window : " +
                  tree.layoutParent()->name);
            return nullptr;
        }
        switch (m_kind.role) {
            case Role::Layout:
            case Role::Control:
            case Role::PopupMenu:
                if (tree.layoutParent()) return tree.layoutParent();
                ok = false;
                error(m_kind.command + ": " +
                      (m_kind.role == Role::PopupMenu ? "No parent control or layout found for the popup menu."
                                                      : "Controls must have a layout. No layout found."));
                return nullptr;
            case Role::Menu:
                // A menu goes to a menu bar, not into another menu. After one menu is made it is
                // itself the menu parent, so the next menu fails this test and falls through to
                // the layout's window, which makes the two siblings.
                if (tree.menuParent() && (tree.menuParent()->role == Role::Window || tree.menuParent()->command == "menuBarLayout"))
                    return tree.menuParent();
                if (tree.layoutParent() && tree.layoutParent()->window()->number("menuBar") != 0)
                    return const_cast<Widget*>(tree.layoutParent()->window());
                ok = false;
                error(m_kind.command + ": No window with a menu bar found for the menu.");
                return nullptr;
            case Role::MenuItem:
                // The reverse of the menu case: a window or menu bar layout can hold menus but not
                // items, so only a menu, popup menu or submenu serves here.
                if (tree.menuParent() && tree.menuParent()->role != Role::Window && tree.menuParent()->command != "menuBarLayout")
                    return tree.menuParent();
                ok = false;
                error(m_kind.command + ": Menu items must have a menu parent. No menu found.");
                return nullptr;
            default: return nullptr;
        }
    }

    // The parent is settled and checked before anything is added, so a refused call leaves the
    // tree as it was.
    MStatus create(const MArgDatabase& args, const std::string& name, const Given& given) {
        WidgetTree& tree = WidgetTree::instance();
        bool ok = true;
        Widget* parent = chooseParent(given, ok);
        if (!ok) return MS::kFailure;
        if (parent && m_kind.role == Role::MenuItem && !parent->isMenuParent())
            return error(m_kind.command + ": '" + parent->name + "' is not a menu.");
        if (parent && (m_kind.role == Role::Layout || m_kind.role == Role::Control) && !parent->isLayoutParent())
            return error(m_kind.command + ": '" + parent->name + "' is not a layout.");
        // A null result means that the name is taken, and nothing has to be undone.
        Widget* w = tree.add(parent, m_kind.command, m_kind.role, name);
        if (!w) return error(m_kind.command + ": Object's name '" + name + "' is not unique.");
        // Defaults of the template in use, then the flags given.
        const std::string templateName =
            args.isFlagSet("-ut") ? args.flagArgumentString("-ut", 0).str() : tree.currentTemplate();
        Given defaults;
        if (UiTemplate* t = tree.findTemplate(templateName)) {
            auto d = t->defaults.find(m_kind.command);
            if (d != t->defaults.end()) defaults = d->second;
        }
        // Given flags replace template values flag by flag. With template height 20 and width 100,
        // a call with -height 30 yields height 30 and width 100.
        for (const auto& [flag, value] : given) defaults[flag] = value;
        if (!apply(*w, defaults, true)) {
            // Takes the half-built widget out again, so a failed call leaves no widget behind.
            tree.remove(w);
            return MS::kFailure;
        }
        // Must come after apply, because it reads flags such as menuBar that apply has just
        // stored.
        becomeDefaultParent(*w);
        // Windows are returned by short name, other widgets by full path, which still identifies
        // them when a short name occurs more than once.
        setResult(MString((m_kind.role == Role::Window ? w->name : w->fullPath()).c_str()));
        return MS::kSuccess;
    }

    // Makes the new widget the place where later ones go when they name no parent. Plain controls
    // change nothing, so a run of buttons ends up in the same layout.
    void becomeDefaultParent(Widget& w) {
        WidgetTree& tree = WidgetTree::instance();
        switch (w.role) {
            case Role::Window:
                tree.setLayoutParent(&w);
                // Without a menu bar the menu parent is cleared, so that a following menu does not
                // land in the window made before.
                tree.setMenuParent(w.number("menuBar") != 0 ? &w : nullptr);
                break;
            case Role::Layout:
                tree.setLayoutParent(&w);
                if (w.command == "menuBarLayout") tree.setMenuParent(&w);
                break;
            case Role::Menu:
            case Role::PopupMenu: tree.setMenuParent(&w); break;
            case Role::MenuItem:
                // Only an item that opens a submenu takes over. After a plain item the menu parent
                // is unchanged, so the next item becomes its sibling.
                if (w.isMenuParent()) tree.setMenuParent(&w);
                break;
            default: break;
        }
    }

    // Held by reference, so the description must outlive the command.
    const WidgetKind& m_kind;
    std::vector<FlagSpec> m_flags;
};

}  // namespace

// Both lambdas capture the kind by reference and run later, so the caller must pass a WidgetKind
// that lives as long as the command stays registered, never a temporary.
void addWidgetCommand(const WidgetKind& kind) {
    CommandEntry e;
    e.name = kind.command;
    // The cast to MPxCommand comes before the one to void because a void pointer forgets its type,
    // and whoever takes it back must find the address of the base class.
    e.creator = [&kind] { return static_cast<void*>(static_cast<MPxCommand*>(new WidgetCommand(kind))); };
    e.syntaxCreator = [&kind] { return WidgetCommand::syntaxFor(kind); };
    CommandTable::instance().add(std::move(e));
}

}  // namespace kthost::ui
