// selectMode, hilite and selectType: object or component selection, the objects whose
// components are shown and picked, and the kinds picks may select.
#include "ui/commands/UiCommands.h"

#include "ui/SelectableTypes.h"

#include <maya/MGlobal.h>

namespace kthost {

namespace {

// selectMode -object | -component; -q -object / -q -component answer whether that mode is on.
class SelectModeCommand : public BuiltinCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.enableQuery();
        s.addFlag("-o", "-object");
        s.addFlag("-co", "-component");
        return s;
    }
    bool isUndoable() const override { return false; }

  protected:
    MStatus run(const MArgDatabase& args) override {
        const bool object = args.isFlagSet("-o"), component = args.isFlagSet("-co");
        if (object == component) return error("selectMode: give one of -object and -component");
        const MGlobal::MSelectionMode mode = object ? MGlobal::kSelectObjectMode : MGlobal::kSelectComponentMode;
        if (args.isQuery()) {
            setResult(MGlobal::selectionMode() == mode);
            return MS::kSuccess;
        }
        return MGlobal::setSelectionMode(mode);
    }
};

// hilite [-r] [-u] [-tgl] [OBJECTS]: hilites the objects (the selection when none are named).
class HiliteCommand : public BuiltinCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.addFlag("-r", "-replace");
        s.addFlag("-u", "-unHilite");
        s.addFlag("-tgl", "-toggle");
        s.setObjectType(MSyntax::kSelectionList);
        s.useSelectionAsDefault(true);
        return s;
    }
    bool isUndoable() const override { return true; }

  protected:
    MStatus run(const MArgDatabase& args) override {
        MGlobal::getHiliteList(m_before);
        MSelectionList named;
        if (!args.getObjects(named)) return MS::kFailure;
        MGlobal::ListAdjustment mode = MGlobal::kAddToList;
        if (args.isFlagSet("-r")) mode = MGlobal::kReplaceList;
        else if (args.isFlagSet("-u")) mode = MGlobal::kRemoveFromList;
        else if (args.isFlagSet("-tgl")) mode = MGlobal::kXORWithList;
        MGlobal::setHiliteList(named, mode);
        MGlobal::getHiliteList(m_after);
        return MS::kSuccess;
    }
    MStatus undoIt() override { return MGlobal::setHiliteList(m_before); }
    MStatus redoIt() override { return MGlobal::setHiliteList(m_after); }

  private:
    MSelectionList m_before, m_after;
};

// selectType -FLAG true|false ...: which kinds picks may select (-polymesh, -locator,
// -vertex, -allObjects, -allComponents, …); -q -FLAG: whether every type the flag stands
// for is selectable.
class SelectTypeCommand : public BuiltinCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.enableQuery();
        for (const auto& [shortName, longName] : selectTypeFlags())
            s.addFlag((std::string("-") + shortName).c_str(), (std::string("-") + longName).c_str(), MSyntax::kBoolean);
        return s;
    }
    bool isUndoable() const override { return !m_changes.empty(); }  // queries are not

  protected:
    MStatus run(const MArgDatabase& args) override {
        std::vector<std::string> flags;
        for (const auto& [shortName, longName] : selectTypeFlags())
            if (args.isFlagSet((std::string("-") + shortName).c_str())) flags.push_back(shortName);
        if (flags.empty()) return error("selectType: give a selection type flag");
        if (args.isQuery()) {
            bool on = true;
            for (MSelectionMask::SelectionType t : selectTypeFlag(flags[0])) on = on && isSelectable(t);
            setResult(on);
            return MS::kSuccess;
        }
        for (const std::string& flag : flags) {
            const bool on = args.flagArgumentBool(("-" + flag).c_str(), 0);
            for (MSelectionMask::SelectionType t : selectTypeFlag(flag)) {
                m_changes.push_back({t, isSelectable(t), on});
                setSelectable(t, on);
            }
        }
        return MS::kSuccess;
    }
    MStatus undoIt() override {
        for (auto it = m_changes.rbegin(); it != m_changes.rend(); ++it) setSelectable(it->type, it->before);
        return MS::kSuccess;
    }
    MStatus redoIt() override {
        for (const Change& c : m_changes) setSelectable(c.type, c.after);
        return MS::kSuccess;
    }

  private:
    struct Change {
        MSelectionMask::SelectionType type;
        bool before, after;
    };
    std::vector<Change> m_changes;
};

}  // namespace

void registerSelectionCommands() {
    addBuiltin<SelectModeCommand>("selectMode");
    addBuiltin<HiliteCommand>("hilite");
    addBuiltin<SelectTypeCommand>("selectType");
}

}  // namespace kthost
