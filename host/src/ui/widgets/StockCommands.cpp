// What the package's own interface provides and scripts rely on: optionVar (preferences kept
// for the session), scriptJob (MEL run after an event or an attribute change), the main
// window with its menus and $gMainWindow / $gAnimationMenus, and the stock procedures
// doMenuComponentSelection and SelectToggleMode, written from their documented behaviour.
#include "ui/widgets/Widgets.h"

#include "command/ArgConvert.h"
#include "command/builtins/DeferredCommands.h"
#include "command/MelBinding.h"
#include "ui/commands/UiCommands.h"
#include "ui/widgets/WidgetCommand.h"

#include <maya/MDoubleArray.h>
#include <maya/MEventMessage.h>
#include <maya/MIntArray.h>
#include <maya/MNodeMessage.h>
#include <maya/MPlug.h>
#include <maya/MSceneMessage.h>
#include <maya/MSelectionList.h>
#include <maya/MStringArray.h>

#include <cstdint>
#include <map>
#include <memory>
#include <variant>

namespace kthost::ui {

namespace {

// --- optionVar -------------------------------------------------------------------------

using OptionValue = std::variant<std::vector<int>, std::vector<double>, std::vector<std::string>>;

// One store shared by all optionVar calls. A single value is kept as an array of one, so setting
// and appending use the same form, and the map's ordering makes -list return sorted names.
std::map<std::string, OptionValue>& options() {
    static std::map<std::string, OptionValue> o;
    return o;
}

// optionVar -iv/-fv/-sv NAME VALUE (set), -iva/-fva/-sva NAME VALUE (append), -q NAME,
// -ex NAME, -rm NAME, -ca NAME (clear an array), -as NAME (array size), -l (names).
class OptionVarCommand : public BuiltinCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.addFlag("-iv", "-intValue", MSyntax::kString, MSyntax::kLong);
        s.addFlag("-fv", "-floatValue", MSyntax::kString, MSyntax::kDouble);
        s.addFlag("-sv", "-stringValue", MSyntax::kString, MSyntax::kString);
        s.addFlag("-iva", "-intValueAppend", MSyntax::kString, MSyntax::kLong);
        s.addFlag("-fva", "-floatValueAppend", MSyntax::kString, MSyntax::kDouble);
        s.addFlag("-sva", "-stringValueAppend", MSyntax::kString, MSyntax::kString);
        // Lets one call set several variables, as in -iv a 1 -iv b 2. The set method then goes
        // through the uses one by one.
        for (const char* f : {"-iv", "-fv", "-sv", "-iva", "-fva", "-sva"}) s.makeFlagMultiUse(f);
        s.addFlag("-q", "-query", MSyntax::kString);
        s.addFlag("-ex", "-exists", MSyntax::kString);
        s.addFlag("-rm", "-remove", MSyntax::kString);
        s.addFlag("-ca", "-clearArray", MSyntax::kString);
        s.addFlag("-as", "-arraySize", MSyntax::kString);
        s.addFlag("-l", "-list");
        return s;
    }

  protected:
    // The query and removal flags return at once, so a value flag in the same call has no effect.
    MStatus run(const MArgDatabase& args) override {
        auto& all = options();
        if (args.isFlagSet("-q")) return query(args.flagArgumentString("-q", 0).str());
        if (args.isFlagSet("-ex")) {
            setResult(all.count(args.flagArgumentString("-ex", 0).str()) > 0);
            return MS::kSuccess;
        }
        if (args.isFlagSet("-rm")) {
            all.erase(args.flagArgumentString("-rm", 0).str());
            return MS::kSuccess;
        }
        if (args.isFlagSet("-ca")) {
            auto it = all.find(args.flagArgumentString("-ca", 0).str());
            // Clearing empties the array but keeps the name and its type. Afterwards -exists is
            // still true, -arraySize gives 0 and -query gives an empty array.
            if (it != all.end()) std::visit([](auto& v) { v.clear(); }, it->second);
            return MS::kSuccess;
        }
        if (args.isFlagSet("-as")) {
            auto it = all.find(args.flagArgumentString("-as", 0).str());
            // An unknown name and an emptied array both give 0. Use -exists to tell them apart.
            setResult(it == all.end() ? 0 : int(std::visit([](auto& v) { return v.size(); }, it->second)));
            return MS::kSuccess;
        }
        if (args.isFlagSet("-l")) {
            MStringArray names;
            for (const auto& [name, value] : all) names.append(MString(name.c_str()));
            setResult(names);
            return MS::kSuccess;
        }
        // Values are stored by flag kind, not in the order typed: the plain sets run first and the
        // appends last. So -sva x "b" -sv x "a" leaves x holding a, b.
        set<int>(args, "-iv", false);
        set<double>(args, "-fv", false);
        set<std::string>(args, "-sv", false);
        set<int>(args, "-iva", true);
        set<double>(args, "-fva", true);
        set<std::string>(args, "-sva", true);
        return MS::kSuccess;
    }

  private:
    // T picks the array type the variable will hold. The name is argument 0 and the value argument
    // 1, in the order newSyntax declares them.
    template <typename T>
    static void set(const MArgDatabase& args, const char* flag, bool append) {
        for (unsigned u = 0; u < args.numberOfFlagUses(flag); ++u) {
            MArgList list;
            args.getFlagArgumentList(flag, u, list);
            const std::string name = list.args()[0].text;
            const MArgList::Arg& arg = list.args()[1];
            T value{};
            if constexpr (std::is_same_v<T, std::string>) {
                value = argToString(arg);
            } else {
                // Both numeric types are read as a double, which holds any 32-bit int exactly. The
                // cast to int drops the fraction, so 2.7 would be stored as 2.
                double d = 0;
                argToDouble(arg, d);
                value = static_cast<T>(d);
            }
            // A new name starts as an empty int array, the variant's first alternative. The type
            // test below then swaps it for the right type, which is why appending to an unknown
            // name simply creates it.
            auto& slot = options()[name];
            // Appending to a variable of another type starts it afresh, as setting does.
            if (!append || !std::holds_alternative<std::vector<T>>(slot)) slot = std::vector<T>{};
            std::get<std::vector<T>>(slot).push_back(value);
        }
    }

    // The result's shape follows the element count, not how the variable was made: one element
    // returns a plain value, while none or several return an array. After -iv n 5 the query gives
    // 5, and after a further -iva n 6 it gives the array 5, 6.
    MStatus query(const std::string& name) {
        auto it = options().find(name);
        if (it == options().end()) {
            // An unknown variable answers the int 0 and succeeds, so a script cannot take this
            // result as proof that the variable exists.
            setResult(0);
            return MS::kSuccess;
        }
        const OptionValue& v = it->second;
        if (auto ints = std::get_if<std::vector<int>>(&v)) {
            if (ints->size() == 1) setResult((*ints)[0]);
            else {
                MIntArray a;
                for (int i : *ints) a.append(i);
                setResult(a);
            }
        } else if (auto floats = std::get_if<std::vector<double>>(&v)) {
            if (floats->size() == 1) setResult((*floats)[0]);
            else {
                MDoubleArray a;
                for (double d : *floats) a.append(d);
                setResult(a);
            }
        } else {
            const auto& strings = std::get<std::vector<std::string>>(v);
            if (strings.size() == 1) setResult(MString(strings[0].c_str()));
            else {
                MStringArray a;
                for (const std::string& s : strings) a.append(MString(s.c_str()));
                setResult(a);
            }
        }
        return MS::kSuccess;
    }
};

// --- scriptJob -------------------------------------------------------------------------

struct Job {
    // Numbered from 1 by create. The id, not the job's address, is what callbacks carry.
    int id = 0;
    // The description is the text -listJobs prints after the id. The script is what gets queued
    // when the job fires.
    std::string description, script;
    bool runOnce = false, isProtected = false, killWithScene = false;
    // Not owned, and used only to compare addresses when a widget is removed. Null for a job that
    // depends on no widget.
    const Widget* parent = nullptr;
    // All registrations made for this job. Each must be listed here, since kill removes only what
    // it finds in this list.
    std::vector<MCallbackId> callbacks;
    // The watched attribute. It stays a null plug for -event jobs.
    MPlug plug;
};

// Owns all live jobs. Callbacks look their job up here by id, so a call for a job already ended
// finds nothing and does no harm to memory.
std::map<int, std::unique_ptr<Job>>& jobs() {
    static std::map<int, std::unique_ptr<Job>> j;
    return j;
}

// The single way a job ends: its callbacks are removed first and then the job is destroyed, so the
// caller must not touch it afterwards. An unknown id is ignored, which also covers the same id
// being killed twice.
void kill(int id) {
    auto it = jobs().find(id);
    if (it == jobs().end()) return;
    for (MCallbackId cb : it->second->callbacks) MMessage::removeCallback(cb);
    jobs().erase(it);
}

// Jobs run when the host is idle, as the package runs them: never inside the change that
// triggered them.
void trigger(Job& job) {
    // The script must be queued before kill, which destroys the job and the script text with it. A
    // run-once job ends when it is triggered, not when its script runs, so a second change before
    // idle does not queue it again.
    deferScript(job.script);
    if (job.runOnce) kill(job.id);
}

// Registered for -event jobs. The user data is the job's id packed into the pointer, so it is
// never dereferenced.
void onEvent(void* data) {
    const int id = static_cast<int>(reinterpret_cast<std::intptr_t>(data));
    auto it = jobs().find(id);
    if (it != jobs().end()) trigger(*it->second);
}

// Called for changes on the whole node, so it filters twice: only messages that a value was set
// pass, and then only plugs at or below the watched one. Connecting or locking an attribute does
// not fire the job by itself.
void onAttribute(MNodeMessage::AttributeMessage msg, MPlug& plug, MPlug&, void* data) {
    const int id = static_cast<int>(reinterpret_cast<std::intptr_t>(data));
    auto it = jobs().find(id);
    if (it == jobs().end() || !(msg & MNodeMessage::kAttributeSet)) return;
    const MPlug& watched = it->second->plug;
    // A change of the watched plug or of one of its children or elements.
    for (MPlug p = plug;;) {
        // Returns at once, since a run-once job is destroyed by trigger and the watched reference
        // dies with it.
        if (p == watched) return trigger(*it->second);
        // Climbs one level at a time, from child to compound or from element to array. When
        // translate is watched, a change of translateX steps up once and matches. When translateX
        // is watched, a change reported on translate climbs past it and ends without a match.
        if (p.isChild()) p = p.parent();
        else if (p.isElement()) p = p.array();
        else return;
    }
}

// Ends an attribute job when its node is about to be removed, since the watched plug goes with the
// node.
void onNodeGone(MObject&, void* data) { kill(static_cast<int>(reinterpret_cast<std::intptr_t>(data))); }

// Runs after File New and after File Open. The ids are collected first because kill erases from
// the map, which would break the loop iterating over it.
void onNewScene(void*) {
    std::vector<int> doomed;
    for (const auto& [id, job] : jobs())
        if (job->killWithScene) doomed.push_back(id);
    for (int id : doomed) kill(id);
}

// Creates, lists and ends jobs. The state lives in jobs() and not in the command object, so a job
// goes on after the call that made it.
class ScriptJobCommand : public BuiltinCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.addFlag("-e", "-event", MSyntax::kString, MSyntax::kString);
        s.addFlag("-ac", "-attributeChange", MSyntax::kString, MSyntax::kString);
        s.addFlag("-k", "-kill", MSyntax::kLong);
        s.makeFlagMultiUse("-k");
        s.addFlag("-ka", "-killAll");
        s.addFlag("-f", "-force");
        s.addFlag("-ex", "-exists", MSyntax::kLong);
        s.addFlag("-lj", "-listJobs");
        s.addFlag("-le", "-listEvents");
        s.addFlag("-p", "-parent", MSyntax::kString);
        s.addFlag("-ro", "-runOnce", MSyntax::kBoolean);
        s.addFlag("-pro", "-protected");
        s.addFlag("-kws", "-killWithScene");
        return s;
    }

  protected:
    MStatus run(const MArgDatabase& args) override {
        if (args.isFlagSet("-ex")) {
            setResult(jobs().count(args.flagArgumentInt("-ex", 0)) > 0);
            return MS::kSuccess;
        }
        if (args.isFlagSet("-le")) {
            MStringArray names;
            MEventMessage::getEventNames(names);
            setResult(names);
            return MS::kSuccess;
        }
        if (args.isFlagSet("-lj")) {
            MStringArray out;
            // The map is ordered by id, so the jobs are listed from oldest to newest.
            for (const auto& [id, job] : jobs()) out.append(MString((std::to_string(id) + ": " + job->description).c_str()));
            setResult(out);
            return MS::kSuccess;
        }
        const bool force = args.isFlagSet("-f");
        if (args.isFlagSet("-k")) {
            // All ids are checked before any job is killed. With -kill 3 -kill 99, where 99 does
            // not exist, the command fails and job 3 keeps running.
            std::vector<int> ids;
            for (unsigned u = 0; u < args.numberOfFlagUses("-k"); ++u) {
                MArgList list;
                args.getFlagArgumentList("-k", u, list);
                const int id = static_cast<int>(list.args()[0].number);
                auto it = jobs().find(id);
                if (it == jobs().end()) return error("scriptJob: Job " + std::to_string(id) + " does not exist.");
                if (it->second->isProtected && !force)
                    return error("scriptJob: Job " + std::to_string(id) + " is protected; use -force to kill it.");
                ids.push_back(id);
            }
            for (int id : ids) kill(id);
            return MS::kSuccess;
        }
        if (args.isFlagSet("-ka")) {
            // Unlike -kill, this passes over protected jobs silently unless -force is given.
            std::vector<int> ids;
            for (const auto& [id, job] : jobs())
                if (force || !job->isProtected) ids.push_back(id);
            for (int id : ids) kill(id);
            return MS::kSuccess;
        }
        return create(args);
    }

  private:
    MStatus create(const MArgDatabase& args) {
        static int nextId = 0;
        auto job = std::make_unique<Job>();
        // The number is taken before the arguments are checked, so a failed call uses one up. Gaps
        // in the ids are normal, and an id is not handed out again after its job ends.
        job->id = ++nextId;
        job->runOnce = args.isFlagSet("-ro") && args.flagArgumentBool("-ro", 0);
        job->isProtected = args.isFlagSet("-pro");
        job->killWithScene = args.isFlagSet("-kws");
        if (args.isFlagSet("-p")) {
            const std::string parent = args.flagArgumentString("-p", 0).str();
            // The parent must already exist. Its removal later ends the job through the listener
            // set in registerStockCommands.
            job->parent = WidgetTree::instance().find(parent);
            if (!job->parent) return widgetNotFound("scriptJob", parent);
        }
        void* data = reinterpret_cast<void*>(static_cast<std::intptr_t>(job->id));
        MStatus status;
        // -event is tested first, so -attributeChange is ignored when both are given.
        if (args.isFlagSet("-e")) {
            const MString event = args.flagArgumentString("-e", 0);
            job->script = args.flagArgumentString("-e", 1).str();
            job->description = "\"-event\" \"" + std::string(event.str()) + "\" \"" + job->script + "\"";
            // The event name is checked by the registration itself: a bad status means it is
            // unknown, and the unfinished job is freed on return.
            const MCallbackId id = MEventMessage::addEventCallback(event, onEvent, data, &status);
            if (!status) return error("scriptJob: '" + std::string(event.str()) + "' is not an event (see scriptJob -listEvents).");
            job->callbacks.push_back(id);
        } else if (args.isFlagSet("-ac")) {
            const std::string name = args.flagArgumentString("-ac", 0).str();
            job->script = args.flagArgumentString("-ac", 1).str();
            job->description = "\"-attributeChange\" \"" + name + "\" \"" + job->script + "\"";
            MSelectionList list;
            // The name must resolve to an attribute, such as a node name followed by .translateX.
            // A node alone has no plug, so it gives the same error as a missing object.
            if (!list.add(MString(name.c_str())) || !list.getPlug(0, job->plug))
                return error("scriptJob: No object matches name: " + name);
            MObject node = job->plug.node();
            // The callback covers the whole node, and onAttribute sorts out the watched plug.
            job->callbacks.push_back(MNodeMessage::addAttributeChangedCallback(node, onAttribute, data));
            job->callbacks.push_back(MNodeMessage::addNodePreRemovalCallback(node, onNodeGone, data));
        } else {
            return error("scriptJob: name what the job waits for (-event or -attributeChange).");
        }
        setResult(job->id);
        // The job enters the map only after everything has succeeded. From here the map owns it,
        // and the local pointer is empty.
        jobs()[job->id] = std::move(job);
        return MS::kSuccess;
    }
};

// --- the main window and the stock procedures -------------------------------------------

const char* const kStockMel = R"MEL(
global string $gMainWindow = "MayaWindow";
global string $gAnimationMenus[];

// The main window's menu bar, with the menus of the animation menu set.
if (!`window -exists MayaWindow`) {
    window -title "kthost" -menuBar true MayaWindow;
    columnLayout MainWindowLayout;
    $gAnimationMenus = {`menu -label "Animate" -tearOff true mainAnimateMenu`};
}

// Switches the selection to the components of $item that $mask names (vertex, edge,
// facet, ...): the object is hilited and component selection mode turned on.
global proc doMenuComponentSelection(string $item, string $mask) {
    hilite -replace $item;
    selectMode -component;
}

// Toggles between object and component selection; going to components hilites the
// selected objects so their components can be picked.
global proc SelectToggleMode() {
    if (`selectMode -q -object`) {
        string $objects[] = `ls -sl -o`;
        if (size($objects)) hilite -replace $objects;
        selectMode -component;
    } else {
        selectMode -object;
    }
}
)MEL";

}  // namespace

// Registers both commands and ties jobs to scene changes and widget removal. The callback ids are
// not kept, so these listeners stay for the rest of the session.
void registerStockCommands() {
    addBuiltin<OptionVarCommand>("optionVar");
    addBuiltin<ScriptJobCommand>("scriptJob");
    MSceneMessage::addCallback(MSceneMessage::kAfterNew, onNewScene, nullptr);
    MSceneMessage::addCallback(MSceneMessage::kAfterOpen, onNewScene, nullptr);
    // Jobs tied to a widget end with it.
    WidgetTree::instance().onRemove([](const Widget& w) {
        // Widgets are matched by address. The ids are gathered before killing, as in onNewScene,
        // so that the loop does not run over a changing map.
        std::vector<int> doomed;
        for (const auto& [id, job] : jobs())
            if (job->parent == &w) doomed.push_back(id);
        for (int id : doomed) kill(id);
    });
}

// Ends protected jobs as well, which -killAll leaves alone without -force. Each kill erases the
// first entry, so the loop finishes.
void killScriptJobs() {
    while (!jobs().empty()) kill(jobs().begin()->first);
}

// Runs the MEL above and returns false if it stopped on an error. The script calls window,
// columnLayout and menu, so those commands must be registered first. A window that already exists
// is kept and not built again.
bool startStockInterface() { return MelBinding::instance().execute(kStockMel).ok; }

}  // namespace kthost::ui
