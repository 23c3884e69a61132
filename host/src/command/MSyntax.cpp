#include <maya/MSyntax.h>

namespace {

std::string bare(const char* name) {
    if (!name) return "";
    return name[0] == '-' ? std::string(name + 1) : std::string(name);
}

}  // namespace

MStatus MSyntax::addFlag(const char* shortName, const char* longName, MArgType a1, MArgType a2,
                         MArgType a3, MArgType a4, MArgType a5, MArgType a6) {
    Flag f;
    f.shortName = bare(shortName);
    f.longName = bare(longName);
    if (f.shortName.empty() && f.longName.empty()) return MS::kInvalidParameter;
    if (findFlag(f.shortName) || findFlag(f.longName)) return MS::kFailure;
    for (MArgType t : {a1, a2, a3, a4, a5, a6}) {
        if (t == kNoArg) break;
        f.args.push_back(t);
    }
    d().m_flags.push_back(f);
    return MS::kSuccess;
}

MSyntax::Flag* MSyntax::flag(const char* name) {
    const std::string n = bare(name);
    for (Flag& f : d().m_flags)
        if (!n.empty() && (f.shortName == n || f.longName == n)) return &f;
    return nullptr;
}

const MSyntax::Flag* MSyntax::findFlag(const std::string& name) const {
    const std::string n = name.size() && name[0] == '-' ? name.substr(1) : name;
    for (const Flag& f : d().m_flags)
        if (!n.empty() && (f.shortName == n || f.longName == n)) return &f;
    return nullptr;
}

MStatus MSyntax::makeFlagMultiUse(const char* flagName) {
    Flag* f = flag(flagName);
    if (!f) return MS::kInvalidParameter;
    f->multiUse = true;
    return MS::kSuccess;
}

MStatus MSyntax::makeFlagQueryWithFullArgs(const char* flagName, bool argsOptional) {
    Flag* f = flag(flagName);
    if (!f) return MS::kInvalidParameter;
    f->queryWithArgs = true;
    f->queryArgsOptional = argsOptional;
    return MS::kSuccess;
}

MStatus MSyntax::addArg(MArgType type) {
    if (type <= kNoArg || type >= kLastArgType) return MS::kInvalidParameter;
    d().m_commandArgs.push_back(type);
    return MS::kSuccess;
}

MStatus MSyntax::setObjectType(MObjectFormat format, unsigned int minimumObjects) {
    return setObjectType(format, minimumObjects, 0xFFFFFFFF);
}

MStatus MSyntax::setObjectType(MObjectFormat format, unsigned int minimumObjects,
                               unsigned int maximumObjects) {
    if (format <= kInvalidObjectFormat || format >= kLastObjectFormat) return MS::kInvalidParameter;
    d().m_objectFormat = format;
    d().m_minObjects = minimumObjects;
    d().m_maxObjects = maximumObjects;
    return MS::kSuccess;
}

MStatus MSyntax::setMinObjects(unsigned int count) {
    d().m_minObjects = count;
    return MS::kSuccess;
}
MStatus MSyntax::setMaxObjects(unsigned int count) {
    d().m_maxObjects = count;
    return MS::kSuccess;
}
unsigned int MSyntax::minObjects(MStatus*) const { return d().m_minObjects; }
unsigned int MSyntax::maxObjects(MStatus*) const { return d().m_maxObjects; }
MStatus MSyntax::useSelectionAsDefault(bool useSelection) {
    d().m_useSelection = useSelection;
    return MS::kSuccess;
}
MStatus MSyntax::enableQuery(bool supportsQuery) {
    d().m_query = supportsQuery;
    return MS::kSuccess;
}
MStatus MSyntax::enableEdit(bool supportsEdit) {
    d().m_edit = supportsEdit;
    return MS::kSuccess;
}
void MSyntax::clear() { d() = MSyntax(); }

MSyntax MSyntax::hostHandle(MSyntax& target) {
    MSyntax handle;
    handle.m_target = &target.d();
    return handle;
}
