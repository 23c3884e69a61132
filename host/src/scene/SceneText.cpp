#include "scene/SceneText.h"

#include <cmath>

namespace kthost::scene {

namespace {

template <typename T>
void appendChars(std::string& out, T value) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

template <typename T>
bool parseWhole(std::string_view text, T& value) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const char* end = text.data() + text.size();
    auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end;
}

}  // namespace

void appendNumber(std::string& out, double value) {
    if (value == 0) value = 0;  // no "-0": the package writes zero plainly
    appendChars(out, value);
}
void appendNumber(std::string& out, float value) {
    if (value == 0) value = 0;
    appendChars(out, value);
}
void appendNumber(std::string& out, long long value) { appendChars(out, value); }

void appendQuoted(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    out += '"';
}

bool parseNumber(std::string_view text, double& value) {
    return parseWhole(text, value) && std::isfinite(value);
}
bool parseNumber(std::string_view text, float& value) {
    return parseWhole(text, value) && std::isfinite(value);
}
bool parseNumber(std::string_view text, long long& value) { return parseWhole(text, value); }

void Lexer::skipSpace() {
    while (m_pos < m_text.size()) {
        const char c = m_text[m_pos];
        if (c == '\n') {
            ++m_line;
            ++m_pos;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            ++m_pos;
        } else if (c == '/' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '/') {
            while (m_pos < m_text.size() && m_text[m_pos] != '\n') ++m_pos;
        } else if (c == '/' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '*') {
            const size_t close = m_text.find("*/", m_pos + 2);
            const size_t stop = close == std::string_view::npos ? m_text.size() : close + 2;
            for (size_t i = m_pos; i < stop; ++i) m_line += m_text[i] == '\n';
            if (close == std::string_view::npos) m_problem = "a comment runs to the end of the file";
            m_pos = stop;
        } else {
            return;
        }
    }
}

// Reads a quoted string at m_pos (on the opening quote), appending its text.
bool Lexer::readString(std::string& into) {
    ++m_pos;
    while (m_pos < m_text.size()) {
        const char c = m_text[m_pos++];
        if (c == '"') return true;
        if (c == '\n') ++m_line;
        if (c != '\\' || m_pos >= m_text.size()) {
            into += c;
            continue;
        }
        const char e = m_text[m_pos++];
        switch (e) {
            case 'n': into += '\n'; break;
            case 't': into += '\t'; break;
            case 'r': into += '\r'; break;
            case '\n': ++m_line; into += '\n'; break;
            default: into += e;
        }
    }
    m_problem = "a string runs to the end of the file";
    return false;
}

Token Lexer::next() {
    skipSpace();
    Token token;
    token.line = m_line;
    if (m_pos >= m_text.size()) return token;
    const char c = m_text[m_pos];
    if (c == ';') {
        ++m_pos;
        token.kind = Token::End;
        return token;
    }
    if (c == '"') {
        m_buffer.clear();
        readString(m_buffer);
        token.kind = Token::String;
        token.text = m_buffer;
        return token;
    }
    if (c == '(') {
        // A long string value: ("part" + "part" …).
        ++m_pos;
        m_buffer.clear();
        for (bool wantString = true;; wantString = !wantString) {
            skipSpace();
            if (m_pos >= m_text.size()) {
                m_problem = "a parenthesised value runs to the end of the file";
                break;
            }
            const char d = m_text[m_pos];
            if (d == ')' && !wantString) {
                ++m_pos;
                break;
            }
            if (wantString && d == '"') {
                if (!readString(m_buffer)) break;
            } else if (!wantString && d == '+') {
                ++m_pos;
            } else {
                m_problem = "a parenthesised value is not a sum of strings";
                break;
            }
        }
        token.kind = Token::String;
        token.text = m_buffer;
        return token;
    }
    const size_t start = m_pos;
    while (m_pos < m_text.size()) {
        const char d = m_text[m_pos];
        if (d == ' ' || d == '\t' || d == '\n' || d == '\r' || d == ';' || d == '"') break;
        ++m_pos;
    }
    token.kind = Token::Word;
    token.text = m_text.substr(start, m_pos - start);
    return token;
}

void Lexer::skipStatement() {
    for (;;) {
        const Token t = next();
        if (t.kind == Token::End || t.kind == Token::Eof) return;
    }
}

}  // namespace kthost::scene
