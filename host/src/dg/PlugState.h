// Per-plug state of one node: the locked, keyable and channel-box flags that setAttr -l /
// -k / -cb and MPlug::setLocked / setKeyable / setChannelBox change on one node's plug,
// leaving the attribute its type shares with every other node as it is. A plug without its
// own flag follows its attribute (keyable, channel box) or is unlocked.
#pragma once

#include "dg/Node.h"

namespace kthost {

enum class PlugFlag { Locked, Keyable, ChannelBox };

/// The flag as the plug reports it. A plug is locked when it or a plug above it (its
/// compound parent, its array) is locked.
bool plugFlag(const Node& node, const PlugPath& path, PlugFlag flag);
/// True when the plug or any plug below it is locked: setting a compound or an array sets
/// what lies below it.
bool isLockedWithin(const Node& node, const PlugPath& path);
/// Sets the flag on this plug alone and sends the attribute-changed message it implies.
void setPlugFlag(Node& node, const PlugPath& path, PlugFlag flag, bool value);

/// The flags a node's plug has of its own, to put back on undo.
std::optional<bool> ownPlugFlag(const Node& node, const PlugPath& path, PlugFlag flag);
void restorePlugFlag(Node& node, const PlugPath& path, PlugFlag flag, std::optional<bool> value);

}  // namespace kthost
