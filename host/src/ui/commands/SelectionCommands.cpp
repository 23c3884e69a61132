// selectMode and hilite: object or component selection, and the objects whose components
// are shown and picked.
#include "ui/commands/UiCommands.h"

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

}  // namespace

void registerSelectionCommands() {
    addBuiltin<SelectModeCommand>("selectMode");
    addBuiltin<HiliteCommand>("hilite");
}

}  // namespace kthost
