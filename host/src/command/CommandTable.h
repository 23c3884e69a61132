// The one table of commands MEL can call: the host's built-ins, plug-in commands and
// context commands, each created fresh per invocation, with the syntax it registered.
#pragma once

#include "command/CommandResult.h"

#include <maya/MArgList.h>
#include <maya/MPxCommand.h>
#include <maya/MStatus.h>
#include <maya/MSyntax.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace kthost {

struct CommandEntry {
    std::string name;
    std::function<void*()> creator;           // returns a new MPxCommand
    std::function<MSyntax()> syntaxCreator;   // empty: no syntax object
    std::string pluginName;                   // empty for built-ins
    /// Runs the instance; the default calls doIt. Context commands install their own.
    std::function<MStatus(MPxCommand&, const MArgList&)> invoke;
};

struct CommandOutcome {
    bool ok = false;
    CommandResult result;
    /// True when the command already reported its failure on the Script Editor.
    bool errorShown = false;
    std::string error;
};

class CommandTable {
public:
    static CommandTable& instance();

    MStatus add(CommandEntry entry);
    MStatus remove(const std::string& name);
    const CommandEntry* find(const std::string& name) const;
    std::vector<std::string> names() const;

    /// Creates the command, runs it and, when it succeeded and is undoable, hands it to the
    /// undo queue (only commands run from the top level, not from inside another command).
    CommandOutcome run(const std::string& name, const MArgList& args, const std::string& text);

    /// Nested commands run from a command's doIt enter the undo queue only while this is set.
    bool recordNested = false;

private:
    std::map<std::string, CommandEntry> m_entries;
    int m_depth = 0;
};

/// Registers a built-in command class: T with a static syntax() returning MSyntax.
template <typename T>
MStatus addBuiltin(const std::string& name) {
    CommandEntry e;
    e.name = name;
    e.creator = [] { return static_cast<void*>(static_cast<MPxCommand*>(new T)); };
    e.syntaxCreator = [] { return T::newSyntax(); };
    return CommandTable::instance().add(std::move(e));
}

}  // namespace kthost
