#include <maya/MAngle.h>
#include <maya/MArgDatabase.h>
#include <maya/MDistance.h>
#include <maya/MGlobal.h>
#include <maya/MSelectionList.h>
#include <maya/MStringArray.h>
#include <maya/MTime.h>

#include "command/ArgConvert.h"

using namespace kthost;

namespace {

const char* typeName(MSyntax::MArgType type) {
    switch (type) {
        case MSyntax::kBoolean: return "a boolean";
        case MSyntax::kLong: return "an integer";
        case MSyntax::kUnsigned: return "an unsigned integer";
        case MSyntax::kDouble:
        case MSyntax::kDistance:
        case MSyntax::kAngle:
        case MSyntax::kTime: return "a number";
        default: return "a string";
    }
}

bool accepts(MSyntax::MArgType type, const MArgList::Arg& arg) {
    double d;
    int i;
    bool b;
    switch (type) {
        case MSyntax::kBoolean: return argToBool(arg, b);
        case MSyntax::kLong: return argToInt(arg, i);
        case MSyntax::kUnsigned: return argToInt(arg, i) && i >= 0;
        case MSyntax::kDouble:
        case MSyntax::kDistance:
        case MSyntax::kAngle:
        case MSyntax::kTime: return argToDouble(arg, d);
        default: return true;
    }
}

std::string shown(const MSyntax::Flag& f) { return "-" + (f.longName.empty() ? f.shortName : f.longName); }

}  // namespace

MArgParser::~MArgParser() = default;

MArgParser::MArgParser(const MSyntax& syntax, const MArgList& argList, MStatus* status) {
    const bool parsed = parse(syntax, argList);
    if (status) *status = parsed ? MS::kSuccess : MS::kFailure;
}

bool MArgParser::parse(const MSyntax& syntax, const MArgList& argList) {
    auto fail = [&](const std::string& message) {
        MGlobal::displayError(MString(message));
        m_uses.clear();
        m_objects = MArgList();
        m_commandArgs = MArgList();
        return false;
    };
    const auto& args = argList.args();
    size_t commandArg = 0;
    for (size_t i = 0; i < args.size(); ++i) {
        const MArgList::Arg& a = args[i];
        if (isFlagWord(a)) {
            if (syntax.queryEnabled() && (a.text == "-q" || a.text == "-query")) {
                m_query = true;
                continue;
            }
            if (syntax.editEnabled() && (a.text == "-e" || a.text == "-edit")) {
                m_edit = true;
                continue;
            }
            const MSyntax::Flag* flag = syntax.findFlag(a.text);
            if (!flag) return fail("Invalid flag '" + a.text + "'");
            if (!flag->multiUse)
                for (const FlagUse& u : m_uses)
                    if (u.flag.longName == flag->longName && u.flag.shortName == flag->shortName)
                        return fail("Flag '" + shown(*flag) + "' can only be used once");
            FlagUse use{*flag, MArgList()};
            // In query mode a flag takes no arguments unless it asks for them.
            const bool takesArgs = !m_query || flag->queryWithArgs;
            if (takesArgs) {
                for (size_t k = 0; k < flag->args.size(); ++k) {
                    const bool optional = m_query && flag->queryArgsOptional;
                    if (i + 1 >= args.size() || (optional && isFlagWord(args[i + 1]))) {
                        if (optional) break;
                        return fail("Flag '" + shown(*flag) + "' must be passed " +
                                    std::to_string(flag->args.size()) + " argument(s)");
                    }
                    const MArgList::Arg& value = args[++i];
                    if (!accepts(flag->args[k], value))
                        return fail("Invalid argument '" + argToString(value) + "' for flag '" +
                                    shown(*flag) + "': expected " + typeName(flag->args[k]));
                    use.args.append(value);
                }
            }
            m_uses.push_back(use);
            continue;
        }
        if (commandArg < syntax.commandArgs().size()) {
            if (!accepts(syntax.commandArgs()[commandArg], a))
                return fail("Invalid argument '" + argToString(a) + "': expected " +
                            typeName(syntax.commandArgs()[commandArg]));
            m_commandArgs.append(a);
            ++commandArg;
            continue;
        }
        if (syntax.objectFormat() == MSyntax::kNone)
            return fail("Too many arguments: '" + argToString(a) + "' was not expected");
        m_objects.append(a);
    }
    if (m_query && m_edit) return fail("The query and edit flags cannot be used together");
    if (commandArg < syntax.commandArgs().size())
        return fail("Missing argument: " + std::to_string(syntax.commandArgs().size()) +
                    " expected, " + std::to_string(commandArg) + " given");
    const size_t objectCount = m_objects.args().size();
    const bool fromSelection = objectCount == 0 && syntax.selectionAsDefault();
    m_selectionDefault = fromSelection;
    if (!fromSelection && objectCount < syntax.minObjects())
        return fail("Not enough objects or values");
    if (objectCount > syntax.maxObjects()) return fail("Too many objects or values");
    m_parsed = true;
    return true;
}

const MArgParser::FlagUse* MArgParser::use(const char* flag, unsigned int useIndex) const {
    const std::string n = flag && flag[0] == '-' ? flag + 1 : (flag ? flag : "");
    unsigned int seen = 0;
    for (const FlagUse& u : m_uses)
        if (u.flag.shortName == n || u.flag.longName == n) {
            if (seen++ == useIndex) return &u;
        }
    return nullptr;
}

bool MArgParser::isFlagSet(const char* flag, MStatus* status) const {
    if (status) *status = MS::kSuccess;
    return use(flag, 0) != nullptr;
}

unsigned int MArgParser::numberOfFlagUses(const char* flag) const {
    unsigned int n = 0;
    while (use(flag, n)) ++n;
    return n;
}

unsigned int MArgParser::numberOfFlagsUsed() const { return static_cast<unsigned int>(m_uses.size()); }
bool MArgParser::isQuery(MStatus* status) const {
    if (status) *status = MS::kSuccess;
    return m_query;
}
bool MArgParser::isEdit(MStatus* status) const {
    if (status) *status = MS::kSuccess;
    return m_edit;
}

namespace {

template <typename T, typename Conv>
MStatus flagArg(const MArgList* list, unsigned int index, T& out, Conv conv) {
    if (!list || index >= list->args().size()) return MS::kFailure;
    return conv(list->args()[index], out) ? MS::kSuccess : MS::kFailure;
}

}  // namespace

#define KT_FLAG_LIST(flag) (use(flag, 0) ? &use(flag, 0)->args : nullptr)

MStatus MArgParser::getFlagArgument(const char* flag, unsigned int index, bool& result) const {
    return flagArg(KT_FLAG_LIST(flag), index, result, argToBool);
}
MStatus MArgParser::getFlagArgument(const char* flag, unsigned int index, int& result) const {
    return flagArg(KT_FLAG_LIST(flag), index, result, argToInt);
}
MStatus MArgParser::getFlagArgument(const char* flag, unsigned int index, unsigned int& result) const {
    int v = 0;
    MStatus s = flagArg(KT_FLAG_LIST(flag), index, v, argToInt);
    if (s && v < 0) return MS::kFailure;
    if (s) result = static_cast<unsigned int>(v);
    return s;
}
MStatus MArgParser::getFlagArgument(const char* flag, unsigned int index, double& result) const {
    return flagArg(KT_FLAG_LIST(flag), index, result, argToDouble);
}
MStatus MArgParser::getFlagArgument(const char* flag, unsigned int index, MString& result) const {
    const MArgList* list = KT_FLAG_LIST(flag);
    if (!list || index >= list->args().size()) return MS::kFailure;
    result = MString(argToString(list->args()[index]));
    return MS::kSuccess;
}
MStatus MArgParser::getFlagArgument(const char* flag, unsigned int index, MDistance& result) const {
    double v;
    MStatus s = getFlagArgument(flag, index, v);
    if (s) result = MDistance(v, MDistance::uiUnit());
    return s;
}
MStatus MArgParser::getFlagArgument(const char* flag, unsigned int index, MAngle& result) const {
    double v;
    MStatus s = getFlagArgument(flag, index, v);
    if (s) result = MAngle(v, MAngle::uiUnit());
    return s;
}
MStatus MArgParser::getFlagArgument(const char* flag, unsigned int index, MTime& result) const {
    double v;
    MStatus s = getFlagArgument(flag, index, v);
    if (s) result = MTime(v, MTime::uiUnit());
    return s;
}
#undef KT_FLAG_LIST

bool MArgParser::flagArgumentBool(const char* flag, unsigned int index, MStatus* status) const {
    bool v = false;
    MStatus s = getFlagArgument(flag, index, v);
    if (status) *status = s;
    return v;
}
int MArgParser::flagArgumentInt(const char* flag, unsigned int index, MStatus* status) const {
    int v = 0;
    MStatus s = getFlagArgument(flag, index, v);
    if (status) *status = s;
    return v;
}
double MArgParser::flagArgumentDouble(const char* flag, unsigned int index, MStatus* status) const {
    double v = 0;
    MStatus s = getFlagArgument(flag, index, v);
    if (status) *status = s;
    return v;
}
MString MArgParser::flagArgumentString(const char* flag, unsigned int index, MStatus* status) const {
    MString v;
    MStatus s = getFlagArgument(flag, index, v);
    if (status) *status = s;
    return v;
}

MStatus MArgParser::getFlagArgumentList(const char* flag, unsigned int useIndex, MArgList& args) const {
    const FlagUse* u = use(flag, useIndex);
    if (!u) return MS::kFailure;
    args = u->args;
    return MS::kSuccess;
}

MStatus MArgParser::getCommandArgument(unsigned int index, bool& result) const {
    return flagArg(&m_commandArgs, index, result, argToBool);
}
MStatus MArgParser::getCommandArgument(unsigned int index, int& result) const {
    return flagArg(&m_commandArgs, index, result, argToInt);
}
MStatus MArgParser::getCommandArgument(unsigned int index, double& result) const {
    return flagArg(&m_commandArgs, index, result, argToDouble);
}
MStatus MArgParser::getCommandArgument(unsigned int index, MString& result) const {
    if (index >= m_commandArgs.args().size()) return MS::kFailure;
    result = MString(argToString(m_commandArgs.args()[index]));
    return MS::kSuccess;
}

MStatus MArgParser::getObjects(MStringArray& result) const {
    result.clear();
    for (const MArgList::Arg& o : m_objects.args()) result.append(MString(argToString(o)));
    return MS::kSuccess;
}

// ---------------------------------------------------------------------------------------

MArgDatabase::MArgDatabase(const MSyntax& syntax, const MArgList& args, MStatus* status)
    : MArgParser(syntax, args, status) {}

MStatus MArgDatabase::getObjects(MSelectionList& result) const {
    result.clear();
    if (m_objects.args().empty() && m_selectionDefault) return MGlobal::getActiveSelectionList(result);
    for (const MArgList::Arg& object : m_objects.args()) {
        const std::string name = argToString(object);
        if (!result.add(MString(name))) {
            MGlobal::displayError(MString("No object matches name: ") + name.c_str());
            return MS::kFailure;
        }
    }
    return MS::kSuccess;
}

MStatus MArgDatabase::getFlagArgument(const char* flag, unsigned int index,
                                      MSelectionList& result) const {
    MString name;
    MStatus s = MArgParser::getFlagArgument(flag, index, name);
    if (!s) return s;
    result.clear();
    return result.add(name);
}

MStatus MArgDatabase::getCommandArgument(unsigned int index, MSelectionList& result) const {
    MString name;
    MStatus s = MArgParser::getCommandArgument(index, name);
    if (!s) return s;
    result.clear();
    return result.add(name);
}
