#include "mel/Lexer.h"

#include <algorithm>
#include <charconv>

#include "mel/Value.h"

namespace kthost::mel {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isHexDigit(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool isNameChar(char c) {
    return isLetter(c) || isDigit(c);
}
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Characters that end a bare word in command syntax.
bool endsWord(char c) {
    return isSpace(c) || c == ';' || c == '"' || c == '`' || c == '(' || c == ')' || c == '{' ||
           c == '}';
}

struct NumberScan {
    std::size_t length = 0;  // 0: no number
    bool isFloat = false;
    bool isHex = false;
};

// Scans an unsigned number literal at the start of text.
NumberScan scanNumber(std::string_view text) {
    NumberScan scan;
    std::size_t i = 0;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') &&
        isHexDigit(text[2])) {
        i = 2;
        while (i < text.size() && isHexDigit(text[i])) ++i;
        scan.length = i;
        scan.isHex = true;
        return scan;
    }
    std::size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        std::size_t j = i + 1;
        std::size_t fraction = 0;
        while (j < text.size() && isDigit(text[j])) ++j, ++fraction;
        if (digits + fraction > 0) {
            i = j;
            digits += fraction;
            scan.isFloat = true;
        }
    }
    if (digits == 0) return scan;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '-' || text[j] == '+')) ++j;
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j])) ++j;
            i = j;
            scan.isFloat = true;
        }
    }
    scan.length = i;
    return scan;
}

// Fills the value fields of a number token from its unsigned literal text.
void setNumber(Token& token, std::string_view text, const NumberScan& scan) {
    if (!scan.isFloat) {
        const char* first = text.data() + (scan.isHex ? 2 : 0);
        unsigned long long value = 0;
        auto result =
            std::from_chars(first, text.data() + scan.length, value, scan.isHex ? 16 : 10);
        if (result.ec == std::errc()) {
            token.kind = Tok::Int;
            token.intValue = value;
            return;
        }
    }
    // Floats, and integers too long for 64 bits, which MEL cannot hold as int either.
    token.kind = Tok::Float;
    token.floatValue =
        scan.isHex ? static_cast<double>(~0ULL) : leadingNumber(text.substr(0, scan.length));
}

}  // namespace

bool isNumberWord(std::string_view word) {
    if (!word.empty() && word[0] == '-') word.remove_prefix(1);
    NumberScan scan = scanNumber(word);
    return scan.length > 0 && scan.length == word.size();
}

Lexer::Lexer(std::string_view source) : source_(source) {
    lineStarts_.push_back(0);
    for (std::size_t i = 0; i < source_.size(); ++i)
        if (source_[i] == '\n') lineStarts_.push_back(i + 1);
}

char Lexer::peekChar(std::size_t ahead) const {
    std::size_t at = pos_ + ahead;
    return at < source_.size() ? source_[at] : '\0';
}

SourceLocation Lexer::locate(std::size_t offset) const {
    auto after = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
    std::size_t line = static_cast<std::size_t>(after - lineStarts_.begin());
    return {static_cast<int>(line), static_cast<int>(offset - lineStarts_[line - 1] + 1)};
}

std::string_view Lexer::lineText(int line) const {
    if (line < 1 || static_cast<std::size_t>(line) > lineStarts_.size()) return {};
    std::size_t start = lineStarts_[static_cast<std::size_t>(line) - 1];
    std::size_t end = source_.find('\n', start);
    if (end == std::string_view::npos) end = source_.size();
    if (end > start && source_[end - 1] == '\r') --end;
    return source_.substr(start, end - start);
}

void Lexer::skipSpace() {
    while (pos_ < source_.size()) {
        char c = source_[pos_];
        if (isSpace(c)) {
            ++pos_;
        } else if (c == '/' && peekChar(1) == '/') {
            std::size_t end = source_.find('\n', pos_);
            pos_ = end == std::string_view::npos ? source_.size() : end + 1;
        } else if (c == '/' && peekChar(1) == '*') {
            std::size_t end = source_.find("*/", pos_ + 2);
            if (end == std::string_view::npos) return;  // reported by the next token
            pos_ = end + 2;
        } else {
            return;
        }
    }
}

bool Lexer::atUnterminatedComment() const {
    return peekChar() == '/' && peekChar(1) == '*';
}

Token Lexer::make(Tok kind, std::size_t start) const {
    Token token;
    token.kind = kind;
    token.offset = start;
    token.end = pos_;
    return token;
}

Token Lexer::error(const char* message, std::size_t start) const {
    Token token = make(Tok::Error, start);
    token.text = message;
    return token;
}

Token Lexer::next() {
    skipSpace();
    if (atEnd()) return make(Tok::End, pos_);
    if (atUnterminatedComment()) return error("Unterminated comment.", pos_);
    const std::size_t start = pos_;
    const char c = source_[pos_];
    if (isDigit(c) || (c == '.' && isDigit(peekChar(1)))) return number();
    if (c == '"') return stringLiteral();
    if (c == '$') {
        ++pos_;
        if (!isLetter(peekChar())) return error("Syntax error", start);
        return name(Tok::Variable, start);
    }
    if (isLetter(c)) return name(Tok::Ident, start);
    return punctuation();
}

Token Lexer::number() {
    const std::size_t start = pos_;
    std::string_view rest = source_.substr(pos_);
    NumberScan scan = scanNumber(rest);
    pos_ += scan.length;
    Token token = make(Tok::Int, start);
    setNumber(token, rest, scan);
    return token;
}

Token Lexer::stringLiteral() {
    const std::size_t start = pos_++;
    std::string text;
    while (pos_ < source_.size()) {
        char c = source_[pos_++];
        if (c == '"') {
            Token token = make(Tok::String, start);
            token.text = std::move(text);
            return token;
        }
        if (c == '\n') break;
        if (c == '\\' && pos_ < source_.size()) {
            char e = source_[pos_++];
            switch (e) {
                case 'n':
                    text += '\n';
                    break;
                case 't':
                    text += '\t';
                    break;
                case 'r':
                    text += '\r';
                    break;
                default:
                    text += e;
                    break;  // \\, \" and any other escaped character
            }
            continue;
        }
        text += c;
    }
    return error("Unterminated string.", start);
}

Token Lexer::name(Tok kind, std::size_t start) {
    std::size_t first = pos_;
    while (pos_ < source_.size() && isNameChar(source_[pos_])) ++pos_;
    Token token = make(kind, start);
    token.text = std::string(source_.substr(first, pos_ - first));
    return token;
}

Token Lexer::punctuation() {
    const std::size_t start = pos_;
    const char c = source_[pos_++];
    const char n = peekChar();
    auto two = [&](Tok kind) {
        ++pos_;
        return make(kind, start);
    };
    switch (c) {
        case '`':
            return make(Tok::Backquote, start);
        case '(':
            return make(Tok::LParen, start);
        case ')':
            return make(Tok::RParen, start);
        case '{':
            return make(Tok::LBrace, start);
        case '}':
            return make(Tok::RBrace, start);
        case '[':
            return make(Tok::LBracket, start);
        case ']':
            return make(Tok::RBracket, start);
        case ';':
            return make(Tok::Semicolon, start);
        case ',':
            return make(Tok::Comma, start);
        case ':':
            return make(Tok::Colon, start);
        case '?':
            return make(Tok::Question, start);
        case '.':
            return make(Tok::Dot, start);
        case '^':
            return make(Tok::Caret, start);
        case '%':
            return make(Tok::Percent, start);
        case '+':
            if (n == '+') return two(Tok::PlusPlus);
            if (n == '=') return two(Tok::PlusAssign);
            return make(Tok::Plus, start);
        case '-':
            if (n == '-') return two(Tok::MinusMinus);
            if (n == '=') return two(Tok::MinusAssign);
            return make(Tok::Minus, start);
        case '*':
            return n == '=' ? two(Tok::StarAssign) : make(Tok::Star, start);
        case '/':
            return n == '=' ? two(Tok::SlashAssign) : make(Tok::Slash, start);
        case '!':
            return n == '=' ? two(Tok::NotEqual) : make(Tok::Not, start);
        case '=':
            return n == '=' ? two(Tok::Equal) : make(Tok::Assign, start);
        case '<':
            if (n == '<') return two(Tok::VectorOpen);
            if (n == '=') return two(Tok::LessEqual);
            return make(Tok::Less, start);
        case '>':
            if (n == '>') return two(Tok::VectorClose);
            if (n == '=') return two(Tok::GreaterEqual);
            return make(Tok::Greater, start);
        case '&':
            if (n == '&') return two(Tok::AndAnd);
            break;
        case '|':
            if (n == '|') return two(Tok::OrOr);
            break;
        default:
            break;
    }
    return error("Syntax error", start);
}

Token Lexer::commandWord() {
    if (atUnterminatedComment()) return error("Unterminated comment.", pos_);
    const std::size_t start = pos_;
    while (pos_ < source_.size() && !endsWord(source_[pos_])) ++pos_;
    std::string_view word = source_.substr(start, pos_ - start);
    Token token = make(Tok::String, start);
    token.text = std::string(word);
    const bool flag = word.size() > 1 && word[0] == '-' && isLetter(word[1]);
    if (flag || !isNumberWord(word)) return token;
    std::string_view digits = word[0] == '-' ? word.substr(1) : word;
    setNumber(token, digits, scanNumber(digits));
    if (token.kind == Tok::Float && word[0] == '-') token.floatValue = -token.floatValue;
    return token;
}

std::string stringLiteral(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace kthost::mel
