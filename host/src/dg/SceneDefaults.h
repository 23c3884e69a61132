// The nodes every new scene starts with (cameras, the time node, ...): each layer adds the
// function that creates its own, and a new scene runs them in the order they were added.
#pragma once

#include <functional>

namespace kthost {

/// Adds a layer's creator of default nodes; main thread, at layer registration.
void addSceneDefaults(std::function<void()> create);
/// Runs every creator, in the order they were added.
void createSceneDefaults();

}  // namespace kthost
