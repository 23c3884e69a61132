// loadPlugin, unloadPlugin, pluginInfo and the host's test command hostFault.
#include "plugin/PluginCommands.h"

#include "command/builtins/Builtins.h"
#include "dg/AttributeAccess.h"
#include "plugin/PluginLoader.h"
#include "plugin/PluginRegistry.h"

#include <kthost/Callbacks.h>

#include <maya/MStringArray.h>

namespace kthost {

namespace {

class LoadPluginCommand : public BuiltinCommand {
public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.addFlag("-qt", "-quiet");
        s.setObjectType(MSyntax::kStringObjects, 1);
        return s;
    }
    MStatus run(const MArgDatabase& args) override {
        MStringArray names, loaded;
        args.getObjects(names);
        for (const MString& n : names) {
            std::string name, why;
            if (!loadPlugin(n.str(), name, why)) return error(why);
            loaded.append(MString(name));
        }
        setResult(loaded);
        return MS::kSuccess;
    }
};

class UnloadPluginCommand : public BuiltinCommand {
public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.addFlag("-f", "-force");
        s.setObjectType(MSyntax::kStringObjects, 1);
        return s;
    }
    MStatus run(const MArgDatabase& args) override {
        MStringArray names;
        args.getObjects(names);
        for (const MString& n : names) {
            std::string name = n.str();
            if (name.size() > 3 && name.compare(name.size() - 3, 3, ".so") == 0) name.resize(name.size() - 3);
            std::string why;
            if (!unloadPlugin(name, args.isFlagSet("-f"), why)) return error(why);
        }
        return MS::kSuccess;
    }
};

class PluginInfoCommand : public BuiltinCommand {
public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.enableQuery();
        s.addFlag("-l", "-loaded");
        s.addFlag("-v", "-version");
        s.addFlag("-vd", "-vendor");
        s.addFlag("-p", "-path");
        s.addFlag("-dn", "-dependNode");
        s.addFlag("-c", "-command");
        s.addFlag("-ls", "-listPlugins");
        s.addFlag("-n", "-name");
        s.setObjectType(MSyntax::kStringObjects, 0, 1);
        return s;
    }
    MStatus run(const MArgDatabase& args) override {
        if (args.isFlagSet("-ls")) {
            MStringArray out;
            for (const auto& p : PluginRegistry::instance().plugins())
                if (p->loaded) out.append(MString(p->name));
            setResult(out);
            return MS::kSuccess;
        }
        MStringArray names;
        args.getObjects(names);
        if (names.length() != 1) return error("pluginInfo: name one plug-in");
        std::string name = names[0].str();
        if (name.size() > 3 && name.compare(name.size() - 3, 3, ".so") == 0) name.resize(name.size() - 3);
        auto p = PluginRegistry::instance().find(name);
        if (args.isFlagSet("-l")) {
            setResult(p && p->loaded);
            return MS::kSuccess;
        }
        if (!p) return error("pluginInfo: Plug-in, \"" + name + "\", is not loaded.");
        if (args.isFlagSet("-v")) setResult(MString(p->version));
        else if (args.isFlagSet("-vd")) setResult(MString(p->vendor));
        else if (args.isFlagSet("-p")) setResult(MString(p->path));
        else if (args.isFlagSet("-n")) setResult(MString(p->name));
        else if (args.isFlagSet("-dn")) setResult(strings(p->nodeTypes));
        else if (args.isFlagSet("-c")) {
            std::vector<std::string> all = p->commands;
            all.insert(all.end(), p->contexts.begin(), p->contexts.end());
            setResult(strings(all));
        } else
            return error("pluginInfo: name the information to query");
        return MS::kSuccess;
    }

private:
    static MStringArray strings(const std::vector<std::string>& list) {
        MStringArray out;
        for (const auto& s : list) out.append(MString(s));
        return out;
    }
};

class HostFaultCommand : public BuiltinCommand {
public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.addFlag("-r", "-register", MSyntax::kString);
        s.addFlag("-d", "-deregister", MSyntax::kString);
        s.addFlag("-k", "-kind", MSyntax::kString);
        s.addFlag("-cb", "-callback", MSyntax::kString);
        s.addFlag("-cl", "-clear");
        return s;
    }
    MStatus run(const MArgDatabase& args) override {
        FaultInjection& faults = FaultInjection::instance();
        if (args.isFlagSet("-cl")) {
            faults.clear();
            clearAttributeCreationFaults();
            CallbackRegistry::instance().clearFaults();
            return MS::kSuccess;
        }
        if (args.isFlagSet("-cb")) {
            MString registration;
            args.getFlagArgument("-cb", 0, registration);
            CallbackRegistry::instance().failNext(registration.str());
            return MS::kSuccess;
        }
        const bool reg = args.isFlagSet("-r"), dereg = args.isFlagSet("-d");
        if (reg == dereg) return error("hostFault: give exactly one of -register NAME, -deregister NAME, -callback FUNCTION or -clear");
        MString name, kindText;
        args.getFlagArgument(reg ? "-r" : "-d", 0, name);
        if (!args.getFlagArgument("-k", 0, kindText))
            return error("hostFault: -kind node|shape|command|context|attribute is required");
        // An attribute fault fails the next creation of an attribute of that long name.
        if (kindText == "attribute") {
            if (dereg) return error("hostFault: an attribute fault is set with -register NAME");
            failNextAttributeCreation(name.str());
            return MS::kSuccess;
        }
        RegistrationKind kind;
        if (!parseRegistrationKind(kindText.str(), kind))
            return error("hostFault: unknown kind '" + kindText.str() + "' (node, shape, command, context or attribute)");
        faults.add(name.str(), kind, dereg);
        return MS::kSuccess;
    }
};

}  // namespace

void registerPluginCommands() {
    addBuiltin<LoadPluginCommand>("loadPlugin");
    addBuiltin<UnloadPluginCommand>("unloadPlugin");
    addBuiltin<PluginInfoCommand>("pluginInfo");
    addBuiltin<HostFaultCommand>("hostFault");
}

}  // namespace kthost
