// Feeds arbitrary bytes to the MEL parser, then runs them in an interpreter whose host knows
// no commands, reads and opens no files and keeps the environment to itself. Tight limits
// keep every run short and small; nothing the input says may crash, hang or grow memory
// without bound.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "mel/Interpreter.h"
#include "mel/Parser.h"

namespace {

class RefusingHost : public kthost::mel::CommandHost {
  public:
    bool hasCommand(const std::string&) const override { return false; }
    kthost::mel::CommandOutcome runCommand(const std::string&,
                                           const std::vector<kthost::mel::Value>&) override {
        return {false, {}, "refused"};
    }
    void print(const std::string&) override {}
    void error(const std::string&) override {}
    void warning(const std::string&) override {}
    bool readScript(const std::string&, std::size_t, std::string&, std::string&) override {
        return false;
    }
    std::FILE* openFile(const std::string&, const std::string&) override { return nullptr; }
    std::string environment(const std::string& name) const override {
        auto found = environment_.find(name);
        return found == environment_.end() ? "" : found->second;
    }
    void setEnvironment(const std::string& name, const std::string& value) override {
        environment_[name] = value;
    }

  private:
    std::map<std::string, std::string> environment_;
};

kthost::mel::Limits fuzzLimits() {
    kthost::mel::Limits limits;
    limits.maxSteps = 2000;
    limits.maxArrayLength = 1 << 12;
    limits.maxStringLength = 1 << 12;
    return limits;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1 << 14) return 0;  // longer inputs only make runs slower
    const std::string source(reinterpret_cast<const char*>(data), size);
    kthost::mel::parse(source);
    RefusingHost host;
    kthost::mel::Interpreter interpreter(host, fuzzLimits());
    interpreter.execute(source);
    return 0;
}
