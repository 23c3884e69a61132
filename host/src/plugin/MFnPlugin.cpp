#include <maya/MFnPlugin.h>
#include <kthost/Contexts.h>
#include <maya/MPxContextCommand.h>

#include "command/CommandTable.h"
#include "dg/AttributeAccess.h"
#include "dg/PluginBaseTypes.h"
#include "dg/Graph.h"
#include "plugin/PluginRegistry.h"

#include <algorithm>

using namespace kthost;

namespace {

PluginObject* pluginOf(const MObject& object) { return objectAs<PluginObject>(object); }

void forget(std::vector<std::string>& list, const std::string& name) {
    list.erase(std::remove(list.begin(), list.end(), name), list.end());
}

MStatus addNodeType(PluginObject* plugin, const MString& typeName, const MTypeId& typeId,
                    MCreatorFunction creator, MInitializeFunction init, MPxNode::Type kind,
                    RegistrationKind faultKind, std::shared_ptr<void> extension) {
    if (FaultInjection::instance().take(typeName.str(), faultKind, false)) return MS::kFailure;
    if (!plugin || !creator || !init || typeName.isEmpty()) return MS::kInvalidParameter;
    const std::string base = pluginBaseType(kind);
    if (base.empty()) return MS::kFailure;  // this host has no base for the kind yet
    auto type = std::make_unique<NodeType>();
    type->name = typeName.str();
    type->id = typeId;
    type->kind = kind;
    type->apiType = pluginApiType(kind);
    type->creator = [creator] { return static_cast<MPxNode*>(creator()); };
    type->pluginName = plugin->name;
    type->extension = std::move(extension);
    MStatus status = NodeTypeRegistry::instance().registerType(std::move(type), base, init);
    if (status) plugin->nodeTypes.push_back(typeName.str());
    return status;
}

}  // namespace

MFnPlugin::MFnPlugin() = default;

MFnPlugin::MFnPlugin(MObject& object, const char* vendor, const char* version,
                     const char* requiredApiVersion, MStatus* status) {
    MStatus s = attach(object, nullptr);
    if (status) *status = s;
    m_vendor = vendor ? vendor : "Unknown";
    m_version = version ? version : "Unknown";
    m_apiVersion = requiredApiVersion ? requiredApiVersion : "Any";
    if (PluginObject* p = pluginOf(m_object)) {
        // The identity of the most recent function set is what the host reports.
        p->vendor = m_vendor.str();
        p->version = m_version.str();
        p->apiVersion = m_apiVersion.str();
    }
}

MFnPlugin::~MFnPlugin() = default;

MString MFnPlugin::vendor(MStatus*) const { return m_vendor; }
MString MFnPlugin::version(MStatus*) const { return m_version; }
MString MFnPlugin::apiVersion(MStatus*) const { return m_apiVersion; }
MString MFnPlugin::name(MStatus*) const {
    PluginObject* p = pluginOf(m_object);
    return p ? MString(p->name) : MString();
}
MString MFnPlugin::loadPath(MStatus*) const {
    PluginObject* p = pluginOf(m_object);
    if (!p) return MString();
    const size_t slash = p->path.rfind('/');
    return MString(slash == std::string::npos ? "." : p->path.substr(0, slash));
}
MStatus MFnPlugin::setName(const MString& newName, bool) {
    PluginObject* p = pluginOf(m_object);
    if (!p || newName.isEmpty()) return MS::kInvalidParameter;
    p->name = newName.str();
    return MS::kSuccess;
}
MStatus MFnPlugin::setVersion(const MString& newVersion) {
    m_version = newVersion;
    if (PluginObject* p = pluginOf(m_object)) p->version = newVersion.str();
    return MS::kSuccess;
}

MStatus MFnPlugin::registerNode(const MString& typeName, const MTypeId& typeId,
                                MCreatorFunction creatorFunction, MInitializeFunction initFunction,
                                MPxNode::Type type, const MString*) {
    if (type == MPxNode::kSurfaceShape) return MS::kInvalidParameter;
    return addNodeType(pluginOf(m_object), typeName, typeId, creatorFunction, initFunction, type,
                       RegistrationKind::Node, nullptr);
}

MStatus MFnPlugin::registerShape(const MString& typeName, const MTypeId& typeId,
                                 MCreatorFunction creatorFunction, MInitializeFunction initFunction,
                                 MCreatorFunction uiCreatorFunction, const MString*) {
    if (!uiCreatorFunction) return MS::kInvalidParameter;
    auto ui = std::make_shared<MCreatorFunction>(uiCreatorFunction);
    return addNodeType(pluginOf(m_object), typeName, typeId, creatorFunction, initFunction,
                       MPxNode::kSurfaceShape, RegistrationKind::Shape, ui);
}

MStatus MFnPlugin::deregisterNode(const MTypeId& typeId) {
    PluginObject* p = pluginOf(m_object);
    const NodeType* type = NodeTypeRegistry::instance().find(typeId);
    if (!p || !type) return MS::kFailure;
    const std::string name = type->name;
    const RegistrationKind kind =
        type->kind == MPxNode::kSurfaceShape ? RegistrationKind::Shape : RegistrationKind::Node;
    if (FaultInjection::instance().take(name, kind, true)) return MS::kFailure;
    if (type->pluginName != p->name) return MS::kFailure;
    // A type whose nodes are still in the scene cannot go.
    if (Graph::instance().liveNodesOfType(*type)) return MS::kFailure;
    MStatus status = NodeTypeRegistry::instance().deregisterType(name);
    if (status) forget(p->nodeTypes, name);
    return status;
}

MStatus MFnPlugin::registerCommand(const MString& commandName, MCreatorFunction creatorFunction,
                                   MCreateSyntaxFunction createSyntaxFunction) {
    PluginObject* p = pluginOf(m_object);
    if (FaultInjection::instance().take(commandName.str(), RegistrationKind::Command, false))
        return MS::kFailure;
    if (!p || !creatorFunction) return MS::kInvalidParameter;
    CommandEntry e;
    e.name = commandName.str();
    e.creator = creatorFunction;
    if (createSyntaxFunction) e.syntaxCreator = [createSyntaxFunction] { return createSyntaxFunction(); };
    e.pluginName = p->name;
    MStatus status = CommandTable::instance().add(std::move(e));
    if (status) p->commands.push_back(commandName.str());
    return status;
}

MStatus MFnPlugin::deregisterCommand(const MString& commandName) {
    PluginObject* p = pluginOf(m_object);
    if (FaultInjection::instance().take(commandName.str(), RegistrationKind::Command, true))
        return MS::kFailure;
    const CommandEntry* e = CommandTable::instance().find(commandName.str());
    if (!p || !e || e->pluginName != p->name ||
        std::find(p->commands.begin(), p->commands.end(), commandName.str()) == p->commands.end())
        return MS::kFailure;
    MStatus status = CommandTable::instance().remove(commandName.str());
    if (status) forget(p->commands, commandName.str());
    return status;
}

namespace {

// A context command runs through MPxContextCommand::hostRun; the table holds a small
// MPxCommand that forwards to it. The command that makes a context stays with it.
class ContextCommandRunner : public MPxCommand {
public:
    ContextCommandRunner(MCreatorFunction creator, std::string name)
        : m_creator(creator), m_name(std::move(name)) {}
    MStatus doIt(const MArgList& args) override {
        std::unique_ptr<MPxContextCommand> command(static_cast<MPxContextCommand*>(m_creator()));
        if (!command) return MS::kFailure;
        std::string created;
        const MStatus status = command->hostRun(args, MString(m_name), &created);
        if (!created.empty()) kthost::contexts()[created].command = std::move(command);
        return status;
    }

private:
    MCreatorFunction m_creator;
    std::string m_name;
};

}  // namespace

MStatus MFnPlugin::registerContextCommand(const MString& commandName,
                                          MCreatorFunction creatorFunction) {
    PluginObject* p = pluginOf(m_object);
    if (FaultInjection::instance().take(commandName.str(), RegistrationKind::Context, false))
        return MS::kFailure;
    if (!p || !creatorFunction) return MS::kInvalidParameter;
    CommandEntry e;
    e.name = commandName.str();
    const std::string name = e.name;
    e.creator = [creatorFunction, name] {
        return static_cast<void*>(static_cast<MPxCommand*>(new ContextCommandRunner(creatorFunction, name)));
    };
    e.pluginName = p->name;
    MStatus status = CommandTable::instance().add(std::move(e));
    if (status) p->contexts.push_back(commandName.str());
    return status;
}

MStatus MFnPlugin::registerContextCommand(const MString& commandName,
                                          MCreatorFunction creatorFunction,
                                          const MString& toolCmdName,
                                          MCreatorFunction toolCmdCreator,
                                          MCreateSyntaxFunction toolCmdSyntax) {
    MStatus status = registerContextCommand(commandName, creatorFunction);
    if (!status) return status;
    status = registerCommand(toolCmdName, toolCmdCreator, toolCmdSyntax);
    if (!status) deregisterContextCommand(commandName);
    return status;
}

MStatus MFnPlugin::deregisterContextCommand(const MString& commandName) {
    PluginObject* p = pluginOf(m_object);
    if (FaultInjection::instance().take(commandName.str(), RegistrationKind::Context, true))
        return MS::kFailure;
    if (!p || std::find(p->contexts.begin(), p->contexts.end(), commandName.str()) == p->contexts.end())
        return MS::kFailure;
    MStatus status = CommandTable::instance().remove(commandName.str());
    if (status) forget(p->contexts, commandName.str());
    return status;
}

MStatus MFnPlugin::deregisterContextCommand(const MString& commandName, const MString& toolCmdName) {
    MStatus status = deregisterContextCommand(commandName);
    if (!status) return status;
    return deregisterCommand(toolCmdName);
}
