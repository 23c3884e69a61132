#include "scene/SceneNodes.h"

#include "dag/DagEdit.h"
#include "dg/BuiltinTypes.h"
#include "dg/SceneDefaults.h"
#include "dg/Graph.h"

#include <set>
#include <vector>

namespace kthost::scene {

namespace {

struct DefaultNode {
    const char* name;
    const char* type;
};

// The package's default nodes that scenes address, in the order the package makes them.
constexpr DefaultNode kDefaults[] = {
    {"renderPartition", "partition"},
    {"renderGlobalsList1", "renderGlobalsList"},
    {"defaultLightList1", "defaultLightList"},
    {"defaultShaderList1", "defaultShaderList"},
    {"postProcessList1", "postProcessList"},
    {"defaultRenderUtilityList1", "defaultRenderUtilityList"},
    {"defaultRenderingList1", "defaultRenderingList"},
    {"lightList1", "lightList"},
    {"defaultTextureList1", "defaultTextureList"},
    {"lambert1", "lambert"},
    {"particleCloud1", "particleCloud"},
    {"initialShadingGroup", "shadingEngine"},
    {"initialParticleSE", "shadingEngine"},
    {"initialMaterialInfo", "materialInfo"},
    {"shaderGlow1", "shaderGlow"},
    {"defaultRenderGlobals", "renderGlobals"},
    {"defaultRenderQuality", "renderQuality"},
    {"defaultResolution", "resolution"},
    {"defaultLightSet", "objectSet"},
    {"defaultObjectSet", "objectSet"},
    {"defaultViewColorManager", "viewColorManager"},
    {"hardwareRenderGlobals", "hwRenderGlobals"},
    {"defaultHardwareRenderGlobals", "hwRenderGlobals"},
    {"characterPartition", "partition"},
    {"lightLinker1", "lightLinker"},
    {"ikSystem", "ikSystem"},
    {"hyperGraphInfo", "hyperGraphInfo"},
    {"hyperGraphLayout", "hyperLayout"},
    {"globalCacheControl", "globalCacheControl"},
    {"strokeGlobals", "strokeGlobals"},
};

// Types of the package the host knows by name only, plus the two unknown kinds.
const std::set<std::string>& partialTypes() {
    static const std::set<std::string> names = [] {
        std::set<std::string> n{kUnknownTypeName, kUnknownDagTypeName};
        for (const DefaultNode& d : kDefaults) n.insert(d.type);
        return n;
    }();
    return names;
}

std::vector<std::weak_ptr<Node>>& defaults() {
    static std::vector<std::weak_ptr<Node>> nodes;
    return nodes;
}

void registerNamedType(const std::string& name, const std::string& base, bool dag, unsigned int id) {
    NodeTypeRegistry& registry = NodeTypeRegistry::instance();
    if (registry.find(name)) return;
    auto type = std::make_unique<NodeType>();
    type->name = name;
    type->id = MTypeId(id);
    type->dag = dag;
    type->apiType = dag ? MFn::kDagNode : MFn::kDependencyNode;
    type->creator = [] { return new MPxNode; };
    // A set keeps its members with its node object, which its base type's creator makes.
    if (const NodeType* parent = registry.find(base); parent && parent->isA("objectSet"))
        type->creator = parent->creator;
    registry.registerType(std::move(type), base, [] { return MStatus(MS::kSuccess); });
}

// Every new scene: the defaults above, then every node the scene has so far is a default.
void createDefaults() {
    Graph& graph = Graph::instance();
    for (const DefaultNode& d : kDefaults)
        if (!graph.findNode(d.name))
            if (const NodeType* type = NodeTypeRegistry::instance().find(d.type))
                graph.createNode(*type, d.name, nullptr);
    defaults().clear();
    for (const NodePtr& node : graph.nodes()) defaults().push_back(node);
}

}  // namespace

void registerSceneNodes() {
    static bool done = false;
    if (done) return;
    done = true;
    registerNamedType(kUnknownTypeName, kDependNodeTypeName, false, 0x554E4B4E);  // 'UNKN'
    registerNamedType(kUnknownDagTypeName, "dagNode", true, 0x554E4B44);         // 'UNKD'
    unsigned int id = 0x53434E00;  // 'SCN' + a number per type
    for (const std::string& name : partialTypes()) {
        if (name == kUnknownTypeName || name == kUnknownDagTypeName) continue;
        const bool set = name == "shadingEngine";
        registerNamedType(name, set && NodeTypeRegistry::instance().find("objectSet") ? "objectSet" : kDependNodeTypeName,
                          false, ++id);
    }
    addSceneDefaults(createDefaults);
}

bool isDefaultNode(const Node& node) {
    for (const auto& weak : defaults())
        if (weak.lock().get() == &node) return true;
    return false;
}

bool keepsUnmodelledValues(const NodeType& type) {
    // Every built-in type models part of the package's schema; plug-in types are complete.
    return type.pluginName.empty() || partialTypes().count(type.name) > 0;
}

}  // namespace kthost::scene
