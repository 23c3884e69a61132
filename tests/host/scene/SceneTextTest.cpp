// The text level of scene files: numbers read back bit-exact, strings survive quoting,
// the lexer's statements, lines and problems, mesh text that would not fit.
#include "scene/MeshText.h"
#include "scene/SceneText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using namespace kthost::scene;

namespace {

template <typename T>
bool sameBits(T a, T b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

std::vector<Token> tokens(std::string_view text, std::vector<std::string>& texts) {
    Lexer lexer(text);
    std::vector<Token> out;
    for (Token t = lexer.next(); t.kind != Token::Eof; t = lexer.next()) {
        texts.emplace_back(t.text);
        out.push_back(t);
    }
    return out;
}

}  // namespace

TEST(SceneNumbers, DoublesAndFloatsReadBackToTheSameBits) {
    std::vector<double> doubles = {0.1, 1.0 / 3.0, M_PI, 1e-300, 5e-324, 1.7976931348623157e308,
                                   -2.5, 123456789.125, 0.30000000000000004};
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> spread(-1e6, 1e6);
    for (int i = 0; i < 2000; ++i) doubles.push_back(spread(random));
    for (double d : doubles) {
        std::string text;
        appendNumber(text, d);
        double back = 0;
        ASSERT_TRUE(parseNumber(text, back)) << text;
        EXPECT_TRUE(sameBits(d, back)) << text;
        float f = static_cast<float>(d), fb = 0;
        if (!std::isfinite(f)) continue;
        text.clear();
        appendNumber(text, f);
        ASSERT_TRUE(parseNumber(text, fb)) << text;
        EXPECT_TRUE(sameBits(f, fb)) << text;
    }
}

TEST(SceneNumbers, ZeroIsWrittenPlainlyAndNonNumbersAreRefused) {
    std::string text;
    appendNumber(text, -0.0);
    EXPECT_EQ(text, "0");
    double d;
    for (const char* bad : {"", "1.5x", "nan", "inf", "1e999", "--1", "0x10"}) EXPECT_FALSE(parseNumber(bad, d)) << bad;
    EXPECT_TRUE(parseNumber("+2", d));
    EXPECT_EQ(d, 2);
}

TEST(SceneLexer, StringsWithEscapesSurviveQuoting) {
    const std::string original = "a \"quoted\" path\\with\ttabs\nand lines";
    std::string statement = "fileInfo ";
    appendQuoted(statement, original);
    statement += ";";
    std::vector<std::string> texts;
    const auto t = tokens(statement, texts);
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[1].kind, Token::String);
    EXPECT_EQ(texts[1], original);
    EXPECT_EQ(t[2].kind, Token::End);
}

TEST(SceneLexer, StatementsCommentsSumsOfStringsAndLines) {
    const char* text =
        "//Maya ASCII 2013 scene\n"
        "createNode transform -n \"a\";\n"
        "/* a comment\n over lines */ setAttr \".b\" -type \"string\" (\n\t\"one \" + \"two\");\n"
        "setAttr -s 2 \".x[0:1]\" -1.5 2;";
    std::vector<std::string> texts;
    const auto t = tokens(text, texts);
    std::vector<std::string> expected = {"createNode", "transform", "-n", "a", "",
                                         "setAttr", ".b", "-type", "string", "one two", "",
                                         "setAttr", "-s", "2", ".x[0:1]", "-1.5", "2", ""};
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(t[0].line, 2);
    EXPECT_EQ(t[5].line, 4);
    EXPECT_EQ(t[9].line, 4);
    EXPECT_EQ(t[11].line, 6);
}

TEST(SceneLexer, ProblemsAtTheEndOfTheTextAreReported) {
    for (const char* text : {"setAttr \".a\" -type \"string\" \"never closed", "/* never closed",
                             "setAttr \".b\" (\"a\" + 3);"}) {
        Lexer lexer(text);
        for (Token t = lexer.next(); t.kind != Token::Eof; t = lexer.next()) {
        }
        EXPECT_FALSE(lexer.problem().empty()) << text;
    }
}

TEST(MeshText, HostileIndicesAndFacesAreRefusedWithoutGrowingMemory) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"vt", "1 2 3;"},                  // index far beyond what was read
        {"fc", "f 3 0 1 99;"},             // an edge that does not exist
        {"fc", "f -2147483648;"},          // a negative face size
        {"fc", "h 3 0 1 2;"},              // holes are not read
    };
    for (const auto& [attribute, values] : cases) {
        MeshReader reader;
        Lexer lexer(values);
        Token t = lexer.next();
        std::string error;
        const long long first = std::string(attribute) == "vt" ? 2000000000 : 0;
        const bool read = reader.read(lexer, t, attribute, first, first, error);
        MeshArrays mesh;
        EXPECT_FALSE(read && reader.finish(mesh, error)) << attribute << " " << values;
        EXPECT_FALSE(error.empty());
    }
}
