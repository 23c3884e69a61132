// The host's built-in MEL commands, each an MPxCommand with its syntax, registered in the
// same table as plug-in commands.
#pragma once

#include "command/CommandTable.h"
#include "dg/Graph.h"

#include <maya/MArgDatabase.h>
#include <maya/MGlobal.h>
#include <maya/MPxCommand.h>
#include <maya/MSelectionList.h>

#include <string>
#include <vector>

namespace kthost {

/// Registers every built-in command of the graph and command layers.
void registerCoreBuiltins();

void registerNodeCommands();
void registerAttributeCommands();
void registerDynamicAttributeCommands();
void registerConnectionCommands();
void registerUndoCommands();
void registerSystemCommands();
void registerAttributeQueryCommands();
void registerAttributeEditCommands();
void registerGraphQueryCommands();
void registerHelpCommand();

/// A command that reports its own failures: error() shows the text and returns kFailure.
/// doIt parses the arguments against the command's syntax (the parser reports what is wrong)
/// and hands them to run().
class BuiltinCommand : public MPxCommand {
public:
    MStatus doIt(const MArgList& argList) override {
        MStatus status;
        MArgDatabase args(syntax(), argList, &status);
        return status ? run(args) : status;
    }

protected:
    virtual MStatus run(const MArgDatabase&) { return MS::kSuccess; }
    static MStatus error(const std::string& text) {
        displayError(MString(text));
        return MS::kFailure;
    }
};

/// A command whose changes are one recorded edit (a GraphEdit or a layer's kind of it),
/// undone and redone as a whole.
template <typename Edit>
class EditCommand : public BuiltinCommand {
public:
    bool isUndoable() const override { return true; }
    MStatus undoIt() override {
        m_edit.undo();
        return MS::kSuccess;
    }
    MStatus redoIt() override {
        m_edit.redo();
        return MS::kSuccess;
    }

protected:
    /// Takes back what the command did so far and reports `text`.
    MStatus fail(const std::string& text) {
        m_edit.rollBack();
        return error(text);
    }

    Edit m_edit;
};

/// The error of `command` when a locked node refuses changes to its attributes.
std::string lockedError(const std::string& command, const Node& node);

/// The nodes a command names (or the selection): each name must match.
bool namedNodes(const MArgDatabase& args, std::vector<Node*>& nodes, std::string& error);

}  // namespace kthost
