// Reading script files: line endings, the byte-order mark, and the paths that are refused.
#include <gtest/gtest.h>

#include "TempFolder.h"
#include "mel/Builtins.h"
#include "mel/ScriptFile.h"

namespace kthost::mel {
namespace {

TEST(ScriptText, LineEndingsAndTheByteOrderMarkAreReadAsAnEditorShowsThem) {
    const struct {
        const char* name;
        std::string raw;
        std::string read;
    } cases[] = {
        {"unix", "a;\nb;\n", "a;\nb;\n"},
        {"windows", "a;\r\nb;\r\n", "a;\nb;\n"},
        {"old mac", "a; // note\rb;\r", "a; // note\nb;\n"},
        {"mixed", "a\r\n\rb\n\r", "a\n\nb\n\n"},
        {"byte-order mark", "\xEF\xBB\xBFprint 1;", "print 1;"},
        {"mark only at the start", "a\xEF\xBB\xBF", "a\xEF\xBB\xBF"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(normalizeScriptText(c.raw), c.read) << c.name;
}

class ScriptFileRead : public testing::Test {
  protected:
    std::string file(const std::string& name, const std::string& text) {
        return folder.write(name, text);
    }
    kttest::TempFolder folder;
    const std::string dir = folder.path();
};

TEST_F(ScriptFileRead, ReadsAFileWithinTheLimit) {
    std::string text;
    EXPECT_EQ(readScriptFile(file("ok.mel", "print 1;\r\n"), 10, text), std::nullopt);
    EXPECT_EQ(text, "print 1;\n");
}

TEST_F(ScriptFileRead, RefusesWhatIsNoReadableScriptAndLeavesTheTextAlone) {
    const std::string big = file("big.mel", std::string(11, 'x'));
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {dir, "it is a folder, not a file"},
        {dir + "/missing.mel", "No such file or directory"},
        {big, "it is larger than the 10 bytes a script may hold"},
        {"/dev/zero", "it is larger than the 10 bytes a script may hold"},  // no end, no size
        {"/proc/self/mem", "it cannot be read"},
    };
    for (const auto& c : cases) {
        std::string text = "unchanged";
        EXPECT_EQ(readScriptFile(c.path, 10, text).value_or("read"), c.reason) << c.path;
        EXPECT_EQ(text, "unchanged") << c.path;
    }
}

TEST_F(ScriptFileRead, LoadScriptTellsMissingFromUnreadable) {
    std::string text;
    EXPECT_FALSE(loadScript(dir + "/missing.mel", 10, text));
    EXPECT_FALSE(loadScript(dir, 10, text));
    EXPECT_TRUE(loadScript(file("ok.mel", "x"), 10, text));
    const std::string big = file("big.mel", std::string(11, 'x'));
    try {
        loadScript(big, 10, text);
        ADD_FAILURE() << "a script over the limit was read";
    } catch (const BuiltinError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot read the script \"" + big +
                      "\": it is larger than the 10 bytes a script may hold.");
    }
}

}  // namespace
}  // namespace kthost::mel
