// The Attribute Editor: for a node it runs the node type's AE<type>Template procedure (found
// as a procedure or as the script AE<type>Template.mel on the script path) into the window
// "AttributeEditor", and editorTemplate builds the controls the procedure asks for as it
// asks. Showing another node of the same type re-points the controls and runs the custom
// controls' replace procedures, as the package does, instead of building again.
#include "ui/widgets/AttributeEditor.h"

#include "command/MelBinding.h"
#include "dg/Graph.h"
#include "dg/Node.h"
#include "mel/Lexer.h"
#include "ui/commands/UiCommands.h"
#include "ui/widgets/WidgetCommand.h"

#include <maya/MStringArray.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>

namespace kthost::ui {

namespace {

const char* const kWindow = "AttributeEditor";

std::string quoted(const std::string& s) { return mel::stringLiteral(s); }

bool run(const std::string& mel) { return MelBinding::instance().execute(mel).ok; }

// What the editor shows and how to re-point it at another node of the same type.
struct Entry {
    bool custom = false;
    std::string path;          // the control, or the layout a custom procedure built into
    std::string replaceProc;   // custom only
    std::vector<std::string> attributes;
};

struct EditorState {
    std::string node, type;
    std::vector<std::string> attributes;  // the node's, dynamic ones included, when built
    std::vector<Entry> entries;
    std::set<std::string> placed, suppressed;
    std::vector<Widget*> openLayouts;  // begin... without their end yet, innermost last
    bool building = false;
};

EditorState& state() {
    static EditorState s;
    return s;
}

Node* findNode(const std::string& name) { return Graph::instance().findNode(name); }

std::vector<std::string> attributeNames(const Node& node) {
    std::vector<std::string> names;
    for (const AttributePtr& a : node.attributes()) names.push_back(a->longName);
    return names;
}

// The attribute's long name on the node, or nothing when it has none of that name.
std::optional<std::string> longName(const std::string& node, const std::string& attribute) {
    const Node* n = findNode(node);
    if (!n) return std::nullopt;
    for (const AttributePtr& a : n->attributes()) {
        if (a->hasName(attribute)) return a->longName;
        std::optional<std::string> found;
        std::function<void(const Attribute&)> visit = [&](const Attribute& parent) {
            for (const auto& c : parent.children) {
                if (c->hasName(attribute)) found = c->longName;
                visit(*c);
            }
        };
        visit(*a);
        if (found) return found;
    }
    return std::nullopt;
}

// "scaleRotTriad" as the package labels it: "Scale Rot Triad".
std::string labelFromName(const std::string& name) {
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        const unsigned char before = i ? static_cast<unsigned char>(name[i - 1]) : 0;
        const bool wordStart = i > 0 && ((std::isupper(c) && !std::isupper(before)) ||
                                         (std::isdigit(c) && !std::isdigit(before)));
        if (wordStart) out += ' ';
        out += char(i == 0 ? std::toupper(c) : c);
    }
    return out;
}

std::string niceName(const std::string& node, const std::string& attribute) {
    MString result;
    MGlobal::executeCommand(MString(("attributeQuery -niceName -node " + quoted(node) + " " + quoted(attribute)).c_str()), result);
    return result.length() ? std::string(result.str()) : labelFromName(attribute);
}

Widget* currentParent() { return WidgetTree::instance().layoutParent(); }

// An attribute control for node.attribute under the current parent.
bool addControl(EditorState& s, const std::string& attribute, const std::string& label,
                const std::string& annotation, const std::string& changeCommand) {
    const std::optional<std::string> name = longName(s.node, attribute);
    // Templates are shared by related types: an attribute the node lacks is skipped.
    if (!name) return true;
    std::string mel = "attrControlGrp -attribute " + quoted(s.node + "." + *name) + " -label " +
                      quoted(label.empty() ? niceName(s.node, *name) : label);
    if (!annotation.empty()) mel += " -annotation " + quoted(annotation);
    if (!changeCommand.empty()) mel += " -changeCommand " + quoted(changeCommand);
    MString path;
    if (!MGlobal::executeCommand(MString(mel.c_str()), path)) return false;
    s.placed.insert(*name);
    s.entries.push_back({false, path.str(), "", {*name}});
    return true;
}

// The node's attributes no control shows yet: its type's own and its dynamic ones, not
// hidden, not arrays, not children of a compound, neither placed nor suppressed.
std::vector<std::string> extraAttributes(const EditorState& s) {
    std::vector<std::string> out;
    const Node* n = findNode(s.node);
    if (!n) return out;
    for (const AttributePtr& a : n->attributes()) {
        const bool own = a->owner == &n->type() || a->owner == nullptr;
        if (!own || a->hidden || a->array || a->parent) continue;
        if (s.placed.count(a->longName) || s.suppressed.count(a->longName)) continue;
        out.push_back(a->longName);
    }
    return out;
}

Widget* openLayout(const std::string& mel) {
    if (!run(mel)) return nullptr;
    return currentParent();
}

class EditorTemplateCommand : public BuiltinCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.addFlag("-bsl", "-beginScrollLayout");
        s.addFlag("-esl", "-endScrollLayout");
        s.addFlag("-bl", "-beginLayout", MSyntax::kString);
        s.addFlag("-cl", "-collapse", MSyntax::kBoolean);
        s.addFlag("-el", "-endLayout");
        s.addFlag("-ac", "-addControl");
        s.addFlag("-l", "-label", MSyntax::kString);
        s.addFlag("-ann", "-annotation", MSyntax::kString);
        s.addFlag("-as", "-addSeparator");
        s.addFlag("-ccu", "-callCustom");
        s.addFlag("-aec", "-addExtraControls");
        s.addFlag("-ecl", "-extraControlsLabel", MSyntax::kString);
        s.addFlag("-s", "-suppress", MSyntax::kString);
        s.addFlag("-dc", "-dimControl");
        s.addFlag("-io", "-interruptOptimize");
        s.addFlag("-bno", "-beginNoOptimize");
        s.addFlag("-eno", "-endNoOptimize");
        s.addFlag("-lea", "-listExtraAttributes");
        s.setObjectType(MSyntax::kStringObjects, 0);
        return s;
    }

  protected:
    MStatus run(const MArgDatabase& args) override {
        EditorState& s = state();
        MStringArray objects;
        args.getObjects(objects);
        if (args.isFlagSet("-lea")) {
            if (objects.length() < 1 || !findNode(objects[0].str()))
                return error("editorTemplate: -listExtraAttributes needs an existing node.");
            EditorState probe;
            probe.node = objects[0].str();
            if (s.building && s.node == probe.node) probe = s;
            MStringArray out;
            for (const std::string& a : extraAttributes(probe)) out.append(MString(a.c_str()));
            setResult(out);
            return MS::kSuccess;
        }
        if (!s.building) return error("editorTemplate: only an Attribute Editor template can use it.");
        if (args.isFlagSet("-io") || args.isFlagSet("-bno") || args.isFlagSet("-eno")) return MS::kSuccess;
        if (args.isFlagSet("-s")) {
            if (auto name = longName(s.node, args.flagArgumentString("-s", 0).str())) s.suppressed.insert(*name);
            return MS::kSuccess;
        }
        if (args.isFlagSet("-bsl")) return open("scrollLayout -childResizable true", true);
        if (args.isFlagSet("-bl")) {
            const bool collapse = args.isFlagSet("-cl") && args.flagArgumentBool("-cl", 0);
            return open("frameLayout -collapsable true -collapse " + std::to_string(int(collapse)) +
                            " -label " + quoted(args.flagArgumentString("-bl", 0).str()),
                        true);
        }
        if (args.isFlagSet("-esl") || args.isFlagSet("-el")) return close();
        if (args.isFlagSet("-as")) return ::kthost::ui::run("separator") ? MStatus(MS::kSuccess) : MStatus(MS::kFailure);
        if (args.isFlagSet("-ac")) {
            if (objects.length() < 1) return error("editorTemplate: -addControl needs the attribute's name.");
            const std::string label = args.isFlagSet("-l") ? args.flagArgumentString("-l", 0).str() : "";
            const std::string annotation = args.isFlagSet("-ann") ? args.flagArgumentString("-ann", 0).str() : "";
            const std::string change = objects.length() > 1 ? objects[1].str() : "";
            return addControl(s, objects[0].str(), label, annotation, change) ? MStatus(MS::kSuccess) : MStatus(MS::kFailure);
        }
        if (args.isFlagSet("-ccu")) return callCustom(objects);
        if (args.isFlagSet("-aec")) return extraControls(args);
        if (args.isFlagSet("-dc")) return dim(objects);
        return error("editorTemplate: name what to add (-addControl, -callCustom, -beginLayout, ...).");
    }

  private:
    MStatus open(const std::string& mel, bool withColumn) {
        Widget* outer = openLayout(mel);
        if (!outer) return MS::kFailure;
        state().openLayouts.push_back(outer);
        if (withColumn && !::kthost::ui::run("columnLayout -adjustableColumn true")) return MS::kFailure;
        return MS::kSuccess;
    }

    MStatus close() {
        EditorState& s = state();
        if (s.openLayouts.empty()) return error("editorTemplate: no layout is open to end.");
        Widget* outer = s.openLayouts.back();
        s.openLayouts.pop_back();
        WidgetTree::instance().setLayoutParent(outer->parent);
        return MS::kSuccess;
    }

    MStatus callCustom(const MStringArray& objects) {
        EditorState& s = state();
        if (objects.length() < 2)
            return error("editorTemplate: -callCustom needs the new and the replace procedures.");
        Entry e;
        e.custom = true;
        e.replaceProc = objects[1].str();
        std::string call = objects[0].str();
        for (unsigned i = 2; i < objects.length(); ++i) {
            const std::optional<std::string> name = longName(s.node, objects[i].str());
            const std::string attribute = name ? *name : objects[i].str();
            e.attributes.push_back(attribute);
            s.placed.insert(attribute);
            call += " " + quoted(s.node + "." + attribute);
        }
        if (e.attributes.empty()) call += " " + quoted(s.node);
        Widget* holder = openLayout("columnLayout -adjustableColumn true");
        if (!holder) return MS::kFailure;
        e.path = holder->fullPath();
        s.entries.push_back(e);
        const bool ok = ::kthost::ui::run(call);
        WidgetTree::instance().setLayoutParent(holder->parent);
        return ok ? MStatus(MS::kSuccess) : MStatus(MS::kFailure);
    }

    MStatus extraControls(const MArgDatabase& args) {
        EditorState& s = state();
        const std::string label = args.isFlagSet("-ecl") ? args.flagArgumentString("-ecl", 0).str() : "Extra Attributes";
        const std::vector<std::string> extras = extraAttributes(s);
        if (extras.empty()) return MS::kSuccess;
        if (!open("frameLayout -collapsable true -collapse true -label " + quoted(label), true)) return MS::kFailure;
        for (const std::string& a : extras)
            if (!addControl(s, a, "", "", "")) return MS::kFailure;
        return close();
    }

    MStatus dim(const MStringArray& objects) {
        if (objects.length() < 3) return error("editorTemplate: -dimControl needs the node, the attribute and the state.");
        EditorState& s = state();
        const std::optional<std::string> name = longName(objects[0].str(), objects[1].str());
        const bool dimmed = objects[2] == "true" || objects[2] == "1" || objects[2] == "on";
        for (const Entry& e : s.entries)
            if (!e.custom && name && e.attributes.front() == *name)
                return ::kthost::ui::run("control -edit -enable " + std::to_string(int(!dimmed)) + " " + quoted(e.path))
                           ? MStatus(MS::kSuccess)
                           : MStatus(MS::kFailure);
        return MS::kSuccess;
    }
};

struct Restore {
    Widget* layout = WidgetTree::instance().layoutParent();
    Widget* menu = WidgetTree::instance().menuParent();
    ~Restore() {
        // The editor window may have taken their place; only widgets still there come back.
        WidgetTree::instance().setLayoutParent(layout);
        WidgetTree::instance().setMenuParent(menu);
    }
};

bool stillThere(const Widget* w) {
    bool found = false;
    for (const auto& window : WidgetTree::instance().windows()) {
        walk(*window, [&](const Widget& x) { return !(found = (&x == w)); });
        if (found) return true;
    }
    return false;
}

// Re-points what the editor shows at another node of the same type.
bool replace(EditorState& s, const std::string& node) {
    s.node = node;
    for (const Entry& e : s.entries) {
        if (!e.custom) {
            if (!run("attrControlGrp -edit -attribute " + quoted(node + "." + e.attributes.front()) + " " + quoted(e.path)))
                return false;
            continue;
        }
        std::string call = e.replaceProc;
        for (const std::string& a : e.attributes) call += " " + quoted(node + "." + a);
        if (e.attributes.empty()) call += " " + quoted(node);
        if (!run("setParent " + quoted(e.path)) || !run(call)) return false;
    }
    return true;
}

}  // namespace

bool showAttributeEditor(const std::string& node, std::string& why) {
    Node* n = findNode(node);
    if (!n) {
        why = "No object matches name: " + node;
        return false;
    }
    const std::string type = n->type().name;
    const std::string proc = "AE" + type + "Template";
    mel::Interpreter& mel = MelBinding::instance().interpreter();
    if (!mel.procedureExists(proc)) {
        std::string text, path;
        if (MelBinding::instance().readScript(proc + ".mel", mel.limits().maxStringLength, text, path))
            run("source " + quoted(proc + ".mel"));
        if (!mel.procedureExists(proc)) {
            why = "Cannot find procedure \"" + proc + "\".";
            return false;
        }
    }
    Restore restore;
    EditorState& s = state();
    WidgetTree& tree = WidgetTree::instance();
    Widget* window = tree.find(kWindow);
    // Another node of the same type with the same attributes takes over the controls;
    // anything else is built afresh.
    if (window && window->role == Role::Window && s.type == type && !s.entries.empty() &&
        s.attributes == attributeNames(*n)) {
        const bool ok = replace(s, n->name());
        if (!stillThere(restore.layout)) restore.layout = nullptr;
        if (!stillThere(restore.menu)) restore.menu = nullptr;
        return ok;
    }
    if (window) tree.remove(window);
    s = EditorState{};
    s.node = n->name();
    s.type = type;
    s.attributes = attributeNames(*n);
    if (!run(std::string("window -title \"Attribute Editor\" ") + kWindow) ||
        !run("columnLayout -adjustableColumn true " + quoted("AttrEd" + type + "FormLayout"))) {
        why = "The Attribute Editor window could not be made.";
        return false;
    }
    s.building = true;
    const bool ok = run(proc + " " + quoted(n->name()));
    s.building = false;
    s.openLayouts.clear();
    if (!ok) {
        // A template that stops half way leaves no half-built editor behind.
        if (Widget* w = tree.find(kWindow)) tree.remove(w);
        s = EditorState{};
    }
    if (!stillThere(restore.layout)) restore.layout = nullptr;
    if (!stillThere(restore.menu)) restore.menu = nullptr;
    return ok;
}

void forgetAttributeEditor() { state() = EditorState{}; }

void registerEditorTemplateCommand() { addBuiltin<EditorTemplateCommand>("editorTemplate"); }

}  // namespace kthost::ui
