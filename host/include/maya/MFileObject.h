// A file path as the package resolves it: the raw name given, the full name to open.
#pragma once

#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypes.h>

class OPENMAYA_EXPORT MFileObject {
public:
    MFileObject() = default;

    /// Sets the path as given; fails for an empty name or one holding a NUL.
    MStatus setRawFullName(const MString& fullName);
    MStatus setRawPath(const MString& path);
    MStatus setRawName(const MString& name);
    MString rawFullName() const { return m_raw; }
    MString rawPath() const;
    MString rawName() const;
    /// The raw name with "~" and environment variables expanded, made absolute against the
    /// working directory.
    MString fullName(MStatus* status = nullptr) const;
    MString resolvedFullName() const { return fullName(); }
    MString resolvedPath() const;
    MString resolvedName() const;
    /// True when the full name names an existing file.
    bool exists(MStatus* status = nullptr) const;
    bool isSet() const { return !m_raw.isEmpty(); }

private:
    MString m_raw;
};
