// The text level of ASCII scene files, free of host types: numbers written so they read
// back bit-exact, MEL string quoting, and a lexer that walks a file statement by statement
// and token by token without holding more than the current token, so a file of any size
// reads in memory bounded by its largest string.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <algorithm>
#include <type_traits>

namespace kthost::scene {

/// Shortest text that parses back to exactly `value` ("0", "1.5", "1e-07").
void appendNumber(std::string& out, double value);
void appendNumber(std::string& out, float value);
void appendNumber(std::string& out, long long value);
/// `text` in double quotes with MEL escapes (\" \\ \n \t \r).
void appendQuoted(std::string& out, std::string_view text);

/// Appends to a string through its own storage, for bulk arrays of numbers: no copy per
/// number. The string holds exactly what was appended once the sink is gone.
class NumberSink {
public:
    explicit NumberSink(std::string& out) : m_out(out), m_size(out.size()) {}
    ~NumberSink() { m_out.resize(m_size); }
    NumberSink(const NumberSink&) = delete;
    NumberSink& operator=(const NumberSink&) = delete;

    template <typename T>
    void number(T value) {
        if constexpr (std::is_floating_point_v<T>)
            if (value == 0) value = 0;
        room(32);
        m_size = static_cast<size_t>(std::to_chars(m_out.data() + m_size, m_out.data() + m_out.size(), value).ptr -
                                     m_out.data());
    }
    void text(std::string_view text) {
        room(text.size());
        m_out.replace(m_size, text.size(), text);
        m_size += text.size();
    }
    void put(char c) {
        room(1);
        m_out[m_size++] = c;
    }

private:
    void room(size_t n) {
        if (m_size + n > m_out.size()) m_out.resize(std::max(m_out.size() * 2, m_size + n + 4096));
    }
    std::string& m_out;
    size_t m_size;
};

/// Parses the whole of `text` as a number; false when it is not one (or not finite).
bool parseNumber(std::string_view text, double& value);
bool parseNumber(std::string_view text, float& value);
bool parseNumber(std::string_view text, long long& value);

struct Token {
    enum Kind { Word, String, End, Eof } kind = Eof;
    std::string_view text;  // a word as written; a string's text once unescaped
    int line = 0;
};

/// Reads statements: words, quoted strings (with escapes, and `("a" + "b")` joined into one),
/// ending at ';'. Comments (`//`, `/* */`) are skipped. The views stay valid until the next
/// call of next().
class Lexer {
public:
    explicit Lexer(std::string_view text) : m_text(text) {}

    /// The next token; End at ';', Eof at the end of the text.
    Token next();
    /// Skips what is left of the current statement (through its ';').
    void skipStatement();
    /// Offset of the next character to read, and the line it is on.
    size_t offset() const { return m_pos; }
    int line() const { return m_line; }
    std::string_view text() const { return m_text; }
    /// Set when a string or comment runs to the end of the text, or a parenthesised value
    /// is not a sum of strings: the message says which.
    const std::string& problem() const { return m_problem; }
    void clearProblem() { m_problem.clear(); }

private:
    void skipSpace();
    bool readString(std::string& into);
    std::string_view m_text;
    size_t m_pos = 0;
    int m_line = 1;
    std::string m_buffer;  // the current string token's text
    std::string m_problem;
};

}  // namespace kthost::scene
