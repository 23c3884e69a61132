// A fresh scene per test in a host started once per process, with the Script Editor
// output captured: an error or warning the test did not expect fails it.
#pragma once

#include <kthost/Output.h>
#include <kthost/Session.h>

#include <maya/MDagPath.h>
#include <maya/MGlobal.h>
#include <maya/MObject.h>
#include <maya/MSelectionList.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace kttest {

/// Loads the module in a suite's set-up. A fatal failure there would only mark the suite's
/// tests as skipped, which CTest counts as passing, so a module that does not load ends the
/// process as a failure instead.
inline void loadModuleForSuite() {
    if (kthost::runMel("loadPlugin ktTools;")) return;
    std::fprintf(stderr, "loadPlugin ktTools failed in the suite's set-up\n");
    std::fflush(stderr);
    std::_Exit(1);
}

class HostTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { kthost::startSession(); }
    /// The last test's nodes go with their suite, while the host they remove their
    /// callbacks from still stands (not at exit, after its registries).
    static void TearDownTestSuite() { kthost::resetScene(); }

    void SetUp() override {
        m_previous = kthost::setOutputSink([this](kthost::OutputChannel c, const std::string& t) {
            m_output += kthost::formatOutput(c, t);
            if (c == kthost::OutputChannel::Error) m_errors.push_back(t);
            if (c == kthost::OutputChannel::Warning) m_warnings.push_back(t);
        });
        kthost::resetScene();
    }

    void TearDown() override {
        kthost::setOutputSink(m_previous);
        if (!m_expectErrors) {
            EXPECT_TRUE(m_errors.empty()) << "unexpected errors:\n" << m_output;
            EXPECT_TRUE(m_warnings.empty()) << "unexpected warnings:\n" << m_output;
        }
    }

    /// Runs MEL; fails the test when it stops on an error.
    void mel(const std::string& source) { ASSERT_TRUE(kthost::runMel(source)) << source << "\n" << m_output; }
    /// Runs MEL that must fail; the errors it reports are expected.
    void melFails(const std::string& source) {
        m_expectErrors = true;
        EXPECT_FALSE(kthost::runMel(source)) << source;
    }
    /// Runs MEL that must fail with an error containing `piece`; output starts afresh.
    void melFailsWith(const std::string& source, const std::string& piece) {
        clearOutput();
        melFails(source);
        EXPECT_NE(m_output.find(piece), std::string::npos) << source << "\n" << m_output;
    }
    std::string str(const std::string& source) {
        MString result;
        EXPECT_TRUE(MGlobal::executeCommand(MString(source), result)) << source << "\n" << m_output;
        return result.str();
    }
    double num(const std::string& source) {
        double result = 0;
        EXPECT_TRUE(MGlobal::executeCommand(MString(source), result)) << source << "\n" << m_output;
        return result;
    }
    std::vector<std::string> strings(const std::string& source) {
        MStringArray result;
        EXPECT_TRUE(MGlobal::executeCommand(MString(source), result)) << source << "\n" << m_output;
        std::vector<std::string> out;
        for (const MString& s : result) out.push_back(s.str());
        return out;
    }
    /// The DAG path or the node of a name; fails the test when it names none.
    static MDagPath path(const std::string& name) {
        MSelectionList list;
        MDagPath p;
        EXPECT_TRUE(list.add(MString(name.c_str())) && list.getDagPath(0, p)) << name;
        return p;
    }
    static MObject node(const std::string& name) {
        MSelectionList list;
        MObject n;
        EXPECT_TRUE(list.add(MString(name.c_str())) && list.getDependNode(0, n)) << name;
        return n;
    }
    /// Everything printed so far, as standard output would show it.
    const std::string& output() const { return m_output; }
    const std::vector<std::string>& errors() const { return m_errors; }
    void expectErrors() { m_expectErrors = true; }
    void clearOutput() {
        m_output.clear();
        m_errors.clear();
        m_warnings.clear();
    }

private:
    kthost::OutputSink m_previous;
    std::string m_output;
    std::vector<std::string> m_errors, m_warnings;
    bool m_expectErrors = false;
};

/// HostTest with ktTools loaded once for the suite.
class ModuleTest : public HostTest {
protected:
    static void SetUpTestSuite() {
        kthost::startSession();
        loadModuleForSuite();
    }
};

}  // namespace kttest
