// help CMD: a command's synopsis and flags, written from the syntax it registered, so
// built-in and plug-in commands describe themselves the same way. The text is the result;
// -syntaxOnly gives the synopsis line alone, -list the commands whose names match a
// wildcard pattern, and no name at all describes help itself.
#include "command/builtins/Builtins.h"

#include "dg/SelectionHooks.h"

#include <maya/MStringArray.h>

#include <algorithm>

namespace kthost {

namespace {

const char* argTypeName(MSyntax::MArgType type) {
    switch (type) {
        case MSyntax::kBoolean:
            return "on|off";
        case MSyntax::kLong:
            return "Int";
        case MSyntax::kUnsigned:
            return "UnsignedInt";
        case MSyntax::kDouble:
            return "Float";
        case MSyntax::kDistance:
            return "Length";
        case MSyntax::kAngle:
            return "Angle";
        case MSyntax::kTime:
            return "Time";
        case MSyntax::kSelectionItem:
            return "Name";
        default:
            return "String";
    }
}

std::string padded(std::string text, size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

std::string flagLine(const MSyntax::Flag& f) {
    std::string line =
        padded(std::string(std::max<int>(0, 4 - static_cast<int>(f.shortName.size())), ' ') + "-" +
                   f.shortName + " -" + f.longName,
               32);
    for (MSyntax::MArgType t : f.args) line += std::string(argTypeName(t)) + " ";
    if (f.multiUse) line += "(multi-use) ";
    if (f.queryWithArgs)
        line += f.queryArgsOptional ? "(Query Arg Optional) " : "(Query Arg Mandatory) ";
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

std::string synopsisLine(const std::string& name, const MSyntax& syntax) {
    std::string text = "Synopsis: " + name + " [flags]";
    for (MSyntax::MArgType t : syntax.commandArgs()) text += std::string(" ") + argTypeName(t);
    if (syntax.objectFormat() == MSyntax::kStringObjects ||
        syntax.objectFormat() == MSyntax::kSelectionList)
        text += syntax.minObjects() > 0 ? " String..." : " [String...]";
    return text;
}

std::string synopsis(const std::string& name, const MSyntax& syntax) {
    std::string text = synopsisLine(name, syntax);
    std::vector<MSyntax::Flag> flags = syntax.flags();
    std::sort(flags.begin(), flags.end(), [](const MSyntax::Flag& a, const MSyntax::Flag& b) {
        return a.longName < b.longName;
    });
    if (syntax.editEnabled()) flags.insert(flags.begin(), {"e", "edit", {}});
    if (syntax.queryEnabled())
        flags.insert(flags.begin() + (syntax.editEnabled() ? 1 : 0), {"q", "query", {}});
    text += "\nFlags:";
    for (const MSyntax::Flag& f : flags) text += "\n" + flagLine(f);
    return text;
}

class HelpCommand : public BuiltinCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.addFlag("-l", "-list");
        s.addFlag("-so", "-syntaxOnly");
        s.setObjectType(MSyntax::kStringObjects, 0, 1);
        return s;
    }

    MStatus run(const MArgDatabase& args) override {
        MStringArray names;
        args.getObjects(names);
        const CommandTable& table = CommandTable::instance();
        if (args.isFlagSet("-l")) {
            const std::string pattern = names.length() > 0 ? names[0].str() : "*";
            MStringArray matches;
            for (const std::string& n : table.names())
                if (wildcardMatch(pattern, n)) matches.append(MString(n));
            setResult(matches);
            return MS::kSuccess;
        }
        const std::string name = names.length() > 0 ? names[0].str() : "help";
        const CommandEntry* entry = table.find(name);
        if (!entry) return error("help: '" + name + "' is not a command");
        const MSyntax syntax = entry->syntaxCreator ? entry->syntaxCreator() : MSyntax();
        if (args.isFlagSet("-so")) {
            setResult(MString(synopsisLine(name, syntax)));
            return MS::kSuccess;
        }
        std::string text = names.length() == 0
                               ? "\nhelp CMD shows how to call the command CMD; help -list PATTERN "
                                 "lists the commands whose names match PATTERN.\n"
                               : std::string();
        text += "\n" + synopsis(name, syntax) + "\n\n";
        text += entry->pluginName.empty()
                    ? "Command Type: Command\n"
                    : "Command Type: Command (plug-in " + entry->pluginName + ")\n";
        setResult(MString(text));
        return MS::kSuccess;
    }
};

}  // namespace

void registerHelpCommand() {
    addBuiltin<HelpCommand>("help");
}

}  // namespace kthost
