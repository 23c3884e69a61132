// The flags, command arguments and objects a command accepts.
#pragma once

#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypes.h>
#include <string>
#include <vector>

class OPENMAYA_EXPORT MSyntax {
public:
    enum MArgType {
        kInvalidArgType,
        kNoArg,
        kBoolean,
        kLong,
        kDouble,
        kString,
        kUnsigned,
        kDistance,
        kAngle,
        kTime,
        kSelectionItem,
        kLastArgType
    };
    enum MObjectFormat { kInvalidObjectFormat, kNone, kStringObjects, kSelectionList, kLastObjectFormat };

    MSyntax() = default;

    /// Adds a flag "-s" / "-long" taking up to six arguments; kNoArg marks the end.
    MStatus addFlag(const char* shortName, const char* longName, MArgType a1 = kNoArg,
                    MArgType a2 = kNoArg, MArgType a3 = kNoArg, MArgType a4 = kNoArg,
                    MArgType a5 = kNoArg, MArgType a6 = kNoArg);
    MStatus makeFlagMultiUse(const char* flagName);
    MStatus makeFlagQueryWithFullArgs(const char* flagName, bool argsOptional);
    /// A positional command argument, before any objects.
    MStatus addArg(MArgType type);
    MStatus setObjectType(MObjectFormat format, unsigned int minimumObjects = 0);
    MStatus setObjectType(MObjectFormat format, unsigned int minimumObjects,
                          unsigned int maximumObjects);
    MStatus setMinObjects(unsigned int count);
    MStatus setMaxObjects(unsigned int count);
    unsigned int minObjects(MStatus* status = nullptr) const;
    unsigned int maxObjects(MStatus* status = nullptr) const;
    MStatus useSelectionAsDefault(bool useSelection);
    MStatus enableQuery(bool supportsQuery = true);
    MStatus enableEdit(bool supportsEdit = true);
    void clear();

    /// Host side: the description the parser reads.
    struct Flag {
        std::string shortName, longName;
        std::vector<MArgType> args;
        bool multiUse = false;
        bool queryWithArgs = false;
        bool queryArgsOptional = false;
    };
    const Flag* findFlag(const std::string& name) const;
    const std::vector<Flag>& flags() const { return d().m_flags; }
    const std::vector<MArgType>& commandArgs() const { return d().m_commandArgs; }
    MObjectFormat objectFormat() const { return d().m_objectFormat; }
    bool selectionAsDefault() const { return d().m_useSelection; }
    bool queryEnabled() const { return d().m_query; }
    bool editEnabled() const { return d().m_edit; }

    /// Host side: a syntax that is `target` itself, as the package's syntax() of a command
    /// hands out: flags added to it or to a copy of it go into `target`, which must outlive it.
    static MSyntax hostHandle(MSyntax& target);

private:
    MSyntax& d() { return m_target ? *m_target : *this; }
    const MSyntax& d() const { return m_target ? *m_target : *this; }
    Flag* flag(const char* name);
    MSyntax* m_target = nullptr;
    std::vector<Flag> m_flags;
    std::vector<MArgType> m_commandArgs;
    MObjectFormat m_objectFormat = kNone;
    unsigned int m_minObjects = 0;
    unsigned int m_maxObjects = 0xFFFFFFFF;
    bool m_useSelection = false;
    bool m_query = false;
    bool m_edit = false;
};
