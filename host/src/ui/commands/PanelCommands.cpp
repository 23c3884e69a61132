// getPanel, modelPanel, modelEditor, lookThru, setFocus and isolateSelect.
#include "ui/commands/UiCommands.h"

#include "ui/CameraView.h"

#include <maya/MDagPath.h>
#include <maya/MGlobal.h>
#include <maya/MSelectionList.h>
#include <maya/MStringArray.h>

namespace kthost {

Panel* commandPanel(const std::string& command, const MString& name) {
    Panels& panels = Panels::instance();
    Panel* panel = name.isEmpty() ? panels.focus() : panels.find(name.str());
    if (!panel)
        MGlobal::displayError(MString((command + ": Object '" + name.str() + "' not found.").c_str()));
    return panel;
}

MString firstObject(const MArgDatabase& args, unsigned int index) {
    MStringArray objects;
    args.getObjects(objects);
    return index < objects.length() ? objects[index] : MString();
}

namespace {

MStringArray panelNames() {
    MStringArray names;
    for (const auto& p : Panels::instance().all()) names.append(MString(p->name.c_str()));
    return names;
}

// getPanel: -withFocus the panel with the focus; -all, -visiblePanels and -type modelPanel
// every model panel; -underPointer the panel the pointer was last over, which headless is
// the one with the focus.
class GetPanelCommand : public BuiltinCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.addFlag("-wf", "-withFocus");
        s.addFlag("-all", "-allPanels");
        s.addFlag("-vis", "-visiblePanels");
        s.addFlag("-typ", "-type", MSyntax::kString);
        s.addFlag("-up", "-underPointer");
        s.addFlag("-to", "-typeOf", MSyntax::kString);
        return s;
    }

  protected:
    MStatus run(const MArgDatabase& args) override {
        Panels& panels = Panels::instance();
        if (args.isFlagSet("-wf") || args.isFlagSet("-up")) {
            setResult(MString(panels.focus() ? panels.focus()->name.c_str() : ""));
            return MS::kSuccess;
        }
        if (args.isFlagSet("-to")) {
            const MString name = args.flagArgumentString("-to", 0);
            if (!panels.find(name.str()))
                return error("getPanel: Object '" + name.str() + "' not found.");
            setResult(MString("modelPanel"));
            return MS::kSuccess;
        }
        if (args.isFlagSet("-typ")) {
            const MString type = args.flagArgumentString("-typ", 0);
            setResult(type == "modelPanel" ? panelNames() : MStringArray());
            return MS::kSuccess;
        }
        if (args.isFlagSet("-all") || args.isFlagSet("-vis")) {
            setResult(panelNames());
            return MS::kSuccess;
        }
        return error("getPanel: name what to return (-withFocus, -all, -type, -underPointer)");
    }
};

class ModelPanelCommand : public BuiltinCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.enableQuery();
        s.enableEdit();
        s.addFlag("-cam", "-camera", MSyntax::kString);
        s.addFlag("-ex", "-exists");
        s.setObjectType(MSyntax::kStringObjects, 0, 1);
        return s;
    }

  protected:
    MStatus run(const MArgDatabase& args) override {
        const MString name = firstObject(args);
        if (args.isFlagSet("-ex")) {
            setResult(Panels::instance().find(name.str()) != nullptr);
            return MS::kSuccess;
        }
        if (!args.isQuery() && !args.isEdit())
            return error("modelPanel: the host has the four model panels only; use -q or -e");
        Panel* panel = name.isEmpty() ? nullptr : Panels::instance().find(name.str());
        if (!panel) return error("modelPanel: Object '" + name.str() + "' not found.");
        if (args.isQuery()) {
            if (!args.isFlagSet("-cam")) return error("modelPanel: name what to query (-camera)");
            setResult(MString(panel->camera.c_str()));
            return MS::kSuccess;
        }
        if (args.isFlagSet("-cam")) {
            const MString camera = args.flagArgumentString("-cam", 0);
            if (!lookThrough(*panel, camera.str()))
                return error("modelPanel: '" + camera.str() + "' is not a camera.");
        }
        return MS::kSuccess;
    }
};

class ModelEditorCommand : public BuiltinCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.enableQuery();
        s.enableEdit();
        s.addFlag("-da", "-displayAppearance", MSyntax::kString);
        s.addFlag("-cam", "-camera", MSyntax::kString);
        s.setObjectType(MSyntax::kStringObjects, 0, 1);
        return s;
    }

  protected:
    MStatus run(const MArgDatabase& args) override {
        Panel* panel = commandPanel("modelEditor", firstObject(args));
        if (!panel) return MS::kFailure;
        if (args.isQuery()) {
            if (args.isFlagSet("-da")) setResult(MString(panel->appearance.c_str()));
            else if (args.isFlagSet("-cam")) setResult(MString(panel->camera.c_str()));
            else return error("modelEditor: name what to query (-displayAppearance, -camera)");
            return MS::kSuccess;
        }
        if (!args.isEdit()) return error("modelEditor: the host has the four model editors only; use -q or -e");
        if (args.isFlagSet("-da")) {
            const std::string value = args.flagArgumentString("-da", 0).str();
            if (!isDisplayAppearance(value))
                return error("modelEditor: Invalid display appearance '" + value +
                             "' (wireframe, points, boundingBox, smoothShaded, flatShaded).");
            panel->appearance = value;
        }
        return MS::kSuccess;
    }
};

// lookThru [-q] CAMERA [PANEL]: the panel (the one with the focus by default) looks
// through the camera.
class LookThruCommand : public BuiltinCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.enableQuery();
        s.setObjectType(MSyntax::kStringObjects, 0, 2);
        return s;
    }

  protected:
    MStatus run(const MArgDatabase& args) override {
        MStringArray objects;
        args.getObjects(objects);
        if (args.isQuery()) {
            Panel* panel = commandPanel("lookThru", objects.length() > 0 ? objects[0] : MString());
            if (!panel) return MS::kFailure;
            setResult(MString(panel->camera.c_str()));
            return MS::kSuccess;
        }
        if (objects.length() == 0) return error("lookThru: name the camera to look through");
        Panel* panel = commandPanel("lookThru", objects.length() > 1 ? objects[1] : MString());
        if (!panel) return MS::kFailure;
        if (!lookThrough(*panel, objects[0].str()))
            return error("lookThru: '" + objects[0].str() + "' is not a camera.");
        return MS::kSuccess;
    }
};

class SetFocusCommand : public BuiltinCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.setObjectType(MSyntax::kStringObjects, 1, 1);
        return s;
    }

  protected:
    MStatus run(const MArgDatabase& args) override {
        Panel* panel = commandPanel("setFocus", firstObject(args));
        if (!panel) return MS::kFailure;
        Panels::instance().setFocus(panel);
        return MS::kSuccess;
    }
};

// isolateSelect -state 1 PANEL shows only what is selected then (and what lies below it);
// -state 0 shows everything again.
class IsolateSelectCommand : public BuiltinCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.enableQuery();
        s.addFlag("-s", "-state", MSyntax::kBoolean);
        s.setObjectType(MSyntax::kStringObjects, 1, 1);
        return s;
    }

  protected:
    MStatus run(const MArgDatabase& args) override {
        Panel* panel = commandPanel("isolateSelect", firstObject(args));
        if (!panel) return MS::kFailure;
        if (args.isQuery()) {
            setResult(panel->isolate);
            return MS::kSuccess;
        }
        if (!args.isFlagSet("-s")) return error("isolateSelect: name the state (-state 0 or 1)");
        const bool on = args.flagArgumentBool("-s", 0);
        if (on && !panel->isolate) {
            panel->isolated.clear();
            MSelectionList list;
            MGlobal::getActiveSelectionList(list);
            for (unsigned int i = 0; i < list.length(); ++i) {
                MDagPath path;
                if (list.getDagPath(i, path)) panel->isolated.insert(path.fullPathName().str());
            }
        }
        panel->isolate = on;
        return MS::kSuccess;
    }
};

}  // namespace

void registerPanelCommands() {
    addBuiltin<GetPanelCommand>("getPanel");
    addBuiltin<ModelPanelCommand>("modelPanel");
    addBuiltin<ModelEditorCommand>("modelEditor");
    addBuiltin<LookThruCommand>("lookThru");
    addBuiltin<SetFocusCommand>("setFocus");
    addBuiltin<IsolateSelectCommand>("isolateSelect");
}

}  // namespace kthost
