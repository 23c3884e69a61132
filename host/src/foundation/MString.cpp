#include <maya/MString.h>
#include <maya/MStringArray.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>

namespace {

std::string formatDouble(double value, int precision) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*g", precision, value);
    return buffer;
}

// The whole text must be a number of the given kind, surrounding blanks allowed.
bool wholeNumber(const std::string& text, bool integer) {
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    if (integer)
        std::strtoll(begin, &end, 10);
    else
        std::strtod(begin, &end);
    if (end == begin || errno == ERANGE) return false;
    while (*end && std::isspace(static_cast<unsigned char>(*end))) ++end;
    return *end == '\0';
}

bool isUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

MString::MString(const char* text) : m_text(text ? text : "") {}

MString::MString(const char* text, int charCount)
    : m_text(text ? std::string(text, std::max(charCount, 0)) : std::string()) {}

MString& MString::operator=(const char* text) {
    m_text = text ? text : "";
    return *this;
}

MString& MString::operator+=(const MString& other) {
    m_text += other.m_text;
    return *this;
}
MString& MString::operator+=(const char* other) {
    if (other) m_text += other;
    return *this;
}
MString& MString::operator+=(char c) {
    m_text += c;
    return *this;
}
MString& MString::operator+=(double value) {
    m_text += formatDouble(value, 6);
    return *this;
}
MString& MString::operator+=(float value) { return *this += static_cast<double>(value); }
MString& MString::operator+=(int value) {
    m_text += std::to_string(value);
    return *this;
}
MString& MString::operator+=(unsigned int value) {
    m_text += std::to_string(value);
    return *this;
}

bool MString::operator==(const char* other) const { return m_text == (other ? other : ""); }

const char* MString::asChar(int& length) const {
    length = static_cast<int>(m_text.size());
    return m_text.c_str();
}

unsigned int MString::numChars() const {
    return static_cast<unsigned int>(
        std::count_if(m_text.begin(), m_text.end(), [](char c) { return !isUtf8Continuation(c); }));
}

MString& MString::set(const char* text) { return *this = text; }
MString& MString::set(const char* text, int charCount) { return *this = MString(text, charCount); }
MString& MString::set(double value) {
    m_text = formatDouble(value, 6);
    return *this;
}
MString& MString::set(double value, int precision) {
    m_text = formatDouble(value, std::clamp(precision, 0, 17));
    return *this;
}

int MString::index(char c) const {
    auto pos = m_text.find(c);
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}
int MString::rindex(char c) const {
    auto pos = m_text.rfind(c);
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}
int MString::indexW(const MString& s) const {
    auto pos = m_text.find(s.m_text);
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}
int MString::indexW(char c) const { return index(c); }
int MString::rindexW(char c) const { return rindex(c); }

MString MString::substring(int start, int end) const {
    const int size = static_cast<int>(m_text.size());
    start = std::max(start, 0);
    end = std::min(end, size - 1);
    if (start > end) return MString();
    return MString(m_text.substr(start, end - start + 1));
}
MString MString::substringW(int start, int end) const { return substring(start, end); }

MStatus MString::split(char delimiter, MStringArray& output) const {
    output.clear();
    std::string piece;
    for (char c : m_text) {
        if (c == delimiter) {
            if (!piece.empty()) output.append(MString(piece));
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.empty()) output.append(MString(piece));
    return MS::kSuccess;
}

MString MString::toLowerCase() const {
    std::string s = m_text;
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return MString(s);
}
MString MString::toUpperCase() const {
    std::string s = m_text;
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return MString(s);
}

MString MString::expandEnvironmentVariablesAndTilde(MStatus* status) const {
    std::string out;
    for (size_t i = 0; i < m_text.size(); ++i) {
        char c = m_text[i];
        if (c == '~' && i == 0) {
            const char* home = std::getenv("HOME");
            out += home ? home : "";
        } else if (c == '$') {
            size_t j = i + 1;
            bool braced = j < m_text.size() && m_text[j] == '{';
            if (braced) ++j;
            size_t nameStart = j;
            while (j < m_text.size() && (std::isalnum(static_cast<unsigned char>(m_text[j])) ||
                                         m_text[j] == '_'))
                ++j;
            std::string name = m_text.substr(nameStart, j - nameStart);
            if (braced && j < m_text.size() && m_text[j] == '}') ++j;
            const char* value = name.empty() ? nullptr : std::getenv(name.c_str());
            if (name.empty()) out += c;
            else if (value) out += value;
            i = (name.empty() ? i : j - 1);
        } else {
            out += c;
        }
    }
    if (status) *status = MS::kSuccess;
    return MString(out);
}

bool MString::isShort() const {
    if (!wholeNumber(m_text, true)) return false;
    long long v = std::strtoll(m_text.c_str(), nullptr, 10);
    return v >= SHRT_MIN && v <= SHRT_MAX;
}
bool MString::isInt() const {
    if (!wholeNumber(m_text, true)) return false;
    long long v = std::strtoll(m_text.c_str(), nullptr, 10);
    return v >= INT_MIN && v <= INT_MAX;
}
bool MString::isUnsigned() const {
    if (!wholeNumber(m_text, true)) return false;
    long long v = std::strtoll(m_text.c_str(), nullptr, 10);
    return v >= 0 && v <= static_cast<long long>(UINT_MAX);
}
bool MString::isFloat() const { return wholeNumber(m_text, false); }
bool MString::isDouble() const { return wholeNumber(m_text, false); }

short MString::asShort() const { return static_cast<short>(asInt()); }
int MString::asInt() const {
    long long v = std::strtoll(m_text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}
unsigned int MString::asUnsigned() const {
    long long v = std::strtoll(m_text.c_str(), nullptr, 10);
    return static_cast<unsigned int>(std::clamp<long long>(v, 0, UINT_MAX));
}
float MString::asFloat() const { return static_cast<float>(asDouble()); }
double MString::asDouble() const { return std::strtod(m_text.c_str(), nullptr); }

MStatus MString::format(const MString& fmt, const MString& a1, const MString& a2,
                        const MString& a3, const MString& a4, const MString& a5,
                        const MString& a6, const MString& a7, const MString& a8,
                        const MString& a9) {
    const MString* args[] = {&a1, &a2, &a3, &a4, &a5, &a6, &a7, &a8, &a9};
    std::string out;
    const std::string& f = fmt.m_text;
    for (size_t i = 0; i < f.size(); ++i) {
        if (f[i] == '^' && i + 2 < f.size() + 1 && i + 1 < f.size() &&
            std::isdigit(static_cast<unsigned char>(f[i + 1])) && i + 2 < f.size() &&
            f[i + 2] == 's') {
            int n = f[i + 1] - '0';
            if (n >= 1 && n <= 9) {
                out += args[n - 1]->m_text;
                i += 2;
                continue;
            }
        }
        out += f[i];
    }
    m_text = out;
    return MS::kSuccess;
}

MString operator+(const MString& a, const MString& b) { return MString(a.str() + b.str()); }
MString operator+(const MString& a, const char* b) { return MString(a.str() + (b ? b : "")); }
MString operator+(const char* a, const MString& b) {
    return MString(std::string(a ? a : "") + b.str());
}
MString operator+(const MString& a, double b) {
    MString r(a);
    r += b;
    return r;
}
MString operator+(const MString& a, int b) {
    MString r(a);
    r += b;
    return r;
}
MString operator+(const MString& a, unsigned int b) {
    MString r(a);
    r += b;
    return r;
}
bool operator==(const char* a, const MString& b) { return b == a; }
bool operator!=(const char* a, const MString& b) { return !(b == a); }
std::ostream& operator<<(std::ostream& os, const MString& s) { return os << s.str(); }
