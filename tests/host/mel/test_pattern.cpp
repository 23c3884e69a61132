#include <string>

#include <gtest/gtest.h>

#include "mel/Pattern.h"

namespace kthost::mel {
namespace {

// The matched text, or "<none>".
std::string firstMatch(const std::string& pattern, const std::string& text) {
    std::optional<Regex::Match> m = Regex(pattern).search(text);
    return m ? text.substr(m->position, m->length) : "<none>";
}

TEST(MelRegex, MatchesLeftmostWithGreedyRepetition) {
    const struct {
        const char* pattern;
        const char* text;
        const char* match;
    } cases[] = {
        {"b+", "abbbc", "bbb"},
        {"a*", "bbb", ""},  // the empty match at 0 is leftmost
        {"[0-9]+$", "pCube12", "12"},
        {"^[^|]*", "group1|pCube1", "group1"},
        {"[^|]*$", "group1|pCube1", "pCube1"},
        {"\\.[^.]*$", "file.name.mel", ".mel"},
        {"(ab)+", "xxababab", "ababab"},
        {"a.c", "abc", "abc"},
        {"^abc", "xabc", "<none>"},
        {"c$", "abc", "c"},
        {"x", "abc", "<none>"},
        {"[]a]+", "]a]b", "]a]"},
        {"[a-c]*d", "xabcabd", "abcabd"},
        {"a?", "a?", "a?"},  // ? | { } stand for themselves
        {"a|b", "a|b", "a|b"},
        {"*a", "*a", "*a"},  // so does a leading quantifier
        {"\\[0\\]", "vtx[0]", "[0]"},
        {"(a*)*b", "aaab", "aaab"},
        {"", "abc", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(firstMatch(c.pattern, c.text), c.match) << c.pattern << " in " << c.text;
}

TEST(MelRegex, MalformedPatternsThrow) {
    for (const char* pattern : {"(ab", "ab)", "[abc", "[z-a]"})
        EXPECT_THROW(Regex{pattern}, PatternError) << pattern;
    EXPECT_THROW(Regex(std::string(200, '(') + std::string(200, ')')), PatternError);
}

TEST(MelRegex, LongSubjectsAndNestedStarsStayLinear) {
    // A backtracking engine overflows its stack or runs for ages on these.
    const std::string text = std::string(200000, 'a') + "b";
    EXPECT_EQ(Regex(".*").search(text)->length, text.size());
    EXPECT_EQ(Regex("(a*)*c").search(text), std::nullopt);
    EXPECT_EQ(firstMatch("(a|b)+c", "xa|ba|bc"), "a|ba|bc");
}

TEST(MelGlob, MatchesWholeText) {
    const struct {
        const char* text;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"pCube1", "pCube*", true},
        {"pCube1", "*1", true},
        {"pCube1", "p?ube1", true},
        {"pCube1", "pCube", false},
        {"pCube1", "*[0-9]", true},
        {"pCubeX", "*[!0-9]", true},
        {"", "*", true},
        {"", "?", false},
        {"a*b", "a\\*b", true},
        {"axb", "a\\*b", false},
        {"[x", "[x", true},
        {"abcabd", "*ab?", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(globMatch(c.text, c.pattern), c.matches) << c.text << " ~ " << c.pattern;
}

TEST(MelGlob, ManyStarsOnLongTextFinish) {
    const std::string text(20000, 'a');
    EXPECT_FALSE(globMatch(text, "*a*a*a*a*a*a*b"));
}

}  // namespace
}  // namespace kthost::mel
