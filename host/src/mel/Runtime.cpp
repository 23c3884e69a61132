#include "mel/Runtime.h"

#include "mel/Resolver.h"

namespace kthost::mel {

namespace {

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

Runtime::Runtime(CommandHost& host, const Limits& limits) : host_(host), limits_(limits) {
    addStringBuiltins(builtins_);
    addArrayBuiltins(builtins_);
    addMathBuiltins(builtins_);
    addSystemBuiltins(builtins_);
    addFileBuiltins(builtins_);
    session_.scopes.emplace_back();
}

ExecResult Runtime::execute(const std::string& source, const std::string& fileName,
                            const ResultObserver& onResult) {
    if (executeDepth_ == 0) steps_ = 0;
    Restore<int> nesting(executeDepth_, executeDepth_ + 1);
    // MEL run by a command reports its own locations, not the calling command's.
    LocatedErrors unlocated(*this, "");
    ExecResult result;
    try {
        result.result = runSource(source, fileName, onResult);
    } catch (const MelError& e) {
        result.ok = false;
        result.error = e.what();
    } catch (const MelAbort& e) {
        result.ok = false;
        result.error = e.what();
    } catch (const std::exception& e) {
        // Out of memory or a library limit: the script cannot go on, the session can.
        result.ok = false;
        result.error = std::string("Internal error: ") + e.what();
        host_.error(result.error);
    }
    return result;
}

Value Runtime::runSource(const std::string& source, const std::string& fileName,
                         const ResultObserver& onResult) {
    std::shared_ptr<ast::Program> program = compile(source, fileName);
    define(program, fileName);
    Value result;
    Restore<Frame*> frame(frame_, &session_);
    Restore<const std::string*> file(currentFile_, &fileName);
    Restore<Value*> sink(resultSink_, &result);
    for (const auto& stmt : program->statements) {
        if (!onResult || stmt->kind != ast::StmtKind::Expression) {
            exec(*stmt);
            continue;
        }
        Value statementResult;
        {
            Restore<Value*> own(resultSink_, &statementResult);
            exec(*stmt);
        }
        if (statementResult.isNone()) continue;
        onResult(statementResult);
        result = std::move(statementResult);
    }
    return result;
}

std::shared_ptr<ast::Program> Runtime::compile(const std::string& source,
                                               const std::string& fileName) {
    ParseOptions options;
    options.maxNesting = limits_.maxNesting;
    ParseResult parsed = parse(source, options);
    if (parsed.error) reportCompileError(*parsed.error, fileName);
    std::shared_ptr<ast::Program> program(std::move(parsed.program));
    auto undeclared =
        checkDeclarations(*program, [this](const std::string& name) { return visibleAtTop(name); });
    if (undeclared) reportCompileError(*undeclared, fileName);
    return program;
}

void Runtime::define(const std::shared_ptr<ast::Program>& program, const std::string& fileName) {
    for (const auto& def : program->procs) {
        Procedure proc{def.get(), program, fileName};
        if (def->global)
            globalProcs_[def->name] = std::move(proc);
        else
            localProcs_[fileName][def->name] = std::move(proc);
    }
}

bool Runtime::visibleAtTop(const std::string& name) const {
    for (const Scope& scope : session_.scopes)
        if (scope.count(name)) return true;
    return false;
}

bool Runtime::procedureExists(const std::string& name) const {
    if (globalProcs_.count(name)) return true;
    auto interactive = localProcs_.find("");
    return interactive != localProcs_.end() && interactive->second.count(name) > 0;
}

void Runtime::reset() {
    session_ = Frame{};
    session_.scopes.emplace_back();
    globals_.clear();
    globalProcs_.clear();
    localProcs_.clear();
    files_.closeAll();
    random_.seed(std::mt19937::default_seed);
}

// ---- errors ---------------------------------------------------------------------------------

std::string Runtime::location(int line) const {
    if (currentFile_ && !currentFile_->empty())
        return "file: " + *currentFile_ + " line " + std::to_string(line) + ": ";
    return "line " + std::to_string(line) + ": ";
}

void Runtime::raise(const ast::Node& at, const std::string& message) {
    std::string text = location(at.line) + message;
    if (quiet_ == 0) host_.error(text);
    throw MelError(text);
}

void Runtime::raiseSilently(const ast::Node& at, const std::string& message) {
    throw MelError(location(at.line) + message);
}

void Runtime::reportCompileError(const SyntaxError& error, const std::string& fileName) {
    std::string text = fileName.empty() ? "Line " + std::to_string(error.line) + "." +
                                              std::to_string(error.column) + ": " + error.message
                                        : "file: " + fileName + " line " +
                                              std::to_string(error.line) + ": " + error.message;
    if (quiet_ == 0) {
        // As the Script Editor does, show the offending line of typed-in text first.
        if (fileName.empty() && !error.lineText.empty()) host_.error(error.lineText);
        host_.error(text);
    }
    throw MelError(text);
}

void Runtime::tick(const ast::Node& at) {
    if (limits_.maxSteps == 0 || ++steps_ <= limits_.maxSteps) return;
    std::string text = location(at.line) + "Script stopped: it ran more than " +
                       std::to_string(limits_.maxSteps) + " statements.";
    host_.error(text);
    throw MelAbort(text);
}

void Runtime::checkSize(const ast::Node& at, const Value& value) {
    if (value.type() == ValueType::String && value.stringValue().size() > limits_.maxStringLength)
        raise(at, "String is too long: more than " + std::to_string(limits_.maxStringLength) +
                      " characters.");
    if (value.arraySize() > limits_.maxArrayLength)
        raise(at, "Array is too long: more than " + std::to_string(limits_.maxArrayLength) +
                      " elements.");
}

// ---- services for built-ins -----------------------------------------------------------------

Value Runtime::evalText(const std::string& source) {
    return runSource(source, "");
}

void Runtime::sourceFile(const std::string& name) {
    std::string text;
    std::string path;
    const std::size_t limit = limits_.maxStringLength;
    const bool found =
        host_.readScript(name, limit, text, path) ||
        (!endsWith(name, ".mel") && host_.readScript(name + ".mel", limit, text, path));
    if (!found) throw BuiltinError("Cannot find file \"" + name + "\" for source statement.");
    runSource(text, path);
}

bool Runtime::exists(const std::string& name) const {
    return name == "catch" || name == "catchQuiet" || builtins_.count(name) ||
           findProcedure(name) || host_.hasCommand(name);
}

std::string Runtime::whatIs(const std::string& name) const {
    if (!name.empty() && name[0] == '$') {
        VariablePtr variable = lookup(name.substr(1));
        return variable ? std::string(typeName(variable->type())) + " variable" : "Unknown";
    }
    if (const Procedure* proc = findProcedure(name))
        return proc->file.empty() ? "Mel procedure entered interactively."
                                  : "Mel procedure found in: " + proc->file;
    if (name == "catch" || name == "catchQuiet" || builtins_.count(name) || host_.hasCommand(name))
        return "Command";
    return "Unknown";
}

// ---- the public face ------------------------------------------------------------------------

Interpreter::Interpreter(CommandHost& host, const Limits& limits)
    : runtime_(std::make_unique<Runtime>(host, limits)) {}

Interpreter::~Interpreter() = default;

ExecResult Interpreter::execute(const std::string& source, const std::string& fileName,
                                const ResultObserver& onResult) {
    return runtime_->execute(source, fileName, onResult);
}

bool Interpreter::procedureExists(const std::string& name) const {
    return runtime_->procedureExists(name);
}

void Interpreter::reset() {
    runtime_->reset();
}

const Limits& Interpreter::limits() const {
    return runtime_->limits();
}

}  // namespace kthost::mel
