// Character strings as the API passes them: UTF-8 text with value semantics.
#pragma once

#include <maya/MStatus.h>
#include <maya/MTypes.h>
#include <iosfwd>
#include <string>

class MStringArray;

class OPENMAYA_EXPORT MString {
public:
    MString() = default;
    MString(const char* text);
    MString(const char* text, int charCount);
    MString(const std::string& text) : m_text(text) {}
    MString(const MString&) = default;
    MString(MString&&) noexcept = default;
    MString& operator=(const MString&) = default;
    MString& operator=(MString&&) noexcept = default;
    MString& operator=(const char* text);

    MString& operator+=(const MString& other);
    MString& operator+=(const char* other);
    MString& operator+=(char c);
    MString& operator+=(double value);
    MString& operator+=(float value);
    MString& operator+=(int value);
    MString& operator+=(unsigned int value);

    bool operator==(const MString& other) const { return m_text == other.m_text; }
    bool operator==(const char* other) const;
    bool operator!=(const MString& other) const { return m_text != other.m_text; }
    bool operator!=(const char* other) const { return !(*this == other); }
    bool operator<(const MString& other) const { return m_text < other.m_text; }
    bool operator>(const MString& other) const { return m_text > other.m_text; }

    /// Pointer valid until the string changes or is destroyed.
    const char* asChar() const { return m_text.c_str(); }
    const char* asUTF8() const { return m_text.c_str(); }
    const char* asChar(int& length) const;
    unsigned int length() const { return static_cast<unsigned int>(m_text.size()); }
    unsigned int numChars() const;
    bool isEmpty() const { return m_text.empty(); }
    void clear() { m_text.clear(); }

    MString& set(const char* text);
    MString& set(const char* text, int charCount);
    /// General notation with the package's default precision (six significant digits).
    MString& set(double value);
    MString& set(double value, int precision);

    /// Byte index of the first / last occurrence of c, or -1.
    int index(char c) const;
    int rindex(char c) const;
    int indexW(const MString& s) const;
    int indexW(char c) const;
    int rindexW(char c) const;
    /// Inclusive byte range [start, end]; an empty string when the range is empty.
    MString substring(int start, int end) const;
    MString substringW(int start, int end) const;
    MStatus split(char delimiter, MStringArray& output) const;
    MString toLowerCase() const;
    MString toUpperCase() const;
    MString expandEnvironmentVariablesAndTilde(MStatus* status = nullptr) const;

    bool isShort() const;
    bool isInt() const;
    bool isUnsigned() const;
    bool isFloat() const;
    bool isDouble() const;
    /// Leading numeric prefix as the C library reads it; 0 when there is none.
    short asShort() const;
    int asInt() const;
    unsigned int asUnsigned() const;
    float asFloat() const;
    double asDouble() const;

    MStatus format(const MString& fmt, const MString& arg1 = MString(),
                   const MString& arg2 = MString(), const MString& arg3 = MString(),
                   const MString& arg4 = MString(), const MString& arg5 = MString(),
                   const MString& arg6 = MString(), const MString& arg7 = MString(),
                   const MString& arg8 = MString(), const MString& arg9 = MString());

    /// Host convenience: the text as a standard string.
    const std::string& str() const { return m_text; }

private:
    std::string m_text;
};

OPENMAYA_EXPORT MString operator+(const MString& a, const MString& b);
OPENMAYA_EXPORT MString operator+(const MString& a, const char* b);
OPENMAYA_EXPORT MString operator+(const char* a, const MString& b);
OPENMAYA_EXPORT MString operator+(const MString& a, double b);
OPENMAYA_EXPORT MString operator+(const MString& a, int b);
OPENMAYA_EXPORT MString operator+(const MString& a, unsigned int b);
OPENMAYA_EXPORT bool operator==(const char* a, const MString& b);
OPENMAYA_EXPORT bool operator!=(const char* a, const MString& b);
OPENMAYA_EXPORT std::ostream& operator<<(std::ostream& os, const MString& s);
