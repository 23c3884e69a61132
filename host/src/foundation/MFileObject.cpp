#include <maya/MFileObject.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string absolute(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    char cwd[4096];
    if (!::getcwd(cwd, sizeof cwd)) return path;
    return std::string(cwd) + "/" + path;
}

}  // namespace

MStatus MFileObject::setRawFullName(const MString& fullName) {
    if (fullName.isEmpty() || fullName.str().find('\0') != std::string::npos)
        return MS::kInvalidParameter;
    m_raw = fullName;
    return MS::kSuccess;
}

MStatus MFileObject::setRawPath(const MString& path) {
    const std::string name = rawName().str();
    std::string p = path.str();
    if (!p.empty() && p.back() != '/') p += '/';
    return setRawFullName(MString(p + name));
}

MStatus MFileObject::setRawName(const MString& name) {
    const std::string dir = rawPath().str();
    return setRawFullName(MString(dir + name.str()));
}

MString MFileObject::rawPath() const {
    const std::string& s = m_raw.str();
    const size_t slash = s.rfind('/');
    return slash == std::string::npos ? MString() : MString(s.substr(0, slash + 1));
}

MString MFileObject::rawName() const {
    const std::string& s = m_raw.str();
    const size_t slash = s.rfind('/');
    return MString(slash == std::string::npos ? s : s.substr(slash + 1));
}

MString MFileObject::fullName(MStatus* status) const {
    if (status) *status = m_raw.isEmpty() ? MS::kFailure : MS::kSuccess;
    if (m_raw.isEmpty()) return MString();
    return MString(absolute(m_raw.expandEnvironmentVariablesAndTilde().str()));
}

MString MFileObject::resolvedPath() const {
    const std::string full = fullName().str();
    const size_t slash = full.rfind('/');
    return MString(slash == std::string::npos ? std::string() : full.substr(0, slash + 1));
}

MString MFileObject::resolvedName() const { return rawName(); }

bool MFileObject::exists(MStatus* status) const {
    if (status) *status = MS::kSuccess;
    struct stat st;
    return !m_raw.isEmpty() && ::stat(fullName().asChar(), &st) == 0 && S_ISREG(st.st_mode);
}
