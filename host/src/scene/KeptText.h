// What the host keeps of a scene file without understanding it, to write it back
// unchanged: the original type of nodes whose type nobody knows, the setAttr and addAttr
// statements the host cannot apply (an unknown node's, or attributes a built-in type does
// not model), and connections to plugs that do not exist here. Entries follow their node:
// a deleted node's are never written.
#pragma once

#include "dg/Node.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace kthost::scene {

struct KeptConnection {
    std::weak_ptr<Node> source, destination;
    std::string sourceAttribute, destinationAttribute;  // ".attr" text as written
    std::string flags;                                  // e.g. " -na"
};

/// The fileInfo entries of the scene (written back on save, the application's own
/// entries first) and the plug-ins a file required that could not be loaded.
struct SceneFileInfo {
    std::vector<std::pair<std::string, std::string>> kept;
    std::vector<std::pair<std::string, std::string>> missingPlugins;
    void set(const std::string& key, const std::string& value);
    std::vector<std::pair<std::string, std::string>> entries() const;
};

class KeptText {
public:
    static KeptText& instance();
    void clear();

    /// The statements kept for a node (each a whole statement with its ';'), or null.
    const std::vector<std::string>* statements(const Node& node) const;
    void keepStatement(Node& node, std::string statement);
    /// The type name a file gave an unknown node, or null for a node of a known type.
    const std::string* originalType(const Node& node) const;
    void setOriginalType(Node& node, std::string type);

    /// Nodes read from a referenced file: saving writes the reference, not them.
    void setReferenced(Node& node);
    bool isReferenced(const Node& node) const;
    /// `file -r` statements, written back in the file's header; scene-wide statements
    /// (light links), written after the connections.
    void keepReference(std::string statement) { m_references.push_back(std::move(statement)); }
    const std::vector<std::string>& references() const { return m_references; }
    void keepSceneStatement(std::string statement) { m_sceneStatements.push_back(std::move(statement)); }
    const std::vector<std::string>& sceneStatements() const { return m_sceneStatements; }

    void keepConnection(KeptConnection connection) { m_connections.push_back(std::move(connection)); }
    const std::vector<KeptConnection>& connections() const { return m_connections; }
    SceneFileInfo& fileInfo() { return m_fileInfo; }

private:
    struct Entry {
        std::weak_ptr<Node> node;
        std::string type;
        std::vector<std::string> statements;
        bool referenced = false;
    };
    const Entry* find(const Node& node) const;
    Entry& entry(Node& node);
    std::unordered_map<const Node*, Entry> m_entries;
    std::vector<KeptConnection> m_connections;
    SceneFileInfo m_fileInfo;
    std::vector<std::string> m_references, m_sceneStatements;
};

}  // namespace kthost::scene
