#include <maya/MDoubleArray.h>
#include <maya/MGlobal.h>
#include <maya/MIntArray.h>
#include <maya/MPxCommand.h>
#include <maya/MStringArray.h>

#include "command/CommandResult.h"

using kthost::CommandResult;
using kthost::currentResult;

MPxCommand::MPxCommand() = default;
MPxCommand::~MPxCommand() = default;

MStatus MPxCommand::doIt(const MArgList&) { return MS::kSuccess; }
MStatus MPxCommand::undoIt() { return MS::kSuccess; }
MStatus MPxCommand::redoIt() { return MS::kSuccess; }
bool MPxCommand::isUndoable() const { return m_undoable; }
bool MPxCommand::hasSyntax() const { return m_hasSyntax; }
MSyntax MPxCommand::syntax() const { return m_syntax; }
MStatus MPxCommand::setUndoable(bool undoable) {
    m_undoable = undoable;
    return MS::kSuccess;
}

namespace {

void setOne(CommandResult::Kind kind, double number) {
    CommandResult& r = currentResult();
    r.clear();
    r.kind = kind;
    r.numbers.push_back(number);
}

void setText(const std::string& text) {
    CommandResult& r = currentResult();
    r.clear();
    r.kind = CommandResult::Kind::String;
    r.strings.push_back(text);
}

// Appending turns a single result into an array of its kind.
void appendNumber(bool integer, double number) {
    CommandResult& r = currentResult();
    if (r.kind == CommandResult::Kind::None || r.kind == CommandResult::Kind::Int ||
        r.kind == CommandResult::Kind::IntArray)
        r.kind = integer ? CommandResult::Kind::IntArray : CommandResult::Kind::FloatArray;
    else if (r.kind == CommandResult::Kind::Float)
        r.kind = CommandResult::Kind::FloatArray;
    if (r.kind == CommandResult::Kind::String || r.kind == CommandResult::Kind::StringArray) {
        r.kind = CommandResult::Kind::StringArray;
        MString s;
        if (integer) s += static_cast<int>(number);
        else s.set(number, 10);
        r.strings.push_back(s.str());
        return;
    }
    r.numbers.push_back(number);
}

void appendText(const std::string& text) {
    CommandResult& r = currentResult();
    if (r.kind != CommandResult::Kind::String && r.kind != CommandResult::Kind::StringArray &&
        r.kind != CommandResult::Kind::None) {
        // Numbers already there become text.
        for (double n : r.numbers) {
            MString s;
            s.set(n, 10);
            r.strings.push_back(s.str());
        }
        r.numbers.clear();
    }
    r.kind = CommandResult::Kind::StringArray;
    r.strings.push_back(text);
}

}  // namespace

void MPxCommand::setResult(unsigned int v) { setOne(CommandResult::Kind::Int, v); }
void MPxCommand::setResult(int v) { setOne(CommandResult::Kind::Int, v); }
void MPxCommand::setResult(float v) { setOne(CommandResult::Kind::Float, v); }
void MPxCommand::setResult(double v) { setOne(CommandResult::Kind::Float, v); }
void MPxCommand::setResult(bool v) { setOne(CommandResult::Kind::Int, v ? 1 : 0); }
void MPxCommand::setResult(const char* v) { setText(v ? v : ""); }
void MPxCommand::setResult(const MString& v) { setText(v.str()); }
void MPxCommand::setResult(const MDoubleArray& v) {
    CommandResult& r = currentResult();
    r.clear();
    r.kind = CommandResult::Kind::FloatArray;
    for (double d : v) r.numbers.push_back(d);
}
void MPxCommand::setResult(const MIntArray& v) {
    CommandResult& r = currentResult();
    r.clear();
    r.kind = CommandResult::Kind::IntArray;
    for (int i : v) r.numbers.push_back(i);
}
void MPxCommand::setResult(const MStringArray& v) {
    CommandResult& r = currentResult();
    r.clear();
    r.kind = CommandResult::Kind::StringArray;
    for (const MString& s : v) r.strings.push_back(s.str());
}
void MPxCommand::appendToResult(int v) { appendNumber(true, v); }
void MPxCommand::appendToResult(double v) { appendNumber(false, v); }
void MPxCommand::appendToResult(bool v) { appendNumber(true, v ? 1 : 0); }
void MPxCommand::appendToResult(const char* v) { appendText(v ? v : ""); }
void MPxCommand::appendToResult(const MString& v) { appendText(v.str()); }
void MPxCommand::appendToResult(const MStringArray& v) {
    for (const MString& s : v) appendText(s.str());
}
void MPxCommand::clearResult() { currentResult().clear(); }

void MPxCommand::displayInfo(const MString& text) { MGlobal::displayInfo(text); }
void MPxCommand::displayWarning(const MString& text) { MGlobal::displayWarning(text); }
void MPxCommand::displayError(const MString& text) { MGlobal::displayError(text); }
