#include <kthost/Callbacks.h>
#include <maya/MDGMessage.h>
#include <maya/MNodeMessage.h>
#include <maya/MPlug.h>
#include <maya/MTime.h>

#include "dg/Messages.h"
#include "dg/PlugAccess.h"
#include "foundation/Status.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace kthost;

namespace {

template <typename Fn>
struct Entry {
    MCallbackId id;
    const void* node;        // the watched node, or null
    std::string typeFilter;  // for node added / removed
    Fn func;
    void* clientData;
};

// Callbacks may add or remove callbacks while a list is being walked: walks go over a
// copy of the ids and skip entries removed meanwhile.
template <typename Fn>
class CallbackList {
public:
    CallbackList() = default;
    CallbackList(const CallbackList&) = delete;
    CallbackList& operator=(const CallbackList&) = delete;
    // Its ids leave the registry with it (nodes destroyed at exit may remove them later).
    ~CallbackList() {
        for (const Entry<Fn>& e : m_entries) CallbackRegistry::instance().forget(e.id);
    }

    MCallbackId add(const void* node, std::string filter, Fn func, void* clientData) {
        const MCallbackId id = CallbackRegistry::instance().add(
            [this](MCallbackId removed) {
                m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                               [removed](const auto& e) { return e.id == removed; }),
                                m_entries.end());
            },
            node);
        m_entries.push_back({id, node, std::move(filter), func, clientData});
        return id;
    }

    template <typename Match, typename Call>
    void fire(Match match, Call call) {
        std::vector<Entry<Fn>> snapshot = m_entries;
        for (const Entry<Fn>& e : snapshot) {
            if (!CallbackRegistry::instance().contains(e.id) || !match(e)) continue;
            runCallback(e.id, [&] { call(e); });
        }
    }

private:
    std::vector<Entry<Fn>> m_entries;
};

CallbackList<MNodeMessage::MAttr2PlugFunction>& attributeChanged() {
    static CallbackList<MNodeMessage::MAttr2PlugFunction> list;
    return list;
}
CallbackList<MMessage::MNodeFunction>& preRemoval() {
    static CallbackList<MMessage::MNodeFunction> list;
    return list;
}
CallbackList<MNodeMessage::MNodeStringFunction>& nameChanged() {
    static CallbackList<MNodeMessage::MNodeStringFunction> list;
    return list;
}
CallbackList<MMessage::MNodeFunction>& nodeAdded() {
    static CallbackList<MMessage::MNodeFunction> list;
    return list;
}
CallbackList<MMessage::MNodeFunction>& nodeRemoved() {
    static CallbackList<MMessage::MNodeFunction> list;
    return list;
}
CallbackList<MMessage::MTimeFunction>& timeChanged() {
    static CallbackList<MMessage::MTimeFunction> list;
    return list;
}

template <typename Fn>
MCallbackId addTo(CallbackList<Fn>& list, const MObject* node, const std::string& filter, Fn func,
                  void* clientData, MStatus* status, const char* registration = "") {
    if (CallbackRegistry::instance().takeFault(registration)) {
        setStatus(status, MS::kFailure);
        return 0;
    }
    if (!func || (node && !nodeOf(*node))) {
        setStatus(status, MS::kInvalidParameter);
        return 0;
    }
    installGraphMessages();
    setStatus(status, MS::kSuccess);
    return list.add(node ? node->impl().get() : nullptr, filter, func, clientData);
}

bool typeMatches(const Node& node, const std::string& filter) {
    return filter.empty() || node.type().isA(filter) || filter == "dependNode";
}

}  // namespace

MCallbackId MNodeMessage::addAttributeChangedCallback(MObject& node, MAttr2PlugFunction func,
                                                      void* clientData, MStatus* status) {
    return addTo(attributeChanged(), &node, "", func, clientData, status);
}

MCallbackId MNodeMessage::addNodePreRemovalCallback(MObject& node, MNodeFunction func,
                                                    void* clientData, MStatus* status) {
    return addTo(preRemoval(), &node, "", func, clientData, status);
}

MCallbackId MNodeMessage::addNameChangedCallback(MObject& node, MNodeStringFunction func,
                                                 void* clientData, MStatus* status) {
    return addTo(nameChanged(), &node, "", func, clientData, status);
}

MCallbackId MDGMessage::addNodeAddedCallback(MNodeFunction func, const MString& nodeType,
                                             void* clientData, MStatus* status) {
    return addTo(nodeAdded(), nullptr, nodeType.str(), func, clientData, status,
                 "MDGMessage::addNodeAddedCallback");
}

MCallbackId MDGMessage::addNodeRemovedCallback(MNodeFunction func, const MString& nodeType,
                                               void* clientData, MStatus* status) {
    return addTo(nodeRemoved(), nullptr, nodeType.str(), func, clientData, status,
                 "MDGMessage::addNodeRemovedCallback");
}

MCallbackId MDGMessage::addTimeChangeCallback(MTimeFunction func, void* clientData,
                                              MStatus* status) {
    return addTo(timeChanged(), nullptr, "", func, clientData, status);
}

namespace kthost {

void installGraphMessages() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    GraphObservers& o = Graph::instance().observers;
    o.nodeAdded = [](Node& node) {
        nodeAdded().fire([&](const auto& e) { return typeMatches(node, e.typeFilter); },
                         [&](const auto& e) {
                             MObject obj = node.asMObject();
                             e.func(obj, e.clientData);
                         });
    };
    o.nodeRemoving = [](Node& node) {
        MObject obj = node.asMObject();
        preRemoval().fire([&](const auto& e) { return e.node == &node; },
                          [&](const auto& e) { e.func(obj, e.clientData); });
        nodeRemoved().fire([&](const auto& e) { return typeMatches(node, e.typeFilter); },
                           [&](const auto& e) { e.func(obj, e.clientData); });
    };
    o.nodeRenamed = [](Node& node, const std::string& oldName) {
        MObject obj = node.asMObject();
        const MString previous(oldName);
        nameChanged().fire([&](const auto& e) { return e.node == &node; },
                           [&](const auto& e) { e.func(obj, previous, e.clientData); });
    };
    o.attributeChanged = [](Node& node, const PlugPath& path, int message, Node* other,
                            const PlugPath* otherPath) {
        attributeChanged().fire(
            [&](const auto& e) { return e.node == &node; },
            [&](const auto& e) {
                MPlug plug = makePlug(node, path);
                MPlug otherPlug = other && otherPath ? makePlug(*other, *otherPath) : MPlug();
                e.func(static_cast<MNodeMessage::AttributeMessage>(message), plug, otherPlug,
                       e.clientData);
            });
    };
}

void fireTimeChanged(const MTime& time) {
    timeChanged().fire([](const auto&) { return true; },
                       [&](const auto& e) {
                           MTime t = time;
                           e.func(t, e.clientData);
                       });
}

}  // namespace kthost
