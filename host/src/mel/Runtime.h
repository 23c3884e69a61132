// The interpreter's engine: variables and scopes, procedures, the walk over the syntax tree,
// calls to built-ins, procedures and host commands, and error reporting. Interpreter is its
// public face; built-in functions use the services in the first public block.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "mel/Ast.h"
#include "mel/Builtins.h"
#include "mel/CommandHost.h"
#include "mel/Interpreter.h"
#include "mel/OpenFiles.h"
#include "mel/Parser.h"

namespace kthost::mel {

/// A MEL error that has already been reported; `catch` stops it.
class MelError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// A reported error that `catch` does not stop (the step limit).
class MelAbort : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class Runtime {
  public:
    Runtime(CommandHost& host, const Limits& limits);

    ExecResult execute(const std::string& source, const std::string& fileName,
                       const ResultObserver& onResult = {});
    bool procedureExists(const std::string& name) const;
    void reset();
    const Limits& limits() const { return limits_; }

    // ---- services for built-in functions ----
    CommandHost& host() { return host_; }
    /// Runs text at global scope and returns its result; errors propagate as MelError.
    Value evalText(const std::string& source);
    /// Reads a script through the host (adding ".mel" when needed) and runs it.
    void sourceFile(const std::string& name);
    /// True for a procedure, built-in function or host command of that name.
    bool exists(const std::string& name) const;
    /// MEL's whatIs: "Command", "Mel procedure found in: F", "int variable", "Unknown".
    std::string whatIs(const std::string& name) const;
    std::mt19937& random() { return random_; }
    void seed(unsigned value) { random_.seed(value); }
    OpenFiles& files() { return files_; }

  private:
    using VariablePtr = std::shared_ptr<Value>;
    using Scope = std::unordered_map<std::string, VariablePtr>;

    struct Frame {
        std::vector<Scope> scopes;
        ValueType returnType = ValueType::None;
        Value returnValue;
    };

    struct Procedure {
        const ast::ProcDef* def = nullptr;
        std::shared_ptr<const ast::Program> program;  // keeps def alive
        std::string file;
    };

    enum class Flow { Normal, Break, Continue, Return };

    // The arguments of a call: values, and the variable behind each plain $variable.
    struct Arguments {
        std::vector<Value> storage;
        std::vector<const Value*> values;
        std::vector<VariablePtr> variables;
    };

    // An array element or matrix cell named by an Index expression.
    struct Element {
        VariablePtr variable;
        long long index = 0;
        long long column = -1;  // matrix cell when >= 0
    };

    class DepthGuard;
    class ScopeGuard;
    class LocatedErrors;
    template <typename T>
    class Restore;

    // ---- running source ----
    Value runSource(const std::string& source, const std::string& fileName,
                    const ResultObserver& onResult = {});
    std::shared_ptr<ast::Program> compile(const std::string& source, const std::string& fileName);
    void define(const std::shared_ptr<ast::Program>& program, const std::string& fileName);
    bool visibleAtTop(const std::string& name) const;

    // ---- errors ----
    std::string location(int line) const;
    bool inFile() const { return currentFile_ && !currentFile_->empty(); }
    [[noreturn]] void raise(const ast::Node& at, const std::string& message);
    [[noreturn]] void raiseSilently(const ast::Node& at, const std::string& message);
    [[noreturn]] void reportCompileError(const SyntaxError& error, const std::string& fileName);
    void tick(const ast::Node& at);
    void checkSize(const ast::Node& at, const Value& value);

    // ---- statements (Execute.cpp) ----
    Flow exec(const ast::Stmt& stmt);
    Flow execBlock(const ast::BlockStmt& block);
    Flow execStatements(const std::vector<ast::StmtPtr>& statements, std::size_t first);
    void execDeclaration(const ast::DeclarationStmt& decl);
    Value initialValue(const ast::Declarator& d);
    void declareGlobal(const ast::Declarator& d);
    void declareLocal(const ast::Declarator& d);
    Flow execIf(const ast::IfStmt& stmt);
    Flow execWhile(const ast::WhileStmt& stmt);
    Flow execDoWhile(const ast::DoWhileStmt& stmt);
    Flow execFor(const ast::ForStmt& stmt);
    Flow execForIn(const ast::ForInStmt& stmt);
    Flow execSwitch(const ast::SwitchStmt& stmt);
    Flow execReturn(const ast::ReturnStmt& stmt);

    // ---- expressions (Evaluate.cpp) ----
    Value eval(const ast::Expr& expr);
    bool truth(const ast::Expr& expr);
    Value evalBinary(const ast::Binary& expr);
    Value evalUnary(const ast::Unary& expr);
    Value evalComponent(const ast::Component& expr);
    Value evalAssign(const ast::Assign& expr);
    Value assignVariable(const ast::Assign& expr, const ast::Variable& target);
    Value assignElement(const ast::Assign& expr, const ast::Index& target);
    Value evalIncDec(const ast::IncDec& expr);
    Value evalVectorLiteral(const ast::VectorLiteral& expr);
    Value evalArrayLiteral(const ast::ArrayLiteral& expr);
    Value combine(const ast::Node& at, ast::AssignOp op, const Value& current, const Value& rhs);
    void store(const ast::Node& at, Value& variable, Value value);
    Value convert(const ast::Node& at, const Value& value, ValueType type);
    long long indexValue(const ast::Expr& expr);
    Element element(const ast::Index& index, VariablePtr variable);
    void checkElement(const ast::Index& index, const Element& place);
    Value readElement(const ast::Node& at, const Element& element);
    void writeElement(const ast::Node& at, const Element& element, const Value& value);

    // ---- variables ----
    VariablePtr lookup(const std::string& name) const;
    VariablePtr lookupOrRaise(const ast::Node& at, const std::string& name);
    void declareHere(const std::string& name, VariablePtr variable);

    // ---- calls (Calls.cpp) ----
    Value evalCall(const ast::Call& call);
    Value evalCatch(const ast::Call& call);
    void evalArguments(const ast::Call& call, Arguments& args);
    const Procedure* findProcedure(const std::string& name) const;
    bool autoload(const ast::Call& call);
    Value callProcedure(const Procedure& proc, const ast::Call& call);
    Value callBuiltin(const Builtin& builtin, const ast::Call& call);
    Value callHost(const ast::Call& call);
    void checkArgumentCount(const ast::Call& call, std::size_t min, std::size_t max);

    CommandHost& host_;
    Limits limits_;
    BuiltinTable builtins_;
    Frame session_;
    Frame* frame_ = &session_;
    std::unordered_map<std::string, VariablePtr> globals_;
    std::unordered_map<std::string, Procedure> globalProcs_;
    std::map<std::string, std::unordered_map<std::string, Procedure>> localProcs_;
    std::mt19937 random_;
    OpenFiles files_;
    const std::string* currentFile_ = nullptr;
    std::string errorLocation_;  // what the host puts before the errors it reports
    Value* resultSink_ = nullptr;
    int depth_ = 0;
    int quiet_ = 0;
    int executeDepth_ = 0;
    std::uint64_t steps_ = 0;
};

// Keeps runtime nesting bounded: every expression, statement and call passes one.
class Runtime::DepthGuard {
  public:
    DepthGuard(Runtime& runtime, const ast::Node& at) : runtime_(runtime) {
        if (runtime_.depth_ >= runtime_.limits_.maxDepth)
            runtime_.raise(at, "Stack overflow: calls and expressions are nested more than " +
                                   std::to_string(runtime_.limits_.maxDepth) + " levels deep.");
        ++runtime_.depth_;
    }
    ~DepthGuard() { --runtime_.depth_; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

  private:
    Runtime& runtime_;
};

// Opens a block scope in a frame and closes it however the block is left.
class Runtime::ScopeGuard {
  public:
    explicit ScopeGuard(Frame& frame) : frame_(frame), outer_(frame.scopes.size()) {
        frame_.scopes.emplace_back();
    }
    ~ScopeGuard() {
        if (frame_.scopes.size() > outer_) frame_.scopes.resize(outer_);
    }
    ScopeGuard(const ScopeGuard&) = delete;
    ScopeGuard& operator=(const ScopeGuard&) = delete;

  private:
    Frame& frame_;
    std::size_t outer_;
};

// While a host command runs, the errors it reports itself say where in the script file it
// was called; nested commands run from MEL without a file report none.
class Runtime::LocatedErrors {
  public:
    LocatedErrors(Runtime& runtime, std::string location)
        : runtime_(runtime), outer_(std::move(runtime.errorLocation_)) {
        runtime_.errorLocation_ = std::move(location);
        runtime_.host_.setErrorLocation(runtime_.errorLocation_);
    }
    ~LocatedErrors() {
        runtime_.errorLocation_ = std::move(outer_);
        runtime_.host_.setErrorLocation(runtime_.errorLocation_);
    }
    LocatedErrors(const LocatedErrors&) = delete;
    LocatedErrors& operator=(const LocatedErrors&) = delete;

  private:
    Runtime& runtime_;
    std::string outer_;
};

// Sets a member for the lifetime of the guard and puts the old value back afterwards.
template <typename T>
class Runtime::Restore {
  public:
    Restore(T& target, T value) : target_(target), saved_(target) { target_ = value; }
    ~Restore() { target_ = saved_; }
    Restore(const Restore&) = delete;
    Restore& operator=(const Restore&) = delete;

  private:
    T& target_;
    T saved_;
};

}  // namespace kthost::mel
