#include "mel/Resolver.h"

#include <unordered_set>
#include <vector>

namespace kthost::mel {

namespace {

using namespace ast;

struct Undeclared {
    const Node* at;
    std::string name;
};

// Mirrors the interpreter's scoping: a block or switch body opens a scope, a procedure starts
// afresh with its parameters, and a plain assignment to an unknown name declares it in the
// innermost scope once its right-hand side has been checked.
class Resolver {
  public:
    explicit Resolver(const std::function<bool(const std::string&)>& declaredAtTop)
        : declaredAtTop_(declaredAtTop) {}

    void program(const Program& program) {
        for (const auto& proc : program.procs) procedure(*proc);
        atTop_ = true;
        scopes_.assign(1, {});
        for (const auto& stmt : program.statements) statement(*stmt);
    }

  private:
    bool declared(const std::string& name) const {
        for (auto scope = scopes_.rbegin(); scope != scopes_.rend(); ++scope)
            if (scope->count(name)) return true;
        return atTop_ && declaredAtTop_(name);
    }

    void declare(const std::string& name) { scopes_.back().insert(name); }

    void use(const Node& at, const std::string& name) {
        if (!declared(name)) throw Undeclared{&at, name};
    }

    void procedure(const ProcDef& proc) {
        atTop_ = false;
        scopes_.assign(1, {});
        for (const Parameter& param : proc.params) declare(param.name);
        statement(*proc.body);
    }

    void scoped(const std::vector<StmtPtr>& statements) {
        scopes_.emplace_back();
        for (const auto& stmt : statements) statement(*stmt);
        scopes_.pop_back();
    }

    void optional(const ExprPtr& expr) {
        if (expr) expression(*expr);
    }

    void statement(const Stmt& stmt) {
        switch (stmt.kind) {
            case StmtKind::Empty:
            case StmtKind::Break:
            case StmtKind::Continue:
                return;
            case StmtKind::Expression:
                expression(*static_cast<const ExpressionStmt&>(stmt).expr);
                return;
            case StmtKind::Declaration:
                for (const Declarator& d : static_cast<const DeclarationStmt&>(stmt).declarators) {
                    optional(d.size);
                    optional(d.columns);
                    optional(d.init);
                    declare(d.name);
                }
                return;
            case StmtKind::Block:
                scoped(static_cast<const BlockStmt&>(stmt).statements);
                return;
            case StmtKind::If: {
                const auto& s = static_cast<const IfStmt&>(stmt);
                expression(*s.condition);
                statement(*s.thenBranch);
                if (s.elseBranch) statement(*s.elseBranch);
                return;
            }
            case StmtKind::While: {
                const auto& s = static_cast<const WhileStmt&>(stmt);
                expression(*s.condition);
                statement(*s.body);
                return;
            }
            case StmtKind::DoWhile: {
                const auto& s = static_cast<const DoWhileStmt&>(stmt);
                statement(*s.body);
                expression(*s.condition);
                return;
            }
            case StmtKind::For: {
                const auto& s = static_cast<const ForStmt&>(stmt);
                for (const auto& e : s.init) expression(*e);
                optional(s.condition);
                for (const auto& e : s.step) expression(*e);
                statement(*s.body);
                return;
            }
            case StmtKind::ForIn: {
                const auto& s = static_cast<const ForInStmt&>(stmt);
                expression(*s.array);
                if (!declared(s.variable)) declare(s.variable);
                statement(*s.body);
                return;
            }
            case StmtKind::Switch: {
                const auto& s = static_cast<const SwitchStmt&>(stmt);
                expression(*s.value);
                for (const SwitchCase& c : s.cases) optional(c.value);
                scoped(s.statements);
                return;
            }
            case StmtKind::Return:
                optional(static_cast<const ReturnStmt&>(stmt).value);
                return;
        }
    }

    void expression(const Expr& expr) {
        switch (expr.kind) {
            case ExprKind::Literal:
                return;
            case ExprKind::Variable:
                use(expr, static_cast<const Variable&>(expr).name);
                return;
            case ExprKind::Index: {
                const auto& e = static_cast<const Index&>(expr);
                use(expr, e.name);
                expression(*e.first);
                optional(e.second);
                return;
            }
            case ExprKind::Component: {
                const auto& e = static_cast<const Component&>(expr);
                use(expr, e.name);
                optional(e.index);
                return;
            }
            case ExprKind::Unary:
                expression(*static_cast<const Unary&>(expr).operand);
                return;
            case ExprKind::Cast:
                expression(*static_cast<const Cast&>(expr).operand);
                return;
            case ExprKind::Binary: {
                const auto& e = static_cast<const Binary&>(expr);
                expression(*e.left);
                expression(*e.right);
                return;
            }
            case ExprKind::Logical: {
                const auto& e = static_cast<const Logical&>(expr);
                expression(*e.left);
                expression(*e.right);
                return;
            }
            case ExprKind::Ternary: {
                const auto& e = static_cast<const Ternary&>(expr);
                expression(*e.condition);
                expression(*e.whenTrue);
                expression(*e.whenFalse);
                return;
            }
            case ExprKind::Assign:
                assignment(static_cast<const Assign&>(expr));
                return;
            case ExprKind::IncDec:
                expression(*static_cast<const IncDec&>(expr).target);
                return;
            case ExprKind::VectorLiteral:
                for (const auto& row : static_cast<const VectorLiteral&>(expr).rows)
                    for (const auto& e : row) expression(*e);
                return;
            case ExprKind::ArrayLiteral:
                for (const auto& e : static_cast<const ArrayLiteral&>(expr).elements)
                    expression(*e);
                return;
            case ExprKind::Call:
                for (const auto& e : static_cast<const Call&>(expr).args) expression(*e);
                return;
        }
    }

    void assignment(const Assign& assign) {
        const Expr& target = *assign.target;
        const std::string& name = target.kind == ExprKind::Variable
                                      ? static_cast<const Variable&>(target).name
                                      : static_cast<const Index&>(target).name;
        if (assign.op != AssignOp::Set || declared(name)) {
            expression(target);
            expression(*assign.value);
            return;
        }
        if (target.kind == ExprKind::Index) {
            const auto& index = static_cast<const Index&>(target);
            expression(*index.first);
            optional(index.second);
        }
        expression(*assign.value);
        declare(name);
    }

    const std::function<bool(const std::string&)>& declaredAtTop_;
    std::vector<std::unordered_set<std::string>> scopes_;
    bool atTop_ = false;
};

}  // namespace

std::optional<SyntaxError> checkDeclarations(
    const Program& program, const std::function<bool(const std::string&)>& declaredAtTop) {
    try {
        Resolver(declaredAtTop).program(program);
    } catch (const Undeclared& undeclared) {
        return SyntaxError{undeclared.at->line, undeclared.at->column,
                           "\"$" + undeclared.name + "\" is an undeclared variable.", ""};
    }
    return std::nullopt;
}

}  // namespace kthost::mel
