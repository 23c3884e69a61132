#include <maya/MAngle.h>
#include <maya/MArgList.h>
#include <maya/MDistance.h>
#include <maya/MDoubleArray.h>
#include <maya/MIntArray.h>
#include <maya/MMatrix.h>
#include <maya/MPoint.h>
#include <maya/MStringArray.h>
#include <maya/MTime.h>
#include <maya/MVector.h>

#include "command/ArgConvert.h"

#include <cmath>

namespace kthost {

namespace {

bool wholeText(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out);
}

}  // namespace

bool argToDouble(const MArgList::Arg& arg, double& out) {
    if (arg.kind != MArgList::Arg::String) {
        out = arg.number;
        return true;
    }
    return wholeText(arg.text, out);
}

bool argToInt(const MArgList::Arg& arg, int& out) {
    double d;
    if (!argToDouble(arg, d) || d != std::trunc(d) || d < -2147483648.0 || d > 2147483647.0)
        return false;
    out = static_cast<int>(d);
    return true;
}

bool argToBool(const MArgList::Arg& arg, bool& out) {
    if (arg.kind != MArgList::Arg::String) {
        out = arg.number != 0.0;
        return true;
    }
    const std::string& t = arg.text;
    if (t == "true" || t == "on" || t == "yes" || t == "1") return out = true, true;
    if (t == "false" || t == "off" || t == "no" || t == "0") return out = false, true;
    return false;
}

std::string argToString(const MArgList::Arg& arg) {
    switch (arg.kind) {
        case MArgList::Arg::String: return arg.text;
        case MArgList::Arg::Int:
        case MArgList::Arg::Bool: return std::to_string(static_cast<long long>(arg.number));
        case MArgList::Arg::Double: {
            MString s;
            s.set(arg.number, 10);
            return s.str();
        }
    }
    return arg.text;
}

}  // namespace kthost

using namespace kthost;

namespace {

template <typename T>
T failed(MStatus* status, T value = T()) {
    if (status) *status = MS::kFailure;
    return value;
}

void ok(MStatus* status) {
    if (status) *status = MS::kSuccess;
}

}  // namespace

unsigned int MArgList::length(MStatus* status) const {
    ok(status);
    return static_cast<unsigned int>(m_args.size());
}

bool MArgList::asBool(unsigned int index, MStatus* status) const {
    bool v = false;
    if (index >= m_args.size() || !argToBool(m_args[index], v)) return failed(status, false);
    ok(status);
    return v;
}

int MArgList::asInt(unsigned int index, MStatus* status) const {
    int v = 0;
    if (index >= m_args.size() || !argToInt(m_args[index], v)) return failed(status, 0);
    ok(status);
    return v;
}

double MArgList::asDouble(unsigned int index, MStatus* status) const {
    double v = 0;
    if (index >= m_args.size() || !argToDouble(m_args[index], v)) return failed(status, 0.0);
    ok(status);
    return v;
}

MString MArgList::asString(unsigned int index, MStatus* status) const {
    if (index >= m_args.size()) return failed(status, MString());
    ok(status);
    return MString(argToString(m_args[index]));
}

MDistance MArgList::asDistance(unsigned int index, MStatus* status) const {
    return MDistance(asDouble(index, status), MDistance::uiUnit());
}

MAngle MArgList::asAngle(unsigned int index, MStatus* status) const {
    return MAngle(asDouble(index, status), MAngle::uiUnit());
}

MTime MArgList::asTime(unsigned int index, MStatus* status) const {
    return MTime(asDouble(index, status), MTime::uiUnit());
}

MVector MArgList::asVector(unsigned int& index, unsigned int numElements, MStatus* status) const {
    double v[3] = {0, 0, 0};
    if (numElements > 3 || index + numElements > m_args.size()) return failed(status, MVector());
    for (unsigned int i = 0; i < numElements; ++i)
        if (!argToDouble(m_args[index + i], v[i])) return failed(status, MVector());
    index += numElements;
    ok(status);
    return MVector(v[0], v[1], v[2]);
}

MPoint MArgList::asPoint(unsigned int& index, unsigned int numElements, MStatus* status) const {
    MVector v = asVector(index, numElements, status);
    return MPoint(v.x, v.y, v.z);
}

MMatrix MArgList::asMatrix(unsigned int& index, MStatus* status) const {
    MMatrix m;
    if (index + 16 > m_args.size()) return failed(status, m);
    for (unsigned int i = 0; i < 16; ++i) {
        double d;
        if (!argToDouble(m_args[index + i], d)) return failed(status, MMatrix());
        m(i / 4, i % 4) = d;
    }
    index += 16;
    ok(status);
    return m;
}

MStringArray MArgList::asStringArray(unsigned int& index, MStatus* status) const {
    MStringArray out;
    for (; index < m_args.size(); ++index) out.append(MString(argToString(m_args[index])));
    ok(status);
    return out;
}

MIntArray MArgList::asIntArray(unsigned int& index, MStatus* status) const {
    MIntArray out;
    for (; index < m_args.size(); ++index) {
        int v;
        if (!argToInt(m_args[index], v)) return failed(status, out);
        out.append(v);
    }
    ok(status);
    return out;
}

MDoubleArray MArgList::asDoubleArray(unsigned int& index, MStatus* status) const {
    MDoubleArray out;
    for (; index < m_args.size(); ++index) {
        double v;
        if (!argToDouble(m_args[index], v)) return failed(status, out);
        out.append(v);
    }
    ok(status);
    return out;
}

unsigned int MArgList::flagIndex(const char* shortFlag, const char* longFlag) const {
    auto matches = [](const std::string& text, const char* flag) {
        if (!flag || !*flag) return false;
        const std::string f = flag[0] == '-' ? flag : std::string("-") + flag;
        return text == f;
    };
    for (unsigned int i = 0; i < m_args.size(); ++i)
        if (m_args[i].kind == Arg::String &&
            (matches(m_args[i].text, shortFlag) || matches(m_args[i].text, longFlag)))
            return i;
    return kInvalidArgIndex;
}

MArgList& MArgList::addArg(bool value) {
    m_args.push_back({Arg::Bool, value ? 1.0 : 0.0, ""});
    return *this;
}
MArgList& MArgList::addArg(int value) {
    m_args.push_back({Arg::Int, double(value), ""});
    return *this;
}
MArgList& MArgList::addArg(double value) {
    m_args.push_back({Arg::Double, value, ""});
    return *this;
}
MArgList& MArgList::addArg(const MString& value) {
    m_args.push_back({Arg::String, 0.0, value.str()});
    return *this;
}
