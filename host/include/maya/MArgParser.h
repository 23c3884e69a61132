// Reads a command's arguments against its syntax: flags with their arguments, query and
// edit mode, command arguments and objects. A failed parse reports why on the Script
// Editor and leaves the parser empty.
#pragma once

#include <maya/MArgList.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MSyntax.h>
#include <maya/MTypes.h>
#include <map>
#include <vector>

class MStringArray;
class MDistance;
class MAngle;
class MTime;

class OPENMAYA_EXPORT MArgParser {
public:
    MArgParser() = default;
    MArgParser(const MSyntax& syntax, const MArgList& args, MStatus* status = nullptr);
    virtual ~MArgParser();

    bool isFlagSet(const char* flag, MStatus* status = nullptr) const;
    unsigned int numberOfFlagUses(const char* flag) const;
    unsigned int numberOfFlagsUsed() const;
    bool isQuery(MStatus* status = nullptr) const;
    bool isEdit(MStatus* status = nullptr) const;

    MStatus getFlagArgument(const char* flag, unsigned int index, bool& result) const;
    MStatus getFlagArgument(const char* flag, unsigned int index, int& result) const;
    MStatus getFlagArgument(const char* flag, unsigned int index, unsigned int& result) const;
    MStatus getFlagArgument(const char* flag, unsigned int index, double& result) const;
    MStatus getFlagArgument(const char* flag, unsigned int index, MString& result) const;
    MStatus getFlagArgument(const char* flag, unsigned int index, MDistance& result) const;
    MStatus getFlagArgument(const char* flag, unsigned int index, MAngle& result) const;
    MStatus getFlagArgument(const char* flag, unsigned int index, MTime& result) const;
    bool flagArgumentBool(const char* flag, unsigned int index, MStatus* status = nullptr) const;
    int flagArgumentInt(const char* flag, unsigned int index, MStatus* status = nullptr) const;
    double flagArgumentDouble(const char* flag, unsigned int index, MStatus* status = nullptr) const;
    MString flagArgumentString(const char* flag, unsigned int index, MStatus* status = nullptr) const;
    /// The arguments of one use of a multi-use flag.
    MStatus getFlagArgumentList(const char* flag, unsigned int useIndex, MArgList& args) const;

    MStatus getCommandArgument(unsigned int index, bool& result) const;
    MStatus getCommandArgument(unsigned int index, int& result) const;
    MStatus getCommandArgument(unsigned int index, double& result) const;
    MStatus getCommandArgument(unsigned int index, MString& result) const;
    MStatus getObjects(MStringArray& result) const;

    /// Host side: the objects as they were passed, numbers still numbers (setAttr's values).
    const MArgList& objectArgs() const { return m_objects; }

protected:
    bool parse(const MSyntax& syntax, const MArgList& args);
    // The flag is copied: the syntax a parser is built from is often a temporary.
    struct FlagUse {
        MSyntax::Flag flag;
        MArgList args;
    };
    const FlagUse* use(const char* flag, unsigned int useIndex) const;
    bool m_parsed = false;
    bool m_query = false;
    bool m_edit = false;
    std::vector<FlagUse> m_uses;
    MArgList m_commandArgs;
    MArgList m_objects;
    bool m_selectionDefault = false;
};
