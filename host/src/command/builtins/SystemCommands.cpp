// about: what the application is and how it runs.
#include "command/builtins/Builtins.h"

namespace kthost {

namespace {

class AboutCommand : public BuiltinCommand {
public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.addFlag("-b", "-batch");
        s.addFlag("-v", "-version");
        s.addFlag("-api", "-apiVersion");
        s.addFlag("-os", "-operatingSystem");
        s.addFlag("-a", "-application");
        s.addFlag("-nt", "-nt");
        s.addFlag("-win", "-windows");
        s.addFlag("-li", "-linux");
        s.addFlag("-mac", "-macOS");
        s.addFlag("-x64", "-is64");
        return s;
    }
    MStatus run(const MArgDatabase& args) override {
        if (args.isFlagSet("-b")) setResult(MGlobal::mayaState() == MGlobal::kBatch);
        else if (args.isFlagSet("-v")) setResult(MGlobal::mayaVersion());
        else if (args.isFlagSet("-api")) setResult(MGlobal::apiVersion());
        else if (args.isFlagSet("-os")) setResult(MString("linux64"));
        else if (args.isFlagSet("-a")) setResult(MString("kthost"));
        // The host runs on 64-bit Linux only.
        else if (args.isFlagSet("-nt") || args.isFlagSet("-win") || args.isFlagSet("-mac")) setResult(false);
        else if (args.isFlagSet("-li") || args.isFlagSet("-x64")) setResult(true);
        else return error("about: name what to report (-batch, -version, -apiVersion, -os)");
        return MS::kSuccess;
    }
};

}  // namespace

void registerSystemCommands() { addBuiltin<AboutCommand>("about"); }

}  // namespace kthost
