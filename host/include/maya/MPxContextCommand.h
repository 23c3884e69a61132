// Base class of the commands that create tool contexts and edit or query their settings.
#pragma once

#include <maya/MArgParser.h>
#include <maya/MPxCommand.h>
#include <maya/MStatus.h>
#include <maya/MSyntax.h>

#include <string>

class MPxContext;

class OPENMAYA_EXPORT MPxContextCommand {
public:
    MPxContextCommand();
    virtual ~MPxContextCommand();
    /// Creates the context instance (the host owns it and names it).
    virtual MPxContext* makeObj();
    virtual MStatus doEditFlags();
    virtual MStatus doQueryFlags();
    /// Adds the command's own flags to the syntax.
    virtual MStatus appendSyntax();
    /// The command's syntax itself: flags added to it (or to a copy) are the command's.
    MSyntax syntax() const { return MSyntax::hostHandle(const_cast<MSyntax&>(m_syntax)); }
    MSyntax& hostSyntax() { return m_syntax; }
    MArgParser parser() const { return m_parser; }

    static void setResult(int value) { MPxCommand::setResult(value); }
    static void setResult(double value) { MPxCommand::setResult(value); }
    static void setResult(bool value) { MPxCommand::setResult(value); }
    static void setResult(const MString& value) { MPxCommand::setResult(value); }
    static void setResult(const char* value) { MPxCommand::setResult(value); }

    /// Host side: runs the command (create, -e edit or -q query); an edit or query goes to
    /// the command that made the context. `created` names a context this call made.
    MStatus hostRun(const MArgList& args, const MString& commandName, std::string* created = nullptr);

private:
    MSyntax m_syntax;
    MArgParser m_parser;
};
