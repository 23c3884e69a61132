// MEL's lexer. MEL has two lexical modes: expressions (operators, literals, $variables) and
// command arguments, where a bare word such as `pCube1.vtx[0:5]` or `-type` is one argument.
// The parser chooses the mode token by token, so the lexer is positional: it can be asked for
// either kind of token at the current offset and can be moved back to an earlier offset.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kthost::mel {

enum class Tok {
    End,
    Error,  // text holds the message
    Int,
    Float,
    String,
    Variable,  // text holds the name without '$'
    Ident,
    Backquote,
    LParen,
    RParen,
    LBrace,
    RBrace,
    LBracket,
    RBracket,
    Semicolon,
    Comma,
    Colon,
    Question,
    Dot,
    Plus,
    Minus,
    Star,
    Slash,
    Percent,
    Caret,
    Not,
    Less,
    Greater,
    LessEqual,
    GreaterEqual,
    Equal,
    NotEqual,
    AndAnd,
    OrOr,
    Assign,
    PlusAssign,
    MinusAssign,
    StarAssign,
    SlashAssign,
    PlusPlus,
    MinusMinus,
    VectorOpen,   // <<
    VectorClose,  // >>
};

struct Token {
    Tok kind = Tok::End;
    std::string text;
    unsigned long long intValue = 0;  // Int: the literal, which may exceed the int range
    double floatValue = 0.0;          // Float
    std::size_t offset = 0;           // first byte in the source
    std::size_t end = 0;              // one past the last byte
};

struct SourceLocation {
    int line = 1;
    int column = 1;
};

class Lexer {
  public:
    /// The lexer keeps a view of the source; the caller keeps the text alive.
    explicit Lexer(std::string_view source);

    /// The next expression-mode token after white space and comments.
    Token next();
    /// The command-argument word at the current offset (the caller has skipped white space
    /// and handled quotes, parentheses, braces, backquotes and $variables): a "-flag" or
    /// bare word as String, a number as Int or Float.
    Token commandWord();

    /// Skips white space and comments; stops at an unterminated comment, which next() and
    /// commandWord() then report.
    void skipSpace();
    bool atEnd() const { return pos_ >= source_.size(); }
    /// The byte `ahead` bytes past the current offset; '\0' past the end.
    char peekChar(std::size_t ahead = 0) const;
    std::size_t offset() const { return pos_; }
    void seek(std::size_t offset) { pos_ = offset < source_.size() ? offset : source_.size(); }

    /// 1-based line and column of a byte offset.
    SourceLocation locate(std::size_t offset) const;
    /// The text of a 1-based line, without its line break.
    std::string_view lineText(int line) const;

  private:
    Token make(Tok kind, std::size_t start) const;
    Token error(const char* message, std::size_t start) const;
    Token number();
    Token stringLiteral();
    Token name(Tok kind, std::size_t start);
    Token punctuation();
    bool atUnterminatedComment() const;

    std::string_view source_;
    std::size_t pos_ = 0;
    std::vector<std::size_t> lineStarts_;
};

/// True when `word` is a whole MEL number literal (decimal or 0x hex, optional leading '-').
bool isNumberWord(std::string_view word);

/// The MEL string literal that reads back as `text`: quoted, with '"' and '\\' escaped and
/// newlines written as \\n.
std::string stringLiteral(std::string_view text);

}  // namespace kthost::mel
