#include "dg/GraphEdit.h"

#include <maya/MGlobal.h>

#include <memory>

namespace kthost {

void GraphEdit::record(std::function<void()> undo, std::function<void()> redo) {
    m_steps.push_back({std::move(undo), std::move(redo)});
}

void GraphEdit::recordCreation(const NodePtr& node) {
    auto removal = std::make_shared<Graph::Removal>();
    record([node, removal] { *removal = Graph::instance().removeNode(*node); },
           [removal] { Graph::instance().restoreNode(*removal); });
}

void GraphEdit::removeNode(Node& node) {
    auto removal = std::make_shared<Graph::Removal>(Graph::instance().removeNode(node));
    record([removal] { Graph::instance().restoreNode(*removal); },
           [removal] { *removal = Graph::instance().removeNode(*removal->node); });
}

bool GraphEdit::connect(Node& source, const PlugPath& sourcePath, Node& destination,
                        const PlugPath& destinationPath, std::string& error) {
    Graph& graph = Graph::instance();
    if (!graph.connect(source, sourcePath, destination, destinationPath, false, &error))
        return false;
    NodePtr s = graph.sharedNode(source), d = graph.sharedNode(destination);
    record([=] { Graph::instance().disconnect(*s, sourcePath, *d, destinationPath); },
           [=] { Graph::instance().connect(*s, sourcePath, *d, destinationPath, true, nullptr); });
    return true;
}

void GraphEdit::disconnect(const Connection& connection) {
    const Connection was = connection;  // the graph's own record goes with the connection
    Graph::instance().disconnect(*was.source, was.sourcePath, *was.destination,
                                 was.destinationPath);
    record(
        [was] {
            Graph::instance().connect(*was.source, was.sourcePath, *was.destination,
                                      was.destinationPath, true, nullptr);
        },
        [was] {
            Graph::instance().disconnect(*was.source, was.sourcePath, *was.destination,
                                         was.destinationPath);
        });
}

bool GraphEdit::rename(Node& node, const std::string& requested, std::string& finalName) {
    const std::string before = node.name();
    if (!Graph::instance().renameNode(node, requested, &finalName)) return false;
    NodePtr shared = Graph::instance().sharedNode(node);
    record([shared, before] { Graph::instance().renameNode(*shared, before, nullptr); },
           [shared, finalName] { Graph::instance().renameNode(*shared, finalName, nullptr); });
    return true;
}

void GraphEdit::select(const MSelectionList& list) {
    MSelectionList before;
    MGlobal::getActiveSelectionList(before);
    MGlobal::setActiveSelectionList(list);
    record([before] { MGlobal::setActiveSelectionList(before); },
           [list] { MGlobal::setActiveSelectionList(list); });
}

void GraphEdit::undo() {
    for (auto it = m_steps.rbegin(); it != m_steps.rend(); ++it) it->undo();
}

void GraphEdit::redo() {
    for (Step& step : m_steps) step.redo();
}

void GraphEdit::rollBack() {
    undo();
    m_steps.clear();
}

}  // namespace kthost
