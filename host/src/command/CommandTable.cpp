#include "command/CommandTable.h"

#include "command/UndoQueue.h"

#include <kthost/Output.h>
#include <maya/MPxCommand.h>

namespace kthost {

CommandResult& currentResult() {
    static CommandResult result;
    return result;
}

CommandTable& CommandTable::instance() {
    static CommandTable table;
    return table;
}

MStatus CommandTable::add(CommandEntry entry) {
    if (entry.name.empty() || !entry.creator || m_entries.count(entry.name)) return MS::kFailure;
    m_entries[entry.name] = std::move(entry);
    return MS::kSuccess;
}

MStatus CommandTable::remove(const std::string& name) {
    return m_entries.erase(name) ? MS::kSuccess : MS::kFailure;
}

const CommandEntry* CommandTable::find(const std::string& name) const {
    auto it = m_entries.find(name);
    return it == m_entries.end() ? nullptr : &it->second;
}

std::vector<std::string> CommandTable::names() const {
    std::vector<std::string> out;
    for (const auto& [name, entry] : m_entries) out.push_back(name);
    return out;
}

CommandOutcome CommandTable::run(const std::string& name, const MArgList& args,
                                 const std::string& text) {
    CommandOutcome outcome;
    const CommandEntry* entry = find(name);
    if (!entry) {
        outcome.error = "Cannot find procedure \"" + name + "\".";
        return outcome;
    }
    // Copies: a command may unload the plug-in that registered it.
    const CommandEntry e = *entry;
    std::unique_ptr<MPxCommand> command(static_cast<MPxCommand*>(e.creator()));
    if (!command) {
        outcome.error = name + ": the command could not be created";
        return outcome;
    }
    command->setCommandString(MString(text));
    command->setHostSyntax(e.syntaxCreator ? e.syntaxCreator() : MSyntax(), bool(e.syntaxCreator));

    CommandResult outer = currentResult();
    currentResult().clear();
    const unsigned long errorsBefore = errorsReported();
    ++m_depth;
    MStatus status = e.invoke ? e.invoke(*command, args) : command->doIt(args);
    --m_depth;
    outcome.result = currentResult();
    currentResult() = outer;
    outcome.ok = status == MS::kSuccess;
    outcome.errorShown = errorsReported() > errorsBefore;
    if (!outcome.ok && !outcome.errorShown) outcome.error = name + ": " + status.errorString().str();
    if (outcome.ok && command->isUndoable() && (m_depth == 0 || recordNested))
        UndoQueue::instance().push(std::move(command), text);
    return outcome;
}

}  // namespace kthost
