// Output, errors, evaluation and the environment: print, error, warning, eval, source,
// exists, whatIs, getenv, putenv, and python's refusal.
#include <limits>

#include "mel/Builtins.h"
#include "mel/Runtime.h"

namespace kthost::mel {

namespace {

Value print(BuiltinArgs& args) {
    args.runtime.host().print(printText(args[0]));
    return Value();
}

Value error(BuiltinArgs& args) {
    args.fail(args.text(0));
}

Value warning(BuiltinArgs& args) {
    args.runtime.host().warning(args.text(0));
    return Value();
}

// eval joins its arguments with spaces, so `eval "setAttr" $plug 1` works as in MEL.
Value eval(BuiltinArgs& args) {
    std::string source;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i > 0) source += ' ';
        source += args.text(i);
    }
    return args.runtime.evalText(source);
}

Value source(BuiltinArgs& args) {
    args.runtime.sourceFile(args.text(0));
    return Value();
}

Value exists(BuiltinArgs& args) {
    return Value(int(args.runtime.exists(args.text(0))));
}

Value whatIs(BuiltinArgs& args) {
    return Value(args.runtime.whatIs(args.text(0)));
}

Value getenvFunction(BuiltinArgs& args) {
    return Value(args.runtime.host().environment(args.text(0)));
}

Value putenvFunction(BuiltinArgs& args) {
    const std::string name = args.text(0);
    if (name.empty() || name.find('=') != std::string::npos || name.find('\0') != std::string::npos)
        args.fail("Invalid environment variable name \"" + name + "\".");
    args.runtime.host().setEnvironment(name, args.text(1));
    return Value();
}

// The host runs MEL only; a script that reaches for Python learns so instead of failing later.
Value python(BuiltinArgs& args) {
    args.fail("python: Python is not available in this host; only MEL runs here.");
}

}  // namespace

void addSystemBuiltins(BuiltinTable& table) {
    table["print"] = {1, 1, print};
    table["error"] = {1, 1, error};
    table["warning"] = {1, 1, warning};
    table["eval"] = {1, std::numeric_limits<int>::max(), eval};
    table["source"] = {1, 1, source};
    table["exists"] = {1, 1, exists};
    table["whatIs"] = {1, 1, whatIs};
    table["getenv"] = {1, 1, getenvFunction};
    table["putenv"] = {2, 2, putenvFunction};
    table["python"] = {1, 1, python};
}

}  // namespace kthost::mel
