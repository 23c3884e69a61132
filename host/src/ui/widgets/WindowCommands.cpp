// The commands around the widgets: setParent, showWindow, deleteUI, uiTemplate,
// setUITemplate, and the two modal dialogs, which answer at once headless (hostUI -answer
// chooses the button).
#include "ui/commands/UiCommands.h"
#include "ui/widgets/WidgetCommand.h"

#include <maya/MStringArray.h>

namespace kthost::ui {

namespace {

// Moves one of two independent default parents: the menu parent with -menu, the layout parent
// without it. A successful move returns the new parent's full path, and a call that changes
// nothing returns an empty string and still succeeds.
class SetParentCommand : public BuiltinCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.enableQuery();
        s.addFlag("-m", "-menu");
        s.addFlag("-top", "-topLevel");
        s.addFlag("-u", "-upLevel");
        s.addFlag("-dt", "-defineTemplate", MSyntax::kString);
        s.addFlag("-ut", "-useTemplate", MSyntax::kString);
        s.setObjectType(MSyntax::kStringObjects, 0, 1);
        return s;
    }

  protected:
    MStatus run(const MArgDatabase& args) override {
        WidgetTree& tree = WidgetTree::instance();
        const bool menu = args.isFlagSet("-m");
        Widget* current = menu ? tree.menuParent() : tree.layoutParent();
        if (args.isQuery()) {
            // "NONE" stands for a missing default parent, so a query gives a non-empty result in
            // either case.
            setResult(MString(current ? current->fullPath().c_str() : "NONE"));
            return MS::kSuccess;
        }
        std::string target = firstObject(args).str();
        // The flags override a name given as the object, and -topLevel is tested last, so it wins
        // when both flags are set.
        if (args.isFlagSet("-u")) target = "..";
        if (args.isFlagSet("-top")) target = "|";
        if (target.empty()) return error("setParent: name the new parent (a layout, a window, \"..\" or \"|\").");
        Widget* next = nullptr;
        if (target == ".." || target == "|") {
            // Moving above the top level has no effect.
            if (!current) return noChange();
            // From "win|col|row", ".." leads to "win|col" and "|" leads to "win". A window has no
            // parent, so ".." from there gives null and the default parent stays where it is.
            next = target == ".." ? current->parent : const_cast<Widget*>(current->window());
            // In menu mode a relative move onto something that takes no menus, such as a window
            // without a menu bar, is quietly ignored. The same target given by name is an error
            // below.
            if (!next || (menu && !next->isMenuParent())) return noChange();
        } else {
            next = tree.find(target);
            if (!next) return widgetNotFound("setParent", target);
            if (menu ? !next->isMenuParent() : !next->isLayoutParent())
                return error("setParent: '" + target + "' is not a " + (menu ? "menu." : "layout or window."));
        }
        if (next == current) return noChange();
        menu ? tree.setMenuParent(next) : tree.setLayoutParent(next);
        setResult(MString(next->fullPath().c_str()));
        return MS::kSuccess;
    }

  private:
    MStatus noChange() {
        setResult(MString(""));
        return MS::kSuccess;
    }
};

// Showing a window only records visible = 1 among its flags. Without a name the most recently made
// window is used, and since removing that window clears the pointer, the command then fails as not
// found.
class ShowWindowCommand : public BuiltinCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.setObjectType(MSyntax::kStringObjects, 0, 1);
        return s;
    }

  protected:
    MStatus run(const MArgDatabase& args) override {
        const std::string name = firstObject(args).str();
        Widget* w = name.empty() ? WidgetTree::instance().lastWindow() : WidgetTree::instance().find(name);
        // The role test matters because find() can return any widget that carries the name, for
        // example a button.
        if (!w || w->role != Role::Window) return widgetNotFound("showWindow", name);
        FlagArg on;
        on.kind = FlagArg::Int, on.number = 1;
        w->flags["visible"] = {on};
        return MS::kSuccess;
    }
};

// deleteUI [-window | -control | -layout | -menu | -menuItem | -uiTemplate] NAMES: every
// name must exist (and be of the kind a flag asks for) before anything is deleted.
class DeleteUiCommand : public BuiltinCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.addFlag("-wnd", "-window");
        s.addFlag("-ctl", "-control");
        s.addFlag("-lay", "-layout");
        s.addFlag("-m", "-menu");
        s.addFlag("-mi", "-menuItem");
        s.addFlag("-uit", "-uiTemplate");
        s.setObjectType(MSyntax::kStringObjects, 1);
        return s;
    }

  protected:
    MStatus run(const MArgDatabase& args) override {
        MStringArray names;
        args.getObjects(names);
        WidgetTree& tree = WidgetTree::instance();
        // With this flag the names refer to templates, which live in a separate map from the
        // widgets, so the widget lookup below is bypassed. All names are checked before the first
        // one is removed.
        if (args.isFlagSet("-uit")) {
            for (const MString& n : names)
                if (!tree.findTemplate(n.str())) return widgetNotFound("deleteUI", n.str());
            for (const MString& n : names) tree.removeTemplate(n.str());
            return MS::kSuccess;
        }
        // This pass only checks, so a bad name leaves the tree untouched. Its pointers are not
        // kept for the deleting pass, because removing a parent frees its children and would leave
        // their pointers dangling.
        for (const MString& n : names) {
            const Widget* w = tree.find(n.str());
            if (!w || !wanted(args, *w)) return widgetNotFound("deleteUI", n.str());
        }
        // Names below one already deleted went with it.
        for (const MString& n : names)
            if (Widget* w = tree.find(n.str())) tree.remove(w);
        return MS::kSuccess;
    }

  private:
    // When several kind flags are given, the first one in this order decides. The -control flag
    // accepts layouts as well as controls, and without a kind flag any widget will do.
    static bool wanted(const MArgDatabase& args, const Widget& w) {
        if (args.isFlagSet("-wnd")) return w.role == Role::Window;
        if (args.isFlagSet("-ctl")) return w.role == Role::Control || w.role == Role::Layout;
        if (args.isFlagSet("-lay")) return w.role == Role::Layout;
        if (args.isFlagSet("-m")) return w.role == Role::Menu || w.role == Role::PopupMenu;
        if (args.isFlagSet("-mi")) return w.role == Role::MenuItem;
        return true;
    }
};

// Creates a named template, or with -exists reports whether one is there without creating it.
class UiTemplateCommand : public BuiltinCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.addFlag("-ex", "-exists");
        s.setObjectType(MSyntax::kStringObjects, 0, 1);
        return s;
    }

  protected:
    MStatus run(const MArgDatabase& args) override {
        WidgetTree& tree = WidgetTree::instance();
        std::string name = firstObject(args).str();
        if (args.isFlagSet("-ex")) {
            setResult(tree.findTemplate(name) != nullptr);
            return MS::kSuccess;
        }
        // The loop runs only while the name is empty and takes the lowest free number: with
        // "uiTemplate1" present the new one is "uiTemplate2". Unlike automatic widget names, a
        // number becomes free again once its template is deleted.
        for (int n = 1; name.empty(); ++n)
            if (!tree.findTemplate("uiTemplate" + std::to_string(n))) name = "uiTemplate" + std::to_string(n);
        // The add fails on a duplicate and leaves the existing template's defaults as they were.
        if (!tree.addTemplate(name)) return error("uiTemplate: Object's name '" + name + "' is not unique.");
        setResult(MString(name.c_str()));
        return MS::kSuccess;
    }
};

// setUITemplate [-pushTemplate | -popTemplate] [NAME]: the template creation commands use;
// "NONE" for none. Returns the current one.
class SetUiTemplateCommand : public BuiltinCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.enableQuery();
        s.addFlag("-pst", "-pushTemplate");
        s.addFlag("-ppt", "-popTemplate");
        s.setObjectType(MSyntax::kStringObjects, 0, 1);
        return s;
    }

  protected:
    MStatus run(const MArgDatabase& args) override {
        WidgetTree& tree = WidgetTree::instance();
        const std::string name = firstObject(args).str();
        if (!args.isQuery()) {
            // "NONE" is exempt from the lookup because it marks the absence of a template and
            // needs no entry in the map. The check precedes every change, so an unknown name
            // leaves the stack alone.
            if (!name.empty() && name != "NONE" && !tree.findTemplate(name))
                return widgetNotFound("setUITemplate", name);
            // Pop takes precedence over push. A push without a name still adds an entry, "NONE",
            // so that the script's later pop has something to remove. With neither flag the top
            // entry is replaced, or just reported when no name is given.
            if (args.isFlagSet("-ppt")) tree.popTemplate();
            else if (args.isFlagSet("-pst")) tree.pushTemplate(name.empty() ? "NONE" : name);
            else if (!name.empty()) tree.setTemplate(name);
        }
        setResult(MString(tree.currentTemplate().c_str()));
        return MS::kSuccess;
    }
};

// The button a modal dialog returns headless: the one hostUI -answer chose, else the
// default button, else what closing the dialog gives.
std::string dialogAnswer(const MArgDatabase& args) {
    std::string answer;
    // Taking the answer uses it up, so the dialog after this one falls back to its own flags
    // unless another answer is set.
    if (WidgetTree::instance().takeAnswer(answer)) return answer;
    if (args.isFlagSet("-db")) return args.flagArgumentString("-db", 0).str();
    // A dialog without -button has one implied button, "Confirm", the same name checkButtons
    // accepts in that case. The dismiss string therefore matters only when buttons were listed and
    // no default was named.
    if (args.numberOfFlagUses("-b") == 0) return "Confirm";
    return args.isFlagSet("-ds") ? args.flagArgumentString("-ds", 0).str() : "dismiss";
}

// Flags shared by both dialogs. The -button flag must be multi-use, since each use names one
// button and checkButtons walks the uses by index.
void addDialogFlags(MSyntax& s) {
    s.addFlag("-t", "-title", MSyntax::kString);
    s.addFlag("-m", "-message", MSyntax::kString);
    s.addFlag("-ma", "-messageAlign", MSyntax::kString);
    s.addFlag("-b", "-button", MSyntax::kString);
    s.makeFlagMultiUse("-b");
    s.addFlag("-db", "-defaultButton", MSyntax::kString);
    s.addFlag("-cb", "-cancelButton", MSyntax::kString);
    s.addFlag("-ds", "-dismissString", MSyntax::kString);
    s.addFlag("-p", "-parent", MSyntax::kString);
    s.addFlag("-bgc", "-backgroundColor", MSyntax::kDouble, MSyntax::kDouble, MSyntax::kDouble);
}

// A -defaultButton or -cancelButton must name one of the buttons.
MStatus checkButtons(const std::string& command, const MArgDatabase& args) {
    std::vector<std::string> buttons;
    for (unsigned u = 0; u < args.numberOfFlagUses("-b"); ++u) {
        MArgList list;
        args.getFlagArgumentList("-b", u, list);
        if (!list.args().empty()) buttons.push_back(list.args()[0].text);
    }
    for (const char* flag : {"-db", "-cb"}) {
        if (!args.isFlagSet(flag)) continue;
        const std::string name = args.flagArgumentString(flag, 0).str();
        // Without any -button the only valid name is the implied "Confirm"; as soon as buttons are
        // listed, "Confirm" must be among them to pass.
        bool found = buttons.empty() && name == "Confirm";
        for (const std::string& b : buttons) found = found || b == name;
        if (!found) {
            MGlobal::displayError(MString((command + ": '" + name + "' is not one of the dialog's buttons.").c_str()));
            return MS::kFailure;
        }
    }
    return MS::kSuccess;
}

// The buttons are checked before the answer is taken, so a call refused for a bad button name
// leaves a pending answer for the next dialog.
class ConfirmDialogCommand : public BuiltinCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        addDialogFlags(s);
        s.addFlag("-ann", "-annotation", MSyntax::kString);
        s.makeFlagMultiUse("-ann");
        s.addFlag("-icn", "-icon", MSyntax::kString);
        return s;
    }

  protected:
    MStatus run(const MArgDatabase& args) override {
        if (!checkButtons("confirmDialog", args)) return MS::kFailure;
        setResult(MString(dialogAnswer(args).c_str()));
        return MS::kSuccess;
    }
};

// Returns the chosen button, while the text is fetched by a separate query call, so the text has
// to outlive the call that ran the dialog.
class PromptDialogCommand : public BuiltinCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.enableQuery();
        addDialogFlags(s);
        s.addFlag("-tx", "-text", MSyntax::kString);
        s.addFlag("-st", "-style", MSyntax::kString);
        s.addFlag("-sf", "-scrollableField", MSyntax::kBoolean);
        return s;
    }

  protected:
    MStatus run(const MArgDatabase& args) override {
        // Static storage carries the text from one call to the next. It is empty until a dialog
        // has run, and a dialog refused by checkButtons leaves the earlier text in place.
        static std::string lastText;
        if (args.isQuery()) {
            if (!args.isFlagSet("-tx")) return error("promptDialog: only -text can be queried.");
            setResult(MString(lastText.c_str()));
            return MS::kSuccess;
        }
        if (!checkButtons("promptDialog", args)) return MS::kFailure;
        // Headless, the user leaves the text as the dialog offered it.
        lastText = args.isFlagSet("-tx") ? args.flagArgumentString("-tx", 0).str() : "";
        setResult(MString(dialogAnswer(args).c_str()));
        return MS::kSuccess;
    }
};

}  // namespace

void registerWindowCommands() {
    addBuiltin<SetParentCommand>("setParent");
    addBuiltin<ShowWindowCommand>("showWindow");
    addBuiltin<DeleteUiCommand>("deleteUI");
    addBuiltin<UiTemplateCommand>("uiTemplate");
    addBuiltin<SetUiTemplateCommand>("setUITemplate");
    addBuiltin<ConfirmDialogCommand>("confirmDialog");
    addBuiltin<PromptDialogCommand>("promptDialog");
}

}  // namespace kthost::ui
