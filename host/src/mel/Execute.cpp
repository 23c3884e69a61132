// Statements: declarations, blocks and control flow.
#include "mel/Operators.h"
#include "mel/Runtime.h"

namespace kthost::mel {

Runtime::Flow Runtime::exec(const ast::Stmt& stmt) {
    DepthGuard depth(*this, stmt);
    tick(stmt);
    switch (stmt.kind) {
        case ast::StmtKind::Empty:
            return Flow::Normal;
        case ast::StmtKind::Expression: {
            Value value = eval(*static_cast<const ast::ExpressionStmt&>(stmt).expr);
            if (resultSink_ && !value.isNone()) *resultSink_ = std::move(value);
            return Flow::Normal;
        }
        case ast::StmtKind::Declaration:
            execDeclaration(static_cast<const ast::DeclarationStmt&>(stmt));
            return Flow::Normal;
        case ast::StmtKind::Block:
            return execBlock(static_cast<const ast::BlockStmt&>(stmt));
        case ast::StmtKind::If:
            return execIf(static_cast<const ast::IfStmt&>(stmt));
        case ast::StmtKind::While:
            return execWhile(static_cast<const ast::WhileStmt&>(stmt));
        case ast::StmtKind::DoWhile:
            return execDoWhile(static_cast<const ast::DoWhileStmt&>(stmt));
        case ast::StmtKind::For:
            return execFor(static_cast<const ast::ForStmt&>(stmt));
        case ast::StmtKind::ForIn:
            return execForIn(static_cast<const ast::ForInStmt&>(stmt));
        case ast::StmtKind::Switch:
            return execSwitch(static_cast<const ast::SwitchStmt&>(stmt));
        case ast::StmtKind::Break:
            return Flow::Break;
        case ast::StmtKind::Continue:
            return Flow::Continue;
        case ast::StmtKind::Return:
            return execReturn(static_cast<const ast::ReturnStmt&>(stmt));
    }
    return Flow::Normal;
}

Runtime::Flow Runtime::execBlock(const ast::BlockStmt& block) {
    ScopeGuard scope(*frame_);
    return execStatements(block.statements, 0);
}

Runtime::Flow Runtime::execStatements(const std::vector<ast::StmtPtr>& statements,
                                      std::size_t first) {
    for (std::size_t i = first; i < statements.size(); ++i) {
        Flow flow = exec(*statements[i]);
        if (flow != Flow::Normal) return flow;
    }
    return Flow::Normal;
}

// ---- declarations -------------------------------------------------------------------------

void Runtime::execDeclaration(const ast::DeclarationStmt& decl) {
    for (const ast::Declarator& d : decl.declarators) {
        if (decl.global)
            declareGlobal(d);
        else
            declareLocal(d);
    }
}

Value Runtime::initialValue(const ast::Declarator& d) {
    auto dimension = [&](const ast::Expr& e) {
        const long long n = indexValue(e);
        if (n < 0 || static_cast<unsigned long long>(n) > limits_.maxArrayLength)
            raise(e, "Invalid size " + std::to_string(n) + " for \"$" + d.name + "\".");
        return static_cast<std::size_t>(n);
    };
    Value value = Value::defaultOf(d.type);
    if (d.type == ValueType::Matrix && d.size) {
        const std::size_t rows = dimension(*d.size);
        const std::size_t cols = dimension(*d.columns);
        if (rows * cols > limits_.maxArrayLength) raise(d, "Invalid size for \"$" + d.name + "\".");
        value = Value(Matrix(static_cast<int>(rows), static_cast<int>(cols)));
    } else if (d.size) {
        const std::size_t n = dimension(*d.size);
        switch (d.type) {
            case ValueType::IntArray:
                value.intArray().resize(n);
                break;
            case ValueType::FloatArray:
                value.floatArray().resize(n);
                break;
            case ValueType::StringArray:
                value.stringArray().resize(n);
                break;
            case ValueType::VectorArray:
                value.vectorArray().resize(n);
                break;
            default:
                break;
        }
    }
    // A matrix declared without a size takes the size of its initial value.
    if (d.init) store(d, value, eval(*d.init));
    return value;
}

void Runtime::declareGlobal(const ast::Declarator& d) {
    auto existing = globals_.find(d.name);
    if (existing == globals_.end()) {
        // The initializer runs once, when the global first comes to exist.
        existing = globals_.emplace(d.name, std::make_shared<Value>(initialValue(d))).first;
    } else if (existing->second->type() != d.type) {
        raise(d, "Invalid redeclaration of variable \"$" + d.name + "\" as a different type.");
    }
    declareHere(d.name, existing->second);
}

void Runtime::declareLocal(const ast::Declarator& d) {
    Value value = initialValue(d);
    Scope& scope = frame_->scopes.back();
    auto existing = scope.find(d.name);
    if (existing == scope.end()) {
        scope.emplace(d.name, std::make_shared<Value>(std::move(value)));
        return;
    }
    // Running the same declaration again (a loop, a script run twice) re-initializes it.
    if (existing->second->type() != d.type)
        raise(d, "Invalid redeclaration of variable \"$" + d.name + "\" as a different type.");
    *existing->second = std::move(value);
}

// ---- control flow -------------------------------------------------------------------------

Runtime::Flow Runtime::execIf(const ast::IfStmt& stmt) {
    if (truth(*stmt.condition)) return exec(*stmt.thenBranch);
    if (stmt.elseBranch) return exec(*stmt.elseBranch);
    return Flow::Normal;
}

Runtime::Flow Runtime::execWhile(const ast::WhileStmt& stmt) {
    while (truth(*stmt.condition)) {
        Flow flow = exec(*stmt.body);
        if (flow == Flow::Break) break;
        if (flow == Flow::Return) return flow;
    }
    return Flow::Normal;
}

Runtime::Flow Runtime::execDoWhile(const ast::DoWhileStmt& stmt) {
    do {
        Flow flow = exec(*stmt.body);
        if (flow == Flow::Break) break;
        if (flow == Flow::Return) return flow;
    } while (truth(*stmt.condition));
    return Flow::Normal;
}

Runtime::Flow Runtime::execFor(const ast::ForStmt& stmt) {
    for (const auto& init : stmt.init) eval(*init);
    while (!stmt.condition || truth(*stmt.condition)) {
        Flow flow = exec(*stmt.body);
        if (flow == Flow::Break) break;
        if (flow == Flow::Return) return flow;
        for (const auto& step : stmt.step) eval(*step);
    }
    return Flow::Normal;
}

Runtime::Flow Runtime::execForIn(const ast::ForInStmt& stmt) {
    const Value array = eval(*stmt.array);
    if (!array.isArray())
        raise(stmt, std::string("for-in needs an array, not data of type ") +
                        typeName(array.type()) + ".");
    VariablePtr variable = lookup(stmt.variable);
    if (!variable) {
        variable = std::make_shared<Value>(Value::defaultOf(elementType(array.type())));
        declareHere(stmt.variable, variable);
    }
    for (std::size_t i = 0; i < array.arraySize(); ++i) {
        store(stmt, *variable, array.element(i));
        Flow flow = exec(*stmt.body);
        if (flow == Flow::Break) break;
        if (flow == Flow::Return) return flow;
    }
    return Flow::Normal;
}

Runtime::Flow Runtime::execSwitch(const ast::SwitchStmt& stmt) {
    const Value value = eval(*stmt.value);
    const ast::SwitchCase* chosen = nullptr;
    const ast::SwitchCase* fallback = nullptr;
    for (const ast::SwitchCase& c : stmt.cases) {
        if (!c.value) {
            if (!fallback) fallback = &c;
            continue;
        }
        Value label = eval(*c.value);
        bool equal = false;
        try {
            equal = isTrue(applyBinary(ast::BinaryOp::Equal, value, label));
        } catch (const OperatorError& e) {
            raise(*c.value, e.what());
        }
        if (equal) {
            chosen = &c;
            break;
        }
    }
    if (!chosen) chosen = fallback;
    if (!chosen) return Flow::Normal;
    ScopeGuard scope(*frame_);
    Flow flow = execStatements(stmt.statements, chosen->firstStatement);
    return flow == Flow::Break ? Flow::Normal : flow;
}

Runtime::Flow Runtime::execReturn(const ast::ReturnStmt& stmt) {
    if (stmt.value) frame_->returnValue = convert(stmt, eval(*stmt.value), frame_->returnType);
    return Flow::Return;
}

}  // namespace kthost::mel
