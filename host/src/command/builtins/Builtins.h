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

/// The nodes a command names (or the selection): each name must match.
bool namedNodes(const MArgDatabase& args, std::vector<Node*>& nodes, std::string& error);

}  // namespace kthost
