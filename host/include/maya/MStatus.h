// Status values returned by every API call; never an exception across the API boundary.
#pragma once

#include <maya/MTypes.h>
#include <iosfwd>

class MString;

class OPENMAYA_EXPORT MStatus {
public:
    enum MStatusCode {
        kSuccess = 0,
        kFailure,
        kInsufficientMemory,
        kInvalidParameter,
        kLicenseFailure,
        kUnknownParameter,
        kNotImplemented,
        kNotFound,
        kEndOfFile
    };

    MStatus() = default;
    MStatus(MStatusCode code) : m_code(code) {}
    MStatus(const MStatus&) = default;
    MStatus& operator=(const MStatus&) = default;

    bool operator==(const MStatus& other) const { return m_code == other.m_code; }
    bool operator==(MStatusCode code) const { return m_code == code; }
    bool operator!=(const MStatus& other) const { return m_code != other.m_code; }
    bool operator!=(MStatusCode code) const { return m_code != code; }
    /// True when the status is kSuccess.
    operator bool() const { return m_code == kSuccess; }
    bool error() const { return m_code != kSuccess; }
    void clear() { m_code = kSuccess; }

    MStatusCode statusCode() const { return m_code; }
    /// "(kFailure): Unexpected Internal Failure" style text.
    MString errorString() const;

    /// Writes "text: " (when text is not empty) and errorString() to standard error.
    void perror(const char* text) const;
    void perror(const MString& text) const;

private:
    MStatusCode m_code = kSuccess;
};

typedef MStatus MS;

OPENMAYA_EXPORT std::ostream& operator<<(std::ostream& os, const MStatus& status);

#define CHECK_MSTATUS(_status)                                                          \
    do {                                                                                \
        MStatus _s = (_status);                                                         \
        if (!_s) _s.perror("");                                                         \
    } while (0)

#define CHECK_MSTATUS_AND_RETURN_IT(_status)                                            \
    do {                                                                                \
        MStatus _s = (_status);                                                         \
        if (!_s) {                                                                      \
            _s.perror("");                                                              \
            return _s;                                                                  \
        }                                                                               \
    } while (0)
