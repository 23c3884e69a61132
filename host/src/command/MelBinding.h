// MEL bound to the host: the interpreter's commands come from the command table, its output
// goes to the Script Editor, its scripts are found on MAYA_SCRIPT_PATH, and
// MGlobal::executeCommand runs through it.
#pragma once

#include "mel/CommandHost.h"
#include "mel/Interpreter.h"

#include <memory>
#include <string>

namespace kthost {

class MelBinding : public mel::CommandHost {
public:
    /// The session's binding (created on first use, installed as MGlobal's MEL runner).
    static MelBinding& instance();

    mel::ExecResult execute(const std::string& source, const std::string& fileName = "",
                            const mel::ResultObserver& onResult = {});
    mel::Interpreter& interpreter() { return *m_interpreter; }

    bool hasCommand(const std::string& name) const override;
    mel::CommandOutcome runCommand(const std::string& name, const std::vector<mel::Value>& args) override;
    void print(const std::string& text) override;
    void error(const std::string& text) override;
    void warning(const std::string& text) override;
    void muteErrors(bool mute) override;
    void setErrorLocation(const std::string& location) override;
    bool readScript(const std::string& name, std::size_t maxBytes, std::string& text,
                    std::string& resolvedPath) override;

    /// Searched for scripts after the current folder and MAYA_SCRIPT_PATH (the build's
    /// module scripts); empty: none.
    void setDefaultScriptFolder(const std::string& folder) { m_defaultScriptFolder = folder; }

private:
    MelBinding();
    std::unique_ptr<mel::Interpreter> m_interpreter;
    std::string m_defaultScriptFolder;
};

}  // namespace kthost
