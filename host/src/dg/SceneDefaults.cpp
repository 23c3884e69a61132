// The creators of a new scene's default nodes, in the order the layers added them.
#include "dg/SceneDefaults.h"

#include "dg/Graph.h"

#include <vector>

namespace kthost {

namespace {
std::vector<std::function<void()>>& sceneDefaults() {
    static std::vector<std::function<void()>> makers;
    return makers;
}
}  // namespace

void addSceneDefaults(std::function<void()> create) { sceneDefaults().push_back(std::move(create)); }

void createSceneDefaults() {
    for (const auto& create : sceneDefaults()) create();
    for (const NodePtr& node : Graph::instance().nodes()) node->sceneDefault = true;
}

}  // namespace kthost
