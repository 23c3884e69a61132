// undo, redo, undoInfo, flushUndo.
#include "command/builtins/Builtins.h"
#include "command/builtins/DeferredCommands.h"

#include "command/UndoQueue.h"

#include <kthost/Output.h>

namespace kthost {

namespace {

// As the Script Editor shows it: "// Undo: createNode ... //".
void announce(const char* what, const std::string& text) {
    scriptOutputLine("// " + std::string(what) + ": " + text + " //");
}

class UndoCommand : public BuiltinCommand {
public:
    static MSyntax newSyntax() { return MSyntax(); }
    MStatus doIt(const MArgList&) override {
        std::string text;
        if (!UndoQueue::instance().undo(&text)) {
            displayWarning("There are no more commands to undo.");
            return MS::kSuccess;
        }
        announce("Undo", text);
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
        announce("Redo", text);
        return MS::kSuccess;
    }
};

class UndoInfoCommand : public BuiltinCommand {
public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.enableQuery();
        s.addFlag("-st", "-state", MSyntax::kBoolean);
        s.addFlag("-swf", "-stateWithoutFlush", MSyntax::kBoolean);
        s.addFlag("-l", "-length", MSyntax::kLong);
        s.addFlag("-in", "-infinity", MSyntax::kBoolean);
        s.addFlag("-fl", "-flush");
        s.addFlag("-un", "-undoName");
        s.addFlag("-rn", "-redoName");
        s.addFlag("-uq", "-undoQueueEmpty");
        s.addFlag("-rqe", "-redoQueueEmpty");
        s.addFlag("-ock", "-openChunk");
        s.addFlag("-cck", "-closeChunk");
        s.addFlag("-cn", "-chunkName", MSyntax::kString);
        return s;
    }
    MStatus run(const MArgDatabase& args) override {
        UndoQueue& q = UndoQueue::instance();
        if (args.isQuery()) {
            if (args.isFlagSet("-st") || args.isFlagSet("-swf")) setResult(q.enabled());
            else if (args.isFlagSet("-l")) setResult(static_cast<int>(q.length()));
            else if (args.isFlagSet("-in")) setResult(q.length() == 0);
            else if (args.isFlagSet("-un")) setResult(MString(q.undoName()));
            else if (args.isFlagSet("-rn")) setResult(MString(q.redoName()));
            else if (args.isFlagSet("-uq")) setResult(q.size() == 0);
            else if (args.isFlagSet("-rqe")) setResult(q.redoEmpty());
            else setResult(static_cast<int>(q.size()));
            return MS::kSuccess;
        }
        bool on = false;
        int length = 0;
        // Turning undo off empties the queue, unless asked not to.
        if (args.getFlagArgument("-st", 0, on)) {
            if (!on) q.flush();
            q.setEnabled(on);
        }
        if (args.getFlagArgument("-swf", 0, on)) q.setEnabled(on);
        if (args.getFlagArgument("-l", 0, length)) {
            if (length < 0) return error("undoInfo: the queue length cannot be negative");
            q.setLength(static_cast<size_t>(length));
        }
        if (args.getFlagArgument("-in", 0, on) && on) q.setLength(0);
        if (args.isFlagSet("-fl")) q.flush();
        if (args.isFlagSet("-ock")) {
            MString name;
            args.getFlagArgument("-cn", 0, name);
            q.openChunk(name.str());
        }
        if (args.isFlagSet("-cck") && !q.closeChunk())
            displayWarning("undoInfo: there is no open chunk to close.");
        return MS::kSuccess;
    }
};

class FlushUndoCommand : public BuiltinCommand {
public:
    static MSyntax newSyntax() { return MSyntax(); }
    MStatus doIt(const MArgList&) override {
        UndoQueue::instance().flush();
        return MS::kSuccess;
    }
};

}  // namespace

void registerUndoCommands() {
    addBuiltin<UndoCommand>("undo");
    addBuiltin<RedoCommand>("redo");
    addBuiltin<UndoInfoCommand>("undoInfo");
    addBuiltin<FlushUndoCommand>("flushUndo");
}

void registerCoreBuiltins() {
    static bool done = false;
    if (done) return;
    done = true;
    registerNodeCommands();
    registerAttributeCommands();
    registerDynamicAttributeCommands();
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
