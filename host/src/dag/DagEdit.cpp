#include "dag/DagEdit.h"

#include "dag/Hierarchy.h"
#include "dag/TransformAccess.h"
#include "dg/PlugAccess.h"

#include <cctype>
#include <memory>

namespace kthost {

NodePtr createDagNode(const NodeType& type, const std::string& name, Node* parent,
                      std::string& error) {
    if (!type.dag || type.abstract) {
        error = "'" + type.name + "' is not a type of DAG node that can be created";
        return nullptr;
    }
    if (!name.empty() && !Graph::isValidName(name)) {
        error = "'" + name + "' is not a valid node name";
        return nullptr;
    }
    Graph& graph = Graph::instance();
    MStatus status;
    NodePtr node = graph.instantiate(type, &status);
    if (!node) {
        error = "a node of type " + type.name + " could not be created";
        return nullptr;
    }
    setInitialParent(*node, parent ? *parent : dagWorld());
    if (!graph.insert(node, name)) {
        error = "a node of type " + type.name + " could not be created";
        return nullptr;
    }
    return node;
}

std::string shapeNameFor(const std::string& transformName) {
    size_t digits = transformName.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(transformName[digits - 1])))
        --digits;
    return transformName.substr(0, digits) + "Shape" + transformName.substr(digits);
}

NodePtr DagEdit::createNode(const NodeType& type, const std::string& name, Node* parent,
                            std::string& error) {
    NodePtr node = createDagNode(type, name, parent, error);
    if (node) recordCreation(node);
    return node;
}

void DagEdit::relink(const std::vector<Node*>& touched, const std::function<void()>& change) {
    auto before = std::make_shared<LinkSnapshot>(touched);
    change();
    auto after = std::make_shared<LinkSnapshot>(touched);
    record([before] { before->restore(); }, [after] { after->restore(); });
}

bool DagEdit::setTransform(Node& node, const TransformValues& values, std::string& error) {
    const TransformValues before = readTransform(node);
    if (!writeTransform(node, values, error)) return false;
    NodePtr shared = Graph::instance().sharedNode(node);
    // What connections drive follows its drivers back and forth by itself.
    record(
        [shared, before] {
            std::string ignored;
            writeTransform(*shared, before, ignored, true);
        },
        [shared, values] {
            std::string ignored;
            writeTransform(*shared, values, ignored, true);
        });
    return true;
}

namespace {

PlugPath pathOfAttribute(const MObject& attribute) {
    return PlugPath(sharedAs<Attribute>(attribute));
}

}  // namespace

bool DagEdit::setValue(Node& node, const MObject& attribute, double value, std::string& error) {
    Graph& graph = Graph::instance();
    const PlugPath path = pathOfAttribute(attribute);
    Slot* slot = graph.evaluate(node, path);
    if (!slot) {
        error = "'" + node.name() + "' has no such attribute";
        return false;
    }
    const Value before = slot->value;
    Value after = before;
    after.setDouble(value);
    if (!graph.setValue(node, path, after)) {
        error = "'" + node.name() + "." + path.attribute->longName +
                "' is driven by a connection and cannot be changed";
        return false;
    }
    NodePtr shared = graph.sharedNode(node);
    record([shared, path, before] { Graph::instance().setValue(*shared, path, before); },
           [shared, path, after] { Graph::instance().setValue(*shared, path, after); });
    return true;
}

bool DagEdit::connect(Node& source, const MObject& sourceAttribute, Node& destination,
                      const MObject& destinationAttribute, std::string& error) {
    return GraphEdit::connect(source, pathOfAttribute(sourceAttribute), destination,
                              pathOfAttribute(destinationAttribute), error);
}

void DagEdit::disconnectInput(Node& node, const MObject& attribute) {
    if (Connection* c = Graph::instance().incomingTo(node, pathOfAttribute(attribute))) disconnect(*c);
}

}  // namespace kthost
