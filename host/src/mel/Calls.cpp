// Calls: resolving a name to catch, a procedure, a built-in or a host command, binding the
// arguments, and running the callee.
#include <optional>

#include "mel/Runtime.h"

namespace kthost::mel {

Value Runtime::evalCall(const ast::Call& call) {
    if (call.name == "catch" || call.name == "catchQuiet") return evalCatch(call);
    if (const Procedure* found = findProcedure(call.name)) {
        Procedure proc = *found;  // the call keeps the definition alive if it is replaced
        return callProcedure(proc, call);
    }
    auto builtin = builtins_.find(call.name);
    if (builtin != builtins_.end()) return callBuiltin(builtin->second, call);
    if (host_.hasCommand(call.name)) return callHost(call);
    if (autoload(call)) {
        if (const Procedure* found = findProcedure(call.name)) {
            Procedure proc = *found;
            return callProcedure(proc, call);
        }
    }
    raise(call, "Cannot find procedure \"" + call.name + "\".");
}

Value Runtime::evalCatch(const ast::Call& call) {
    checkArgumentCount(call, 1, 1);
    Restore<int> quiet(quiet_, call.name == "catchQuiet" ? quiet_ + 1 : quiet_);
    try {
        eval(*call.args.front());
    } catch (const MelError&) {
        return Value(1);
    }
    return Value(0);
}

void Runtime::checkArgumentCount(const ast::Call& call, std::size_t min, std::size_t max) {
    if (call.args.size() < min || call.args.size() > max)
        raise(call, "Wrong number of arguments on call to " + call.name + ".");
}

// Plain $variables are passed as themselves (no copy, and by reference where MEL passes
// arrays by reference); everything else is evaluated.
void Runtime::evalArguments(const ast::Call& call, Arguments& args) {
    const std::size_t count = call.args.size();
    args.storage.resize(count);
    args.values.resize(count);
    args.variables.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const ast::Expr& arg = *call.args[i];
        if (arg.kind == ast::ExprKind::Variable) {
            args.variables[i] = lookupOrRaise(arg, static_cast<const ast::Variable&>(arg).name);
            args.values[i] = args.variables[i].get();
        } else {
            args.storage[i] = eval(arg);
            args.values[i] = &args.storage[i];
        }
    }
}

const Runtime::Procedure* Runtime::findProcedure(const std::string& name) const {
    static const std::string interactive;
    const std::string& file = currentFile_ ? *currentFile_ : interactive;
    auto local = localProcs_.find(file);
    if (local != localProcs_.end()) {
        auto proc = local->second.find(name);
        if (proc != local->second.end()) return &proc->second;
    }
    auto global = globalProcs_.find(name);
    return global != globalProcs_.end() ? &global->second : nullptr;
}

// As Maya does for an unknown name, look for a script of that name and source it.
bool Runtime::autoload(const ast::Call& call) {
    std::string text;
    std::string path;
    try {
        if (!host_.readScript(call.name + ".mel", limits_.maxStringLength, text, path))
            return false;
    } catch (const BuiltinError& e) {
        raise(call, e.what());
    }
    runSource(text, path);
    return true;
}

Value Runtime::callProcedure(const Procedure& proc, const ast::Call& call) {
    const ast::ProcDef& def = *proc.def;
    checkArgumentCount(call, def.params.size(), def.params.size());
    Arguments args;
    evalArguments(call, args);
    DepthGuard depth(*this, call);

    Frame frame;
    frame.returnType = def.returnType;
    frame.scopes.emplace_back();
    for (std::size_t i = 0; i < def.params.size(); ++i) {
        const ast::Parameter& param = def.params[i];
        const VariablePtr& variable = args.variables[i];
        if (isArrayType(param.type) && variable && variable->type() == param.type) {
            frame.scopes.back()[param.name] = variable;  // MEL passes arrays by reference
        } else {
            frame.scopes.back()[param.name] =
                std::make_shared<Value>(convert(*call.args[i], *args.values[i], param.type));
        }
    }

    Restore<Frame*> current(frame_, &frame);
    Restore<const std::string*> file(currentFile_, &proc.file);
    Restore<Value*> sink(resultSink_, nullptr);
    execBlock(*def.body);
    if (def.returnType != ValueType::None && frame.returnValue.isNone())
        return Value::defaultOf(def.returnType);
    return std::move(frame.returnValue);
}

Value Runtime::callBuiltin(const Builtin& builtin, const ast::Call& call) {
    checkArgumentCount(call, static_cast<std::size_t>(builtin.minArgs),
                       static_cast<std::size_t>(builtin.maxArgs));
    Arguments args;
    evalArguments(call, args);
    DepthGuard depth(*this, call);
    std::vector<Value*> variables;
    variables.reserve(args.variables.size());
    for (const VariablePtr& variable : args.variables) variables.push_back(variable.get());
    BuiltinArgs builtinArgs(*this, args.values, std::move(variables));
    Value result;
    try {
        result = builtin.function(builtinArgs);
    } catch (const BuiltinError& e) {
        raise(call, e.what());
    }
    checkSize(call, result);
    return result;
}

Value Runtime::callHost(const ast::Call& call) {
    Arguments args;
    evalArguments(call, args);
    DepthGuard depth(*this, call);
    std::vector<Value> values;
    values.reserve(args.values.size());
    for (const Value* value : args.values) values.push_back(*value);
    CommandOutcome outcome;
    struct Mute {
        CommandHost& host;
        bool on;
        Mute(CommandHost& h, bool m) : host(h), on(m) {
            if (on) host.muteErrors(true);
        }
        ~Mute() {
            if (on) host.muteErrors(false);
        }
    } mute(host_, quiet_ > 0);
    std::optional<std::string> failure;
    {
        LocatedErrors located(*this, inFile() ? location(call.line) : std::string());
        try {
            outcome = host_.runCommand(call.name, values);
        } catch (const MelError&) {
            throw;
        } catch (const MelAbort&) {
            throw;
        } catch (const std::exception& e) {
            failure = e.what();
        }
    }
    if (failure) raise(call, *failure);
    if (!outcome.ok) {
        // A command that failed without a message has reported through its own channel.
        if (outcome.error.empty()) raiseSilently(call, "Command \"" + call.name + "\" failed.");
        raise(call, outcome.error);
    }
    checkSize(call, outcome.result);
    return std::move(outcome.result);
}

}  // namespace kthost::mel
