#include "dg/PlugState.h"

#include "dg/Graph.h"
#include "dg/PlugAccess.h"

namespace kthost {

namespace {

std::optional<bool> PlugFlags::*member(PlugFlag flag) {
    switch (flag) {
        case PlugFlag::Locked:
            return &PlugFlags::locked;
        case PlugFlag::Keyable:
            return &PlugFlags::keyable;
        case PlugFlag::ChannelBox:
            return &PlugFlags::channelBox;
    }
    return &PlugFlags::locked;
}

// The plug one level up: an element's array, a child's compound; null at the top.
PlugPath above(const PlugPath& path) {
    if (path.leafIndex() >= 0) {
        PlugPath array = path;
        array.indices.back() = -1;
        return array;
    }
    const Attribute* parent = path.attribute->parent;
    if (!parent) return PlugPath();
    std::vector<int> indices(path.indices.begin(), path.indices.end() - 1);
    return PlugPath(sharedAttribute(parent), std::move(indices));
}

}  // namespace

std::optional<bool> ownPlugFlag(const Node& node, const PlugPath& path, PlugFlag flag) {
    auto it = node.plugFlags.find(PlugKey(path.attribute, path.indices));
    return it == node.plugFlags.end() ? std::nullopt : it->second.*member(flag);
}

bool plugFlag(const Node& node, const PlugPath& path, PlugFlag flag) {
    switch (flag) {
        case PlugFlag::Locked:
            for (PlugPath p = path; !p.isNull(); p = above(p))
                if (ownPlugFlag(node, p, flag).value_or(false)) return true;
            return false;
        case PlugFlag::Keyable:
            return ownPlugFlag(node, path, flag).value_or(path.attribute->keyable);
        case PlugFlag::ChannelBox:
            return ownPlugFlag(node, path, flag).value_or(path.attribute->channelBox);
    }
    return false;
}

bool isLockedWithin(const Node& node, const PlugPath& path) {
    if (plugFlag(node, path, PlugFlag::Locked)) return true;
    for (const auto& [key, flags] : node.plugFlags)
        if (flags.locked.value_or(false) && PlugPath(key.first, key.second).isWithin(path))
            return true;
    return false;
}

void restorePlugFlag(Node& node, const PlugPath& path, PlugFlag flag, std::optional<bool> value) {
    const PlugKey key(path.attribute, path.indices);
    PlugFlags& flags = node.plugFlags[key];
    flags.*member(flag) = value;
    if (!flags.locked && !flags.keyable && !flags.channelBox) node.plugFlags.erase(key);
}

void setPlugFlag(Node& node, const PlugPath& path, PlugFlag flag, bool value) {
    restorePlugFlag(node, path, flag, value);
    int message = 0;
    if (flag == PlugFlag::Locked) message = value ? kMsgAttributeLocked : kMsgAttributeUnlocked;
    if (flag == PlugFlag::Keyable) message = value ? kMsgAttributeKeyable : kMsgAttributeUnkeyable;
    GraphObservers& observers = Graph::instance().observers;
    if (message && observers.attributeChanged)
        observers.attributeChanged(node, path, message, nullptr, nullptr);
}

}  // namespace kthost
