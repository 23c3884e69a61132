#include "mel/Parser.h"

#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "mel/Lexer.h"

namespace kthost::mel {

namespace {

using namespace ast;

struct ParseFailure {
    std::size_t offset;
    std::string message;
};

bool isKeyword(const std::string& word) {
    static const std::set<std::string> keywords = {
        "if",     "else",     "while",  "do",   "for",    "in",  "switch", "case",   "default",
        "break",  "continue", "return", "proc", "global", "int", "float",  "string", "vector",
        "matrix", "true",     "false",  "on",   "off",    "yes", "no"};
    return keywords.count(word) > 0;
}

// The scalar type a type keyword names, or None.
ValueType typeKeyword(const Token& token) {
    if (token.kind != Tok::Ident) return ValueType::None;
    if (token.text == "int") return ValueType::Int;
    if (token.text == "float") return ValueType::Float;
    if (token.text == "string") return ValueType::String;
    if (token.text == "vector") return ValueType::Vector;
    if (token.text == "matrix") return ValueType::Matrix;
    return ValueType::None;
}

std::optional<int> booleanConstant(const std::string& word) {
    if (word == "true" || word == "on" || word == "yes") return 1;
    if (word == "false" || word == "off" || word == "no") return 0;
    return std::nullopt;
}

// An integer literal's value: int when it fits (including -2147483648), float otherwise.
Value integerLiteral(unsigned long long magnitude, bool negative) {
    constexpr unsigned long long limit = std::numeric_limits<int>::max();
    if (magnitude <= limit)
        return Value(negative ? -static_cast<int>(magnitude) : static_cast<int>(magnitude));
    if (negative && magnitude == limit + 1) return Value(std::numeric_limits<int>::min());
    double value = static_cast<double>(magnitude);
    return Value(negative ? -value : value);
}

struct BinaryInfo {
    int precedence = -1;  // -1: not a binary operator
    BinaryOp op = BinaryOp::Add;
    bool logical = false;
    bool isAnd = false;
};

BinaryInfo binaryInfo(Tok kind) {
    switch (kind) {
        case Tok::OrOr:
            return {1, BinaryOp::Add, true, false};
        case Tok::AndAnd:
            return {2, BinaryOp::Add, true, true};
        case Tok::Equal:
            return {3, BinaryOp::Equal};
        case Tok::NotEqual:
            return {3, BinaryOp::NotEqual};
        case Tok::Less:
            return {4, BinaryOp::Less};
        case Tok::Greater:
            return {4, BinaryOp::Greater};
        case Tok::LessEqual:
            return {4, BinaryOp::LessEqual};
        case Tok::GreaterEqual:
            return {4, BinaryOp::GreaterEqual};
        case Tok::Plus:
            return {5, BinaryOp::Add};
        case Tok::Minus:
            return {5, BinaryOp::Subtract};
        case Tok::Star:
            return {6, BinaryOp::Multiply};
        case Tok::Slash:
            return {6, BinaryOp::Divide};
        case Tok::Percent:
            return {6, BinaryOp::Modulo};
        case Tok::Caret:
            return {6, BinaryOp::Cross};
        default:
            return {};
    }
}

std::optional<AssignOp> assignOp(Tok kind) {
    switch (kind) {
        case Tok::Assign:
            return AssignOp::Set;
        case Tok::PlusAssign:
            return AssignOp::Add;
        case Tok::MinusAssign:
            return AssignOp::Subtract;
        case Tok::StarAssign:
            return AssignOp::Multiply;
        case Tok::SlashAssign:
            return AssignOp::Divide;
        default:
            return std::nullopt;
    }
}

bool isAssignable(const Expr& e) {
    return e.kind == ExprKind::Variable || e.kind == ExprKind::Index;
}

class Parser {
  public:
    Parser(std::string_view source, const ParseOptions& options)
        : lexer_(source), options_(options) {}

    std::unique_ptr<Program> program() {
        auto result = std::make_unique<Program>();
        while (peek().kind != Tok::End) {
            if (isWord("proc")) {
                result->procs.push_back(procedure(false));
            } else if (isWord("global") && nextIsWord("proc")) {
                take();
                result->procs.push_back(procedure(true));
            } else {
                result->statements.push_back(statement());
            }
        }
        return result;
    }

    SourceLocation locate(std::size_t offset) const { return lexer_.locate(offset); }
    std::string lineText(int line) const { return std::string(lexer_.lineText(line)); }

  private:
    // Counts nesting on the way down so that deep input fails cleanly instead of
    // exhausting the stack here or in the interpreter.
    class Nest {
      public:
        Nest(Parser& parser, std::size_t offset) : parser_(parser) {
            if (++parser_.depth_ > parser_.options_.maxNesting)
                parser_.fail(offset, "Script is nested too deeply.");
        }
        ~Nest() { --parser_.depth_; }
        Nest(const Nest&) = delete;
        Nest& operator=(const Nest&) = delete;

      private:
        Parser& parser_;
    };

    // ---- tokens -----------------------------------------------------------------------------

    const Token& peek() {
        if (!hasPeek_) {
            peeked_ = lexer_.next();
            hasPeek_ = true;
        }
        return peeked_;
    }

    Token take() {
        peek();
        hasPeek_ = false;
        return std::move(peeked_);
    }

    // Puts back a peeked token so the lexer can be read raw (command arguments).
    void toRaw() {
        if (hasPeek_) {
            lexer_.seek(peeked_.offset);
            hasPeek_ = false;
        }
    }

    bool accept(Tok kind) {
        if (peek().kind != kind) return false;
        take();
        return true;
    }

    Token expect(Tok kind) {
        Token token = take();
        if (token.kind != kind) fail(token);
        return token;
    }

    bool isWord(const char* word) { return peek().kind == Tok::Ident && peek().text == word; }

    bool nextIsWord(const char* word) {
        toRaw();
        const std::size_t start = lexer_.offset();
        lexer_.next();
        Token after = lexer_.next();
        lexer_.seek(start);
        return after.kind == Tok::Ident && after.text == word;
    }

    void expectWord(const char* word) {
        if (!isWord(word)) fail(peek());
        take();
    }

    [[noreturn]] void fail(std::size_t offset, std::string message = "Syntax error") {
        throw ParseFailure{offset, std::move(message)};
    }

    [[noreturn]] void fail(const Token& token) {
        fail(token.offset, token.kind == Tok::Error ? token.text : std::string("Syntax error"));
    }

    template <typename T>
    std::unique_ptr<T> node(std::size_t offset) {
        auto n = std::make_unique<T>();
        SourceLocation at = lexer_.locate(offset);
        n->line = at.line;
        n->column = at.column;
        return n;
    }

    // ---- procedures -------------------------------------------------------------------------

    // A type keyword with an optional [] suffix.
    ValueType typeWithArray(const Token& keyword) {
        ValueType type = typeKeyword(keyword);
        if (type == ValueType::None) fail(keyword);
        if (accept(Tok::LBracket)) {
            expect(Tok::RBracket);
            if (type == ValueType::Matrix) fail(keyword);
            type = arrayTypeOf(type);
        }
        return type;
    }

    std::unique_ptr<ProcDef> procedure(bool global) {
        const Token keyword = take();  // "proc"
        auto proc = node<ProcDef>(keyword.offset);
        proc->global = global;
        if (typeKeyword(peek()) != ValueType::None) {
            Token type = take();
            proc->returnType = typeWithArray(type);
        }
        Token name = expect(Tok::Ident);
        if (isKeyword(name.text)) fail(name);
        proc->name = name.text;
        expect(Tok::LParen);
        std::set<std::string> seen;
        if (!accept(Tok::RParen)) {
            do {
                Token type = take();
                Token variable = expect(Tok::Variable);
                if (!seen.insert(variable.text).second) fail(variable);
                proc->params.push_back({variable.text, typeWithArray(type)});
            } while (accept(Tok::Comma));
            expect(Tok::RParen);
        }
        if (peek().kind != Tok::LBrace) fail(peek());
        currentProc_ = proc.get();
        proc->body = block();
        currentProc_ = nullptr;
        return proc;
    }

    // ---- statements -------------------------------------------------------------------------

    StmtPtr statement() {
        Nest nest(*this, peek().offset);
        const Token& token = peek();
        switch (token.kind) {
            case Tok::Semicolon: {
                auto empty = node<EmptyStmt>(take().offset);
                return empty;
            }
            case Tok::LBrace:
                return block();
            case Tok::Ident:
                break;
            default:
                return expressionStatement();
        }
        const std::string& word = token.text;
        if (word == "if") return ifStatement();
        if (word == "while") return whileStatement();
        if (word == "do") return doWhileStatement();
        if (word == "for") return forStatement();
        if (word == "switch") return switchStatement();
        if (word == "break") return breakStatement();
        if (word == "continue") return continueStatement();
        if (word == "return") return returnStatement();
        if (word == "global") {
            take();
            if (typeKeyword(peek()) == ValueType::None) fail(peek());
            return declaration(true);
        }
        if (typeKeyword(token) != ValueType::None) return declaration(false);
        if (booleanConstant(word)) return expressionStatement();
        if (isKeyword(word)) fail(token);
        auto statement = node<ExpressionStmt>(token.offset);
        statement->expr = callExpression(false);
        endStatement();
        return statement;
    }

    // Statements end with ';'; the last one before '}' or the end of the text may omit it.
    void endStatement() {
        if (accept(Tok::Semicolon)) return;
        if (peek().kind == Tok::RBrace || peek().kind == Tok::End) return;
        fail(peek());
    }

    std::unique_ptr<BlockStmt> block() {
        Token open = expect(Tok::LBrace);
        auto result = node<BlockStmt>(open.offset);
        while (peek().kind != Tok::RBrace) {
            if (peek().kind == Tok::End) fail(peek());
            if (isWord("proc") || (isWord("global") && nextIsWord("proc"))) fail(peek());
            result->statements.push_back(statement());
        }
        take();
        return result;
    }

    StmtPtr expressionStatement() {
        auto statement = node<ExpressionStmt>(peek().offset);
        statement->expr = expression();
        endStatement();
        return statement;
    }

    StmtPtr declaration(bool global) {
        const Token keyword = take();
        const ValueType base = typeKeyword(keyword);
        auto result = node<DeclarationStmt>(keyword.offset);
        result->global = global;
        do {
            Token variable = expect(Tok::Variable);
            Declarator d;
            SourceLocation at = lexer_.locate(variable.offset);
            d.line = at.line;
            d.column = at.column;
            d.name = variable.text;
            d.type = base;
            if (accept(Tok::LBracket)) {
                if (base == ValueType::Matrix) {
                    d.size = expression();
                    expect(Tok::RBracket);
                    expect(Tok::LBracket);
                    d.columns = expression();
                    expect(Tok::RBracket);
                } else {
                    if (peek().kind != Tok::RBracket) d.size = expression();
                    expect(Tok::RBracket);
                    d.type = arrayTypeOf(base);
                }
            }
            if (accept(Tok::Assign)) d.init = assignment();
            result->declarators.push_back(std::move(d));
        } while (accept(Tok::Comma));
        endStatement();
        return result;
    }

    ExprPtr parenthesizedCondition() {
        expect(Tok::LParen);
        ExprPtr condition = expression();
        expect(Tok::RParen);
        return condition;
    }

    StmtPtr ifStatement() {
        auto result = node<IfStmt>(take().offset);
        result->condition = parenthesizedCondition();
        result->thenBranch = statement();
        if (isWord("else")) {
            take();
            result->elseBranch = statement();
        }
        return result;
    }

    StmtPtr loopBody() {
        ++loopDepth_;
        StmtPtr body = statement();
        --loopDepth_;
        return body;
    }

    StmtPtr whileStatement() {
        auto result = node<WhileStmt>(take().offset);
        result->condition = parenthesizedCondition();
        result->body = loopBody();
        return result;
    }

    StmtPtr doWhileStatement() {
        auto result = node<DoWhileStmt>(take().offset);
        result->body = loopBody();
        expectWord("while");
        result->condition = parenthesizedCondition();
        endStatement();
        return result;
    }

    std::vector<ExprPtr> expressionList(Tok end) {
        std::vector<ExprPtr> list;
        if (peek().kind == end) return list;
        do list.push_back(expression());
        while (accept(Tok::Comma));
        return list;
    }

    StmtPtr forStatement() {
        const Token keyword = take();
        expect(Tok::LParen);
        if (peek().kind == Tok::Variable && nextIsWord("in")) {
            auto result = node<ForInStmt>(keyword.offset);
            result->variable = take().text;
            take();  // "in"
            result->array = expression();
            expect(Tok::RParen);
            result->body = loopBody();
            return result;
        }
        auto result = node<ForStmt>(keyword.offset);
        result->init = expressionList(Tok::Semicolon);
        expect(Tok::Semicolon);
        if (peek().kind != Tok::Semicolon) result->condition = expression();
        expect(Tok::Semicolon);
        result->step = expressionList(Tok::RParen);
        expect(Tok::RParen);
        result->body = loopBody();
        return result;
    }

    StmtPtr switchStatement() {
        auto result = node<SwitchStmt>(take().offset);
        result->value = parenthesizedCondition();
        expect(Tok::LBrace);
        ++switchDepth_;
        while (!accept(Tok::RBrace)) {
            if (isWord("case")) {
                take();
                ExprPtr value = ternary();
                expect(Tok::Colon);
                result->cases.push_back({std::move(value), result->statements.size()});
            } else if (isWord("default")) {
                take();
                expect(Tok::Colon);
                result->cases.push_back({nullptr, result->statements.size()});
            } else {
                if (result->cases.empty() || peek().kind == Tok::End) fail(peek());
                result->statements.push_back(statement());
            }
        }
        --switchDepth_;
        return result;
    }

    StmtPtr breakStatement() {
        Token keyword = take();
        if (loopDepth_ == 0 && switchDepth_ == 0) fail(keyword);
        auto result = node<BreakStmt>(keyword.offset);
        endStatement();
        return result;
    }

    StmtPtr continueStatement() {
        Token keyword = take();
        if (loopDepth_ == 0) fail(keyword);
        auto result = node<ContinueStmt>(keyword.offset);
        endStatement();
        return result;
    }

    StmtPtr returnStatement() {
        Token keyword = take();
        if (!currentProc_) fail(keyword);
        auto result = node<ReturnStmt>(keyword.offset);
        Tok next = peek().kind;
        if (next != Tok::Semicolon && next != Tok::RBrace && next != Tok::End) {
            if (currentProc_->returnType == ValueType::None) fail(peek());
            result->value = expression();
        }
        endStatement();
        return result;
    }

    // ---- calls and command arguments --------------------------------------------------------

    // After `name(...)` at statement level: a terminator means function syntax.
    bool atCallEnd(bool inBackquote) {
        lexer_.skipSpace();
        if (lexer_.atEnd()) return true;
        char c = lexer_.peekChar();
        return c == ';' || c == '}' || (inBackquote && c == '`');
    }

    // After `name(...)` at statement level: an operator that cannot begin a command word
    // continues an expression (`size($a) > 0 ? ...`). '-' is left to command syntax, where
    // it starts a flag or a negative number, and so are '|' and '<<' (a DAG path, a vector).
    bool atOperator() {
        const char c = lexer_.peekChar();
        const char n = lexer_.peekChar(1);
        switch (c) {
            case '+':
            case '*':
            case '/':
            case '%':
            case '^':
            case '>':
            case '?':
                return true;
            case '<':
                return n != '<';
            case '=':
            case '!':
                return n == '=';
            case '&':
                return n == '&';
            case '|':
                return n == '|';
            default:
                return false;
        }
    }

    // `name(a, b)` or `name arg arg ...`; `name (expr) arg ...` is command syntax whose first
    // argument is a parenthesized expression.
    ExprPtr callExpression(bool inBackquote) {
        Token name = take();
        auto call = node<Call>(name.offset);
        call->name = name.text;
        if (peek().kind == Tok::LParen) {
            Token open = take();
            // `name (int)$x ...`: the cast and what follows it are one expression argument.
            if (typeKeyword(peek()) != ValueType::None) {
                call->args.push_back(ternaryFrom(binaryFrom(cast(open), 0)));
                commandArguments(call->args, inBackquote);
                return call;
            }
            std::vector<ExprPtr> list = expressionList(Tok::RParen);
            expect(Tok::RParen);
            toRaw();
            if (atCallEnd(inBackquote) || atOperator()) {
                call->args = std::move(list);
                if (lexer_.atEnd() || !atOperator()) return call;
                return ternaryFrom(binaryFrom(std::move(call), 0));
            }
            if (list.size() != 1) fail(lexer_.offset());
            call->args.push_back(std::move(list.front()));
        }
        commandArguments(call->args, inBackquote);
        return call;
    }

    void commandArguments(std::vector<ExprPtr>& args, bool inBackquote) {
        while (true) {
            toRaw();
            lexer_.skipSpace();
            if (lexer_.atEnd()) return;
            const char c = lexer_.peekChar();
            if (c == ';' || c == '}') return;
            if (c == '`') {
                if (inBackquote) return;
                args.push_back(backquote());
            } else if (c == '"') {
                args.push_back(literalToken(take()));
            } else if (c == '$') {
                args.push_back(commandVariable());
            } else if (c == '(') {
                Nest nest(*this, lexer_.offset());
                Token open = take();
                if (typeKeyword(peek()) != ValueType::None) {
                    args.push_back(cast(open));
                    continue;
                }
                args.push_back(expression());
                expect(Tok::RParen);
            } else if (c == '{') {
                args.push_back(arrayLiteral());
            } else if (c == '<' && lexer_.peekChar(1) == '<') {
                args.push_back(vectorLiteral());
            } else if (c == ')') {
                fail(lexer_.offset());
            } else {
                args.push_back(commandWordLiteral(lexer_.commandWord()));
            }
        }
    }

    ExprPtr commandWordLiteral(const Token& word) {
        if (word.kind == Tok::Error) fail(word);
        auto literal = node<Literal>(word.offset);
        if (word.kind == Tok::Int)
            literal->value = integerLiteral(word.intValue, word.text[0] == '-');
        else if (word.kind == Tok::Float)
            literal->value = Value(word.floatValue);
        else
            literal->value = Value(word.text);
        return literal;
    }

    // $name, $name[i], $name[r][c], $v.x in command syntax: subscripts must touch the name.
    ExprPtr commandVariable() {
        Token variable = take();
        if (variable.kind != Tok::Variable) fail(variable);
        toRaw();
        ExprPtr result = variableNode(variable);
        if (lexer_.peekChar() == '[') result = subscripts(variable, true);
        toRaw();
        const char axis = lexer_.peekChar(1);
        if (lexer_.peekChar() == '.' && (axis == 'x' || axis == 'y' || axis == 'z') &&
            !isNameChar(lexer_.peekChar(2)))
            result = component(variable, std::move(result));
        return result;
    }

    static bool isNameChar(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_';
    }

    ExprPtr backquote() {
        Token open = take();
        Nest nest(*this, open.offset);
        if (peek().kind != Tok::Ident || isKeyword(peek().text)) fail(peek());
        ExprPtr call = callExpression(true);
        toRaw();
        expect(Tok::Backquote);
        return call;
    }

    // ---- expressions ------------------------------------------------------------------------

    ExprPtr expression() { return assignment(); }

    ExprPtr assignment() {
        Nest nest(*this, peek().offset);
        ExprPtr left = ternary();
        std::optional<AssignOp> op = assignOp(peek().kind);
        if (!op) return left;
        Token opToken = take();
        if (!isAssignable(*left)) fail(opToken);
        auto result = node<Assign>(opToken.offset);
        result->line = left->line;
        result->column = left->column;
        result->op = *op;
        result->target = std::move(left);
        result->value = assignment();
        return result;
    }

    ExprPtr ternary() { return ternaryFrom(binary(0)); }

    ExprPtr ternaryFrom(ExprPtr condition) {
        if (peek().kind != Tok::Question) return condition;
        Token question = take();
        Nest nest(*this, question.offset);
        auto result = node<Ternary>(question.offset);
        result->condition = std::move(condition);
        result->whenTrue = assignment();
        expect(Tok::Colon);
        result->whenFalse = ternary();
        return result;
    }

    ExprPtr binary(int minPrecedence) { return binaryFrom(unary(), minPrecedence); }

    // The operators that follow an already parsed left operand.
    ExprPtr binaryFrom(ExprPtr left, int minPrecedence) {
        int chain = 0;
        while (true) {
            BinaryInfo info = binaryInfo(peek().kind);
            if (info.precedence < 0 || info.precedence < minPrecedence) break;
            Token opToken = take();
            // A long left-associative chain is as deep as a nested one once built.
            ++chain;
            if (++depth_ > options_.maxNesting)
                fail(opToken.offset, "Script is nested too deeply.");
            ExprPtr right = binary(info.precedence + 1);
            if (info.logical) {
                auto logical = node<Logical>(opToken.offset);
                logical->isAnd = info.isAnd;
                logical->left = std::move(left);
                logical->right = std::move(right);
                left = std::move(logical);
            } else {
                auto op = node<Binary>(opToken.offset);
                op->op = info.op;
                op->left = std::move(left);
                op->right = std::move(right);
                left = std::move(op);
            }
        }
        depth_ -= chain;
        return left;
    }

    ExprPtr unary() {
        Nest nest(*this, peek().offset);
        const Token& token = peek();
        switch (token.kind) {
            case Tok::Minus: {
                Token minus = take();
                if (peek().kind == Tok::Int || peek().kind == Tok::Float) {
                    Token number = take();
                    auto literal = node<Literal>(minus.offset);
                    literal->value = number.kind == Tok::Int ? integerLiteral(number.intValue, true)
                                                             : Value(-number.floatValue);
                    return literal;
                }
                auto result = node<Unary>(minus.offset);
                result->op = UnaryOp::Negate;
                result->operand = unary();
                return result;
            }
            case Tok::Not: {
                auto result = node<Unary>(take().offset);
                result->op = UnaryOp::Not;
                result->operand = unary();
                return result;
            }
            case Tok::Plus:
                take();
                return unary();
            case Tok::PlusPlus:
            case Tok::MinusMinus: {
                Token op = take();
                auto result = node<IncDec>(op.offset);
                result->prefix = true;
                result->delta = op.kind == Tok::PlusPlus ? 1 : -1;
                result->target = postfix();
                if (!isAssignable(*result->target)) fail(op);
                return result;
            }
            default:
                return postfix();
        }
    }

    ExprPtr variableNode(const Token& variable) {
        auto result = node<Variable>(variable.offset);
        result->name = variable.text;
        return result;
    }

    // [i] or [r][c] after a variable; `adjacent` requires each '[' to touch what precedes it.
    ExprPtr subscripts(const Token& variable, bool adjacent) {
        auto index = node<Index>(variable.offset);
        index->name = variable.text;
        expect(Tok::LBracket);
        index->first = expression();
        expect(Tok::RBracket);
        if (adjacent) toRaw();
        if (adjacent ? lexer_.peekChar() == '[' : peek().kind == Tok::LBracket) {
            expect(Tok::LBracket);
            index->second = expression();
            expect(Tok::RBracket);
        }
        return index;
    }

    ExprPtr component(const Token& variable, ExprPtr base) {
        expect(Tok::Dot);
        Token axis = expect(Tok::Ident);
        if (axis.text != "x" && axis.text != "y" && axis.text != "z") fail(axis);
        auto result = node<Component>(variable.offset);
        result->name = variable.text;
        result->axis = axis.text[0] - 'x';
        if (base->kind == ExprKind::Index) {
            auto& index = static_cast<Index&>(*base);
            if (index.second) fail(axis);
            result->index = std::move(index.first);
        }
        return result;
    }

    ExprPtr postfix() {
        if (peek().kind != Tok::Variable) return primary();
        Token variable = take();
        ExprPtr result = variableNode(variable);
        if (peek().kind == Tok::LBracket) result = subscripts(variable, false);
        if (peek().kind == Tok::Dot) result = component(variable, std::move(result));
        if ((peek().kind == Tok::PlusPlus || peek().kind == Tok::MinusMinus) &&
            isAssignable(*result)) {
            Token op = take();
            auto incdec = node<IncDec>(variable.offset);
            incdec->prefix = false;
            incdec->delta = op.kind == Tok::PlusPlus ? 1 : -1;
            incdec->target = std::move(result);
            return incdec;
        }
        return result;
    }

    ExprPtr literalToken(const Token& token) {
        auto literal = node<Literal>(token.offset);
        switch (token.kind) {
            case Tok::Int:
                literal->value = integerLiteral(token.intValue, false);
                break;
            case Tok::Float:
                literal->value = Value(token.floatValue);
                break;
            case Tok::String:
                literal->value = Value(token.text);
                break;
            default:
                fail(token);
        }
        return literal;
    }

    ExprPtr primary() {
        const Token& token = peek();
        switch (token.kind) {
            case Tok::Int:
            case Tok::Float:
            case Tok::String:
                return literalToken(take());
            case Tok::LParen: {
                Token open = take();
                Nest nest(*this, open.offset);
                if (typeKeyword(peek()) != ValueType::None) return cast(open);
                ExprPtr inner = expression();
                expect(Tok::RParen);
                return inner;
            }
            case Tok::LBrace:
                return arrayLiteral();
            case Tok::VectorOpen:
                return vectorLiteral();
            case Tok::Backquote:
                return backquote();
            case Tok::Ident:
                break;
            default:
                fail(token);
        }
        if (std::optional<int> constant = booleanConstant(token.text)) {
            auto literal = node<Literal>(take().offset);
            literal->value = Value(*constant);
            return literal;
        }
        if (isKeyword(token.text)) fail(token);
        Token name = take();
        auto call = node<Call>(name.offset);
        call->name = name.text;
        expect(Tok::LParen);
        call->args = expressionList(Tok::RParen);
        expect(Tok::RParen);
        return call;
    }

    // After "(": a type keyword and ")", then the operand, which binds like a unary operator.
    ExprPtr cast(const Token& open) {
        auto result = node<Cast>(open.offset);
        result->type = typeKeyword(take());
        expect(Tok::RParen);
        result->operand = unary();
        return result;
    }

    ExprPtr arrayLiteral() {
        Token open = take();
        if (open.kind != Tok::LBrace) fail(open);
        Nest nest(*this, open.offset);
        auto result = node<ArrayLiteral>(open.offset);
        result->elements = expressionList(Tok::RBrace);
        expect(Tok::RBrace);
        return result;
    }

    ExprPtr vectorLiteral() {
        Token open = take();
        Nest nest(*this, open.offset);
        auto result = node<VectorLiteral>(open.offset);
        result->rows.emplace_back();
        while (true) {
            result->rows.back().push_back(ternary());
            if (accept(Tok::Comma)) continue;
            if (accept(Tok::Semicolon)) {
                result->rows.emplace_back();
                continue;
            }
            expect(Tok::VectorClose);
            return result;
        }
    }

    Lexer lexer_;
    ParseOptions options_;
    Token peeked_;
    bool hasPeek_ = false;
    int depth_ = 0;
    int loopDepth_ = 0;
    int switchDepth_ = 0;
    const ProcDef* currentProc_ = nullptr;
};

}  // namespace

ParseResult parse(std::string_view source, const ParseOptions& options) {
    Parser parser(source, options);
    ParseResult result;
    try {
        result.program = parser.program();
    } catch (const ParseFailure& failure) {
        SourceLocation at = parser.locate(failure.offset);
        result.error = SyntaxError{at.line, at.column, failure.message, parser.lineText(at.line)};
    }
    return result;
}

}  // namespace kthost::mel
