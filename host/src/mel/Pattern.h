// Pattern matching for MEL's match / substitute (regular expressions) and gmatch (globs).
//
// MEL's regular expressions are a small language: . * + ^ $ [...] [^...] (...) and \ to
// escape; every other character, ? | { } included, stands for itself. They run on a Pike
// virtual machine, so matching takes time proportional to text length x pattern length and
// never recurses on the text: a long string cannot exhaust the stack or the clock the way a
// backtracking engine can.
#pragma once

#include <bitset>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace kthost::mel {

class PatternError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class Regex {
  public:
    /// Compiles a MEL regular expression; throws PatternError when it is malformed.
    explicit Regex(std::string_view pattern);

    struct Match {
        std::size_t position = 0;
        std::size_t length = 0;
    };

    /// The leftmost match in text, longest by greedy repetition, or nothing.
    std::optional<Match> search(std::string_view text) const;

    enum class Op { Char, Any, Set, Split, Jump, Begin, End, Accept };
    struct Instruction {
        Op op = Op::Accept;
        unsigned char c = 0;
        int set = 0;     // Set: index into sets_
        int first = 0;   // Split / Jump target (Split: preferred)
        int second = 0;  // Split: other target
    };

  private:
    std::vector<Instruction> program_;
    std::vector<std::bitset<256>> sets_;
};

/// Glob matching of the whole text: * any run, ? any one character, [...] / [!...] / [^...]
/// a character set, \ escapes. Time is bounded by text length x pattern length.
bool globMatch(std::string_view text, std::string_view pattern);

}  // namespace kthost::mel
