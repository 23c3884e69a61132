// Command arguments are outside input: any list of words, numbers and flags must parse or be
// refused cleanly, by the flag parser and by ktSetAttr's own rules.
#include "manip/logic/SetAttrArgs.h"

#include <kthost/Output.h>
#include <maya/MArgParser.h>
#include <maya/MStringArray.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

MSyntax fuzzSyntax() {
    MSyntax s;
    s.enableQuery();
    s.enableEdit();
    s.addFlag("-n", "-name", MSyntax::kString);
    s.addFlag("-p", "-position", MSyntax::kDouble, MSyntax::kDouble, MSyntax::kDouble);
    s.addFlag("-c", "-count", MSyntax::kLong);
    s.addFlag("-u", "-unsigned", MSyntax::kUnsigned);
    s.addFlag("-on", "-enabled", MSyntax::kBoolean);
    s.addFlag("-m", "-multi", MSyntax::kString, MSyntax::kTime);
    s.makeFlagMultiUse("-m");
    s.makeFlagQueryWithFullArgs("-c", true);
    s.addArg(MSyntax::kAngle);
    s.setObjectType(MSyntax::kStringObjects, 0, 3);
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const MSyntax syntax = fuzzSyntax();
    kthost::setOutputSink([](kthost::OutputChannel, const std::string&) {});
    // Words separated by newlines; the first byte of each word picks how it arrives.
    MArgList args;
    std::vector<std::string> words;
    std::string word;
    for (size_t i = 0; i <= size; ++i) {
        if (i == size || data[i] == '\n') {
            if (!word.empty()) {
                const unsigned char kind = static_cast<unsigned char>(word[0]) % 3;
                const std::string text = word.substr(1);
                words.push_back(text);
                if (kind == 0) args.addArg(MString(text.c_str()));
                else if (kind == 1) args.addArg(std::atoi(text.c_str()));
                else args.addArg(std::strtod(text.c_str(), nullptr));
            }
            word.clear();
        } else {
            word += static_cast<char>(data[i]);
        }
    }
    MStatus status;
    MArgParser parser(syntax, args, &status);
    if (status) {
        double d;
        int n;
        MString s;
        parser.getFlagArgument("-p", 2, d);
        parser.getFlagArgument("-c", 0, n);
        parser.getCommandArgument(0, d);
        MStringArray objects;
        parser.getObjects(objects);
        for (unsigned int use = 0; use < parser.numberOfFlagUses("-m"); ++use) {
            MArgList list;
            parser.getFlagArgumentList("-m", use, list);
            list.asString(0);
        }
    }
    for (unsigned int i = 0; i < args.length(); ++i) {
        args.asDouble(i);
        args.asInt(i);
        args.asBool(i);
    }
    kt::manip::parseSetAttrArgs(words);
    return 0;
}
