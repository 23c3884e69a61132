// The arguments a command was invoked with, in order: numbers, strings and booleans.
#pragma once

#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypes.h>
#include <vector>

class MStringArray;
class MIntArray;
class MDoubleArray;
class MDistance;
class MAngle;
class MTime;
class MVector;
class MPoint;
class MMatrix;

class OPENMAYA_EXPORT MArgList {
public:
    static const unsigned int kInvalidArgIndex = 0xFFFFFFFF;

    MArgList() = default;
    unsigned int length(MStatus* status = nullptr) const;

    bool asBool(unsigned int index, MStatus* status = nullptr) const;
    int asInt(unsigned int index, MStatus* status = nullptr) const;
    double asDouble(unsigned int index, MStatus* status = nullptr) const;
    MString asString(unsigned int index, MStatus* status = nullptr) const;
    MDistance asDistance(unsigned int index, MStatus* status = nullptr) const;
    MAngle asAngle(unsigned int index, MStatus* status = nullptr) const;
    MTime asTime(unsigned int index, MStatus* status = nullptr) const;
    /// Reads `numElements` numbers from `index` on and advances `index` past them.
    MVector asVector(unsigned int& index, unsigned int numElements = 3, MStatus* status = nullptr) const;
    MPoint asPoint(unsigned int& index, unsigned int numElements = 3, MStatus* status = nullptr) const;
    MMatrix asMatrix(unsigned int& index, MStatus* status = nullptr) const;
    MStringArray asStringArray(unsigned int& index, MStatus* status = nullptr) const;
    MIntArray asIntArray(unsigned int& index, MStatus* status = nullptr) const;
    MDoubleArray asDoubleArray(unsigned int& index, MStatus* status = nullptr) const;
    /// Position of "-short" or "-long" among the arguments, or kInvalidArgIndex.
    unsigned int flagIndex(const char* shortFlag, const char* longFlag = nullptr) const;

    MArgList& addArg(bool value);
    MArgList& addArg(int value);
    MArgList& addArg(double value);
    MArgList& addArg(const MString& value);

    /// Host side: one argument as the command layer keeps it.
    struct Arg {
        enum Kind { Int, Double, String, Bool } kind = String;
        double number = 0.0;
        std::string text;
    };
    const std::vector<Arg>& args() const { return m_args; }
    void append(const Arg& arg) { m_args.push_back(arg); }

private:
    std::vector<Arg> m_args;
};
