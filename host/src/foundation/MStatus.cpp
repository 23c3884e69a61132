#include <maya/MStatus.h>
#include <maya/MString.h>

#include <cstdio>
#include <ostream>

namespace {

const char* codeName(MStatus::MStatusCode code) {
    switch (code) {
        case MStatus::kSuccess: return "kSuccess";
        case MStatus::kFailure: return "kFailure";
        case MStatus::kInsufficientMemory: return "kInsufficientMemory";
        case MStatus::kInvalidParameter: return "kInvalidParameter";
        case MStatus::kLicenseFailure: return "kLicenseFailure";
        case MStatus::kUnknownParameter: return "kUnknownParameter";
        case MStatus::kNotImplemented: return "kNotImplemented";
        case MStatus::kNotFound: return "kNotFound";
        case MStatus::kEndOfFile: return "kEndOfFile";
    }
    return "kUnknown";
}

const char* codeText(MStatus::MStatusCode code) {
    switch (code) {
        case MStatus::kSuccess: return "No Error";
        case MStatus::kFailure: return "Unexpected Internal Failure";
        case MStatus::kInsufficientMemory: return "Insufficient Memory";
        case MStatus::kInvalidParameter: return "Invalid Parameter";
        case MStatus::kLicenseFailure: return "License Failure";
        case MStatus::kUnknownParameter: return "Unknown Parameter";
        case MStatus::kNotImplemented: return "Not Implemented";
        case MStatus::kNotFound: return "Not Found";
        case MStatus::kEndOfFile: return "End of File";
    }
    return "Unknown Status";
}

}  // namespace

MString MStatus::errorString() const {
    return MString("(") + codeName(m_code) + "): " + codeText(m_code);
}

void MStatus::perror(const char* text) const {
    std::string line;
    if (text && *text) line = std::string(text) + ": ";
    line += errorString().str();
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

void MStatus::perror(const MString& text) const { perror(text.asChar()); }

std::ostream& operator<<(std::ostream& os, const MStatus& status) {
    return os << status.errorString();
}
