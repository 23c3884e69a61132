// The syntax tree the parser builds and the interpreter walks. Nodes own their children;
// every node records where it starts so that errors can name the line.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "mel/Value.h"

namespace kthost::mel::ast {

struct Node {
    int line = 1;
    int column = 1;
};

// ---- expressions ----------------------------------------------------------------------------

enum class ExprKind {
    Literal,
    Variable,
    Index,
    Component,
    Unary,
    Binary,
    Logical,
    Ternary,
    Assign,
    IncDec,
    VectorLiteral,
    ArrayLiteral,
    Call,
    Cast,
};

struct Expr : Node {
    explicit Expr(ExprKind k) : kind(k) {}
    virtual ~Expr() = default;
    const ExprKind kind;
};
using ExprPtr = std::unique_ptr<Expr>;

struct Literal : Expr {
    Literal() : Expr(ExprKind::Literal) {}
    Value value;
};

/// $name (stored without the '$').
struct Variable : Expr {
    Variable() : Expr(ExprKind::Variable) {}
    std::string name;
};

/// $name[i] on an array, $name[r][c] on a matrix.
struct Index : Expr {
    Index() : Expr(ExprKind::Index) {}
    std::string name;
    ExprPtr first;
    ExprPtr second;  // matrix column, or null
};

/// $v.x, $v.y, $v.z, or $va[i].x on a vector array.
struct Component : Expr {
    Component() : Expr(ExprKind::Component) {}
    std::string name;
    ExprPtr index;  // element of a vector array, or null
    int axis = 0;
};

enum class UnaryOp { Negate, Not };

struct Unary : Expr {
    Unary() : Expr(ExprKind::Unary) {}
    UnaryOp op = UnaryOp::Negate;
    ExprPtr operand;
};

enum class BinaryOp {
    Add,
    Subtract,
    Multiply,
    Divide,
    Modulo,
    Cross,
    Less,
    Greater,
    LessEqual,
    GreaterEqual,
    Equal,
    NotEqual,
};

struct Binary : Expr {
    Binary() : Expr(ExprKind::Binary) {}
    BinaryOp op = BinaryOp::Add;
    ExprPtr left;
    ExprPtr right;
};

/// && and ||, which evaluate their right side only when needed.
struct Logical : Expr {
    Logical() : Expr(ExprKind::Logical) {}
    bool isAnd = true;
    ExprPtr left;
    ExprPtr right;
};

struct Ternary : Expr {
    Ternary() : Expr(ExprKind::Ternary) {}
    ExprPtr condition;
    ExprPtr whenTrue;
    ExprPtr whenFalse;
};

enum class AssignOp { Set, Add, Subtract, Multiply, Divide };

/// target is a Variable or an Index.
struct Assign : Expr {
    Assign() : Expr(ExprKind::Assign) {}
    AssignOp op = AssignOp::Set;
    ExprPtr target;
    ExprPtr value;
};

/// ++ and -- on a Variable or an Index.
struct IncDec : Expr {
    IncDec() : Expr(ExprKind::IncDec) {}
    bool prefix = true;
    int delta = 1;
    ExprPtr target;
};

/// << a, b, c >> (a vector) or << a, b; c, d >> (a matrix).
struct VectorLiteral : Expr {
    VectorLiteral() : Expr(ExprKind::VectorLiteral) {}
    std::vector<std::vector<ExprPtr>> rows;
};

/// { a, b, c }
struct ArrayLiteral : Expr {
    ArrayLiteral() : Expr(ExprKind::ArrayLiteral) {}
    std::vector<ExprPtr> elements;
};

/// A call of a procedure, built-in function or host command, in function syntax
/// `name(a, b)`, command syntax `name a -flag b`, or inside backquotes.
struct Call : Expr {
    Call() : Expr(ExprKind::Call) {}
    std::string name;
    std::vector<ExprPtr> args;
};

/// (int) x, (float) x, (string) x, (vector) x, (matrix) x: x converted as on assignment.
struct Cast : Expr {
    Cast() : Expr(ExprKind::Cast) {}
    ValueType type = ValueType::Int;
    ExprPtr operand;
};

// ---- statements -----------------------------------------------------------------------------

enum class StmtKind {
    Empty,
    Expression,
    Declaration,
    Block,
    If,
    While,
    DoWhile,
    For,
    ForIn,
    Switch,
    Break,
    Continue,
    Return,
};

struct Stmt : Node {
    explicit Stmt(StmtKind k) : kind(k) {}
    virtual ~Stmt() = default;
    const StmtKind kind;
};
using StmtPtr = std::unique_ptr<Stmt>;

struct EmptyStmt : Stmt {
    EmptyStmt() : Stmt(StmtKind::Empty) {}
};

struct ExpressionStmt : Stmt {
    ExpressionStmt() : Stmt(StmtKind::Expression) {}
    ExprPtr expr;
};

struct Declarator : Node {
    std::string name;
    ValueType type = ValueType::Int;
    ExprPtr size;     // int $a[5]: initial array size; matrix: rows
    ExprPtr columns;  // matrix columns
    ExprPtr init;
};

struct DeclarationStmt : Stmt {
    DeclarationStmt() : Stmt(StmtKind::Declaration) {}
    bool global = false;
    std::vector<Declarator> declarators;
};

struct BlockStmt : Stmt {
    BlockStmt() : Stmt(StmtKind::Block) {}
    std::vector<StmtPtr> statements;
};

struct IfStmt : Stmt {
    IfStmt() : Stmt(StmtKind::If) {}
    ExprPtr condition;
    StmtPtr thenBranch;
    StmtPtr elseBranch;  // or null
};

struct WhileStmt : Stmt {
    WhileStmt() : Stmt(StmtKind::While) {}
    ExprPtr condition;
    StmtPtr body;
};

struct DoWhileStmt : Stmt {
    DoWhileStmt() : Stmt(StmtKind::DoWhile) {}
    StmtPtr body;
    ExprPtr condition;
};

struct ForStmt : Stmt {
    ForStmt() : Stmt(StmtKind::For) {}
    std::vector<ExprPtr> init;
    ExprPtr condition;  // or null: always true
    std::vector<ExprPtr> step;
    StmtPtr body;
};

struct ForInStmt : Stmt {
    ForInStmt() : Stmt(StmtKind::ForIn) {}
    std::string variable;
    ExprPtr array;
    StmtPtr body;
};

struct SwitchCase {
    ExprPtr value;               // null for default
    std::size_t firstStatement;  // index into SwitchStmt::statements
};

struct SwitchStmt : Stmt {
    SwitchStmt() : Stmt(StmtKind::Switch) {}
    ExprPtr value;
    std::vector<SwitchCase> cases;
    std::vector<StmtPtr> statements;
};

struct BreakStmt : Stmt {
    BreakStmt() : Stmt(StmtKind::Break) {}
};

struct ContinueStmt : Stmt {
    ContinueStmt() : Stmt(StmtKind::Continue) {}
};

struct ReturnStmt : Stmt {
    ReturnStmt() : Stmt(StmtKind::Return) {}
    ExprPtr value;  // or null
};

// ---- procedures and programs ----------------------------------------------------------------

struct Parameter {
    std::string name;
    ValueType type = ValueType::Int;
};

struct ProcDef : Node {
    std::string name;
    bool global = false;
    ValueType returnType = ValueType::None;
    std::vector<Parameter> params;
    std::unique_ptr<BlockStmt> body;
};

/// One parsed script: its procedure definitions and its top-level statements in order.
struct Program {
    std::vector<std::unique_ptr<ProcDef>> procs;
    std::vector<StmtPtr> statements;
};

}  // namespace kthost::mel::ast
