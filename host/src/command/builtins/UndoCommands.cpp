// undo, redo, undoInfo.
#include "command/builtins/Builtins.h"
#include "command/builtins/DeferredCommands.h"

#include "command/UndoQueue.h"

namespace kthost {

namespace {

class UndoCommand : public BuiltinCommand {
public:
    static MSyntax newSyntax() { return MSyntax(); }
    MStatus doIt(const MArgList&) override {
        std::string text;
        if (!UndoQueue::instance().undo(&text)) {
            displayWarning("There are no more commands to undo.");
            return MS::kSuccess;
        }
        displayInfo(MString("Undo: " + text));
        return MS::kSuccess;
    }
};

class RedoCommand : public BuiltinCommand {
public:
    static MSyntax newSyntax() { return MSyntax(); }
    MStatus doIt(const MArgList&) override {
        std::string text;
        if (!UndoQueue::instance().redo(&text)) {
            displayWarning("There are no more commands to redo.");
            return MS::kSuccess;
        }
        displayInfo(MString("Redo: " + text));
        return MS::kSuccess;
    }
};

class UndoInfoCommand : public BuiltinCommand {
public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.enableQuery();
        s.addFlag("-st", "-state", MSyntax::kBoolean);
        s.addFlag("-l", "-length", MSyntax::kLong);
        s.addFlag("-in", "-infinity", MSyntax::kBoolean);
        s.addFlag("-fl", "-flush");
        s.addFlag("-un", "-undoName");
        s.addFlag("-rn", "-redoName");
        s.addFlag("-uq", "-undoQueueEmpty");
        return s;
    }
    MStatus run(const MArgDatabase& args) override {
        UndoQueue& q = UndoQueue::instance();
        if (args.isQuery()) {
            if (args.isFlagSet("-st")) setResult(q.enabled());
            else if (args.isFlagSet("-l")) setResult(static_cast<int>(q.length()));
            else if (args.isFlagSet("-in")) setResult(q.length() == 0);
            else if (args.isFlagSet("-un")) setResult(MString(q.undoName()));
            else if (args.isFlagSet("-rn")) setResult(MString(q.redoName()));
            else if (args.isFlagSet("-uq")) setResult(q.size() == 0);
            else return error("undoInfo: name the setting to query");
            return MS::kSuccess;
        }
        bool on = false;
        int length = 0;
        if (args.getFlagArgument("-st", 0, on)) q.setEnabled(on);
        if (args.getFlagArgument("-l", 0, length)) {
            if (length < 0) return error("undoInfo: the queue length cannot be negative");
            q.setLength(static_cast<size_t>(length));
        }
        if (args.getFlagArgument("-in", 0, on) && on) q.setLength(0);
        if (args.isFlagSet("-fl")) q.flush();
        return MS::kSuccess;
    }
};

}  // namespace

void registerUndoCommands() {
    addBuiltin<UndoCommand>("undo");
    addBuiltin<RedoCommand>("redo");
    addBuiltin<UndoInfoCommand>("undoInfo");
}

void registerCoreBuiltins() {
    static bool done = false;
    if (done) return;
    done = true;
    registerNodeCommands();
    registerAttributeCommands();
    registerConnectionCommands();
    registerUndoCommands();
    registerSystemCommands();
    registerDeferredCommands();
    registerAttributeQueryCommands();
    registerAttributeEditCommands();
    registerGraphQueryCommands();
    registerHelpCommand();
}

}  // namespace kthost
