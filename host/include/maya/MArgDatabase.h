// MArgParser with objects resolved to selection lists.
#pragma once

#include <maya/MArgParser.h>

class MSelectionList;

class OPENMAYA_EXPORT MArgDatabase : public MArgParser {
public:
    MArgDatabase() = default;
    MArgDatabase(const MSyntax& syntax, const MArgList& args, MStatus* status = nullptr);

    using MArgParser::getFlagArgument;
    using MArgParser::getCommandArgument;
    using MArgParser::getObjects;
    /// The objects named on the command line, or the active selection when the syntax uses
    /// it as the default and none are named. Fails when a name matches nothing.
    MStatus getObjects(MSelectionList& result) const;
    MStatus getFlagArgument(const char* flag, unsigned int index, MSelectionList& result) const;
    MStatus getCommandArgument(unsigned int index, MSelectionList& result) const;
};
