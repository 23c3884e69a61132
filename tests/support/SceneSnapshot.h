// The whole scene as text, for checks that an edit was taken back exactly: every node in
// graph order with its type, DAG parents and children in order, the value of every
// attribute (evaluated, numbers by their bits), the members of sets, and every connection. Two scenes are the
// same exactly when their snapshots are equal. An array element that holds only default
// values counts as absent: undo restores values, and may leave such an element in place, as
// the package does.
#pragma once

#include "dag/Hierarchy.h"
#include "dg/Graph.h"
#include "geometry/MeshData.h"
#include "geometry/ObjectSet.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace kttest {

namespace snapshot_detail {

inline std::string bits(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    std::ostringstream out;
    out << std::hex << b;
    return out.str();
}

inline void writeValue(std::ostringstream& out, const kthost::Value& v) {
    using kthost::ValueType;
    out << kthost::valueTypeName(v.type());
    if (v.isScalar()) {
        out << ' ' << bits(v.asDouble());
    } else if (v.isTuple()) {
        for (int i = 0; i < v.tupleSize(); ++i) out << ' ' << bits(v.component(i));
    } else if (v.type() == ValueType::String) {
        out << " \"" << v.asString().asChar() << '"';
    } else if (v.type() == ValueType::Matrix || v.type() == ValueType::FloatMatrix) {
        for (int i = 0; i < 16; ++i) out << ' ' << bits(v.asMatrix()[i / 4][i % 4]);
    } else if (v.type() == ValueType::Data) {
        if (auto mesh = std::dynamic_pointer_cast<kthost::MeshData>(v.asData())) {
            out << " mesh";
            for (const MPoint& p : mesh->points()) out << ' ' << bits(p.x) << ',' << bits(p.y) << ',' << bits(p.z);
            const kthost::MeshTopology& t = mesh->topology();
            for (int c : t.counts) out << " n" << c;
            for (int c : t.connects) out << ' ' << c;
            for (size_t k = 0; k < t.u.size(); ++k) out << " uv" << bits(t.u[k]) << ',' << bits(t.v[k]);
            for (int id : t.uvIds) out << " u" << id;
        } else {
            out << (v.asData() ? " data" : " null");
        }
    }
}

inline std::string valueText(const kthost::Value& v) {
    std::ostringstream out;
    writeValue(out, v);
    return out.str();
}

inline void writeSlot(std::ostringstream& out, const kthost::Attribute& attribute,
                      const kthost::Slot& slot, const std::string& name, bool inElement) {
    if (slot.isArrayLevel()) {
        for (size_t i = 0; i < slot.elements->size(); ++i)
            writeSlot(out, attribute, slot.elements->slotAt(i),
                      name + "[" + std::to_string(slot.elements->indexAt(i)) + "]", true);
        return;
    }
    if (!slot.children.empty()) {
        for (size_t c = 0; c < slot.children.size() && c < attribute.children.size(); ++c)
            writeSlot(out, *attribute.children[c], *slot.children[c],
                      name + "." + attribute.children[c]->longName, inElement);
        return;
    }
    const std::string text = valueText(slot.value);
    if (inElement && text == valueText(attribute.makeDefault())) return;
    out << "  " << name << " = " << text << '\n';
}

inline std::string plugText(const kthost::Node& node, const kthost::PlugPath& path) {
    std::string out = node.name();
    const kthost::AttributeChain chain = path.attribute->chain();
    for (size_t i = 0; i < chain.size(); ++i) {
        out += "." + chain[i]->longName;
        if (i < path.indices.size() && path.indices[i] >= 0)
            out += "[" + std::to_string(path.indices[i]) + "]";
    }
    return out;
}

inline std::string names(const std::vector<kthost::Node*>& nodes) {
    std::string out;
    for (const kthost::Node* n : nodes) out += " " + (kthost::isWorld(*n) ? std::string("|") : n->name());
    return out;
}

}  // namespace snapshot_detail

inline std::string sceneSnapshot() {
    using namespace snapshot_detail;
    kthost::Graph& graph = kthost::Graph::instance();
    std::ostringstream out;
    std::vector<std::string> connections;
    for (const kthost::NodePtr& node : std::vector<kthost::NodePtr>(graph.nodes())) {
        out << node->name() << " (" << node->type().name << ")";
        if (kthost::isDagNode(*node))
            out << " under" << names(kthost::dagParents(*node)) << " over"
                << names(kthost::dagChildren(*node));
        out << '\n';
        for (const kthost::AttributePtr& attribute : node->attributes())
            if (kthost::Slot* slot = graph.evaluate(*node, kthost::PlugPath(attribute)))
                writeSlot(out, *attribute, *slot, attribute->longName, false);
        for (const kthost::SetMember& m : kthost::setMembers(*node)) {
            out << "  member " << m.node->name() << ' ' << m.componentType;
            for (int i : m.indices) out << ' ' << i;
            out << '\n';
        }
        for (const kthost::Connection* c : node->incoming)
            connections.push_back(plugText(*c->source, c->sourcePath) + " -> " +
                                  plugText(*c->destination, c->destinationPath));
    }
    std::sort(connections.begin(), connections.end());
    for (const std::string& c : connections) out << c << '\n';
    return out.str();
}

}  // namespace kttest
