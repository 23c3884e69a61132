// A fresh scene per test with a temporary folder for its files, and the round trip every
// scene test makes: save, new scene, open.
#pragma once

#include "HostFixture.h"

#include <maya/MDoubleArray.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace kttest {

class SceneTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        char pattern[] = "/tmp/ktscene-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_folder = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::permissions(m_folder, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(m_folder, ignored);
        HostTest::TearDown();
    }

    std::string file(const std::string& name) const { return m_folder + "/" + name; }
    static std::string quoted(const std::string& text) { return "\"" + text + "\""; }

    void save(const std::string& path) { mel("file -rename " + quoted(path) + "; file -save;"); }
    void open(const std::string& path) { mel("file -f -open " + quoted(path) + ";"); }
    /// Saves the scene, makes a new one and opens the file again.
    void roundTrip(const std::string& name = "scene.ma") {
        save(file(name));
        mel("file -f -new;");
        open(file(name));
    }

    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(file(name), std::ios::binary) << text;
    }

    /// A plug's numbers as getAttr returns them, exactly.
    std::vector<double> numbers(const std::string& command) {
        MDoubleArray result;
        EXPECT_TRUE(MGlobal::executeCommand(MString(command), result)) << command << "\n" << output();
        return std::vector<double>(result.begin(), result.end());
    }

    std::string m_folder;
};

/// The start of a scene file as the package writes it, for hand-written files.
inline const char* kSceneHeader =
    "//Maya ASCII 2013 scene\n//Name: hand.ma\nrequires maya \"2013\";\n"
    "currentUnit -l centimeter -a degree -t film;\n";

}  // namespace kttest
