// Base class of commands run from MEL.
#pragma once

#include <maya/MArgList.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MSyntax.h>
#include <maya/MTypes.h>

class MIntArray;
class MDoubleArray;
class MStringArray;

namespace kthost {
struct CommandResult;
}

class OPENMAYA_EXPORT MPxCommand {
public:
    enum MResultType { kLong, kDouble, kString, kNoArg };

    MPxCommand();
    virtual ~MPxCommand();

    virtual MStatus doIt(const MArgList& args);
    virtual MStatus undoIt();
    virtual MStatus redoIt();
    /// An undoable command is kept on the undo queue after a successful doIt.
    virtual bool isUndoable() const;
    virtual bool hasSyntax() const;
    MSyntax syntax() const;

    static void setResult(unsigned int value);
    static void setResult(int value);
    static void setResult(float value);
    static void setResult(double value);
    static void setResult(bool value);
    static void setResult(const char* value);
    static void setResult(const MString& value);
    static void setResult(const MDoubleArray& value);
    static void setResult(const MIntArray& value);
    static void setResult(const MStringArray& value);
    static void appendToResult(int value);
    static void appendToResult(double value);
    static void appendToResult(bool value);
    static void appendToResult(const char* value);
    static void appendToResult(const MString& value);
    static void appendToResult(const MStringArray& value);
    static void clearResult();

    /// Script Editor messages attributed to the running command.
    static void displayInfo(const MString& text);
    static void displayWarning(const MString& text);
    static void displayError(const MString& text);

    MStatus setUndoable(bool undoable);
    MString commandString() const { return m_commandString; }
    void setCommandString(const MString& text) { m_commandString = text; }

    /// Host side: the syntax registered with the command.
    void setHostSyntax(const MSyntax& syntax, bool has) {
        m_syntax = syntax;
        m_hasSyntax = has;
    }

private:
    MString m_commandString;
    MSyntax m_syntax;
    bool m_hasSyntax = false;
    bool m_undoable = false;
};
