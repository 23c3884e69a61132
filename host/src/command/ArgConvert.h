// Conversions of command arguments, shared by MArgList and the flag parser.
#pragma once

#include <maya/MArgList.h>

#include <cctype>
#include <string>

namespace kthost {

/// Numbers as they are; text only when all of it is a finite number.
bool argToDouble(const MArgList::Arg& arg, double& out);
/// Whole numbers in int range only.
bool argToInt(const MArgList::Arg& arg, int& out);
/// Numbers (non-zero is true) and true/false, on/off, yes/no, 1/0.
bool argToBool(const MArgList::Arg& arg, bool& out);
/// Text as MEL would print the argument.
std::string argToString(const MArgList::Arg& arg);
/// True for "-name" words that can be flags: a '-' then a letter.
inline bool isFlagWord(const MArgList::Arg& arg) {
    return arg.kind == MArgList::Arg::String && arg.text.size() > 1 && arg.text[0] == '-' &&
           std::isalpha(static_cast<unsigned char>(arg.text[1]));
}

}  // namespace kthost
