// connectAttr, disconnectAttr, isConnected, listConnections. Between plugs of different unit
// types connectAttr puts a conversion node, disconnectAttr takes it out again, and
// listConnections -scn looks through it.
#include "command/builtins/Builtins.h"
#include "command/builtins/UnitConversions.h"

#include "dg/PlugAccess.h"
#include "dg/PlugNames.h"
#include "dg/PlugState.h"

#include <maya/MIntArray.h>
#include <maya/MStringArray.h>

namespace kthost {

namespace {

struct PlugPair {
    ParsedPlug source, destination;
};

bool twoPlugs(const MArgDatabase& args, PlugPair& pair, std::string& error) {
    MString a, b;
    args.getCommandArgument(0, a);
    args.getCommandArgument(1, b);
    pair.source = parsePlug(a.str(), error);
    if (!pair.source.node) return false;
    pair.destination = parsePlug(b.str(), error);
    return pair.destination.node != nullptr;
}

MSyntax twoPlugSyntax() {
    MSyntax s;
    s.addArg(MSyntax::kString);
    s.addArg(MSyntax::kString);
    return s;
}

class ConnectAttrCommand : public BuiltinCommand {
public:
    static MSyntax newSyntax() {
        MSyntax s = twoPlugSyntax();
        s.addFlag("-f", "-force");
        s.addFlag("-na", "-nextAvailable");
        return s;
    }
    bool isUndoable() const override { return true; }
    MStatus run(const MArgDatabase& args) override {
        std::string why;
        if (!twoPlugs(args, m_pair, why)) return error("connectAttr: " + why);
        Graph& graph = Graph::instance();
        Node& src = *m_pair.source.node;
        Node& dst = *m_pair.destination.node;
        if (args.isFlagSet("-na") && m_pair.destination.path.isWholeArray()) {
            // The first element index past every existing or connected one.
            MIntArray existing;
            makePlug(dst, m_pair.destination.path).getExistingArrayAttributeIndices(existing);
            int next = 0;
            for (int i : existing) next = std::max(next, i + 1);
            m_pair.destination.path.indices.back() = next;
        }
        if (Connection* old = graph.incomingTo(dst, m_pair.destination.path)) {
            m_replaced = std::make_unique<Connection>(*old);
            // A conversion node that fed the destination goes with the connection it carried.
            if (args.isFlagSet("-f") && old->destinationPath == m_pair.destination.path &&
                old->source->type().needsConnections)
                m_replacedConversion.node = old->source;
        }
        // Without a stored value the destination goes back to its default.
        Slot* before = dst.data().find(m_pair.destination.path);
        m_before = before ? before->clone()
                          : makeSlot(*m_pair.destination.path.attribute, m_pair.destination.path.isWholeArray());
        const std::string srcName = plugName(src, m_pair.source.path);
        const std::string dstName = plugName(dst, m_pair.destination.path);
        if (isLockedWithin(dst, m_pair.destination.path))
            return error("connectAttr: Connection not made: '" + srcName + "' -> '" + dstName +
                         "'.  Destination is locked.");
        if (!connect(args.isFlagSet("-f"), why))
            return error("connectAttr: Connection not made: '" + srcName + "' -> '" + dstName +
                         "': " + why + ".");
        if (m_replacedConversion.node) m_replacedConversion = graph.removeNode(*m_replacedConversion.node);
        setResult(MString("Connected " + srcName + " to " + dstName + "."));
        return MS::kSuccess;
    }
    MStatus undoIt() override {
        Graph& graph = Graph::instance();
        if (m_conversion.node)
            m_conversion = graph.removeNode(*m_conversion.node);
        else
            graph.disconnect(*m_pair.source.node, m_pair.source.path, *m_pair.destination.node,
                             m_pair.destination.path);
        // The destination gets back the value it had before the connection.
        if (m_before) graph.setSlot(*m_pair.destination.node, m_pair.destination.path, *m_before);
        if (m_replacedConversion.node) graph.restoreNode(m_replacedConversion);
        if (m_replaced)
            graph.connect(*m_replaced->source, m_replaced->sourcePath, *m_replaced->destination,
                          m_replaced->destinationPath, true, nullptr);
        return MS::kSuccess;
    }
    MStatus redoIt() override {
        Graph& graph = Graph::instance();
        MStatus status = MS::kSuccess;
        if (m_conversion.node)
            graph.restoreNode(m_conversion);
        else
            status = graph.connect(*m_pair.source.node, m_pair.source.path, *m_pair.destination.node,
                                   m_pair.destination.path, true, nullptr);
        if (status && m_replacedConversion.node) m_replacedConversion = graph.removeNode(*m_replacedConversion.node);
        return status;
    }

private:
    // Directly, or through the conversion node the units call for.
    bool connect(bool force, std::string& why) {
        Graph& graph = Graph::instance();
        Node& src = *m_pair.source.node;
        Node& dst = *m_pair.destination.node;
        const auto need = conversionNeeded(*m_pair.source.path.attribute, *m_pair.destination.path.attribute);
        const NodeType* type = need ? NodeTypeRegistry::instance().find(need->typeName) : nullptr;
        if (!type) return graph.connect(src, m_pair.source.path, dst, m_pair.destination.path, force, &why);
        MStatus status;
        NodePtr conversion = graph.createNode(*type, "", &status);
        if (!conversion) return false;
        Value factor(ValueType::Double);
        factor.setDouble(need->factor);
        graph.setValue(*conversion, PlugPath(conversion->findAttribute("conversionFactor")), factor);
        if (!graph.connect(src, m_pair.source.path, *conversion, conversionPlug(*conversion, true), false, &why) ||
            !graph.connect(*conversion, conversionPlug(*conversion, false), dst, m_pair.destination.path, force,
                           &why)) {
            graph.removeNode(*conversion);
            return false;
        }
        m_conversion.node = conversion;
        return true;
    }

    PlugPair m_pair;
    std::unique_ptr<Connection> m_replaced;
    std::unique_ptr<Slot> m_before;
    Graph::Removal m_conversion;  // the conversion node put in, if any
    Graph::Removal m_replacedConversion;  // the one -force took out, if any
};

class DisconnectAttrCommand : public BuiltinCommand {
public:
    static MSyntax newSyntax() { return twoPlugSyntax(); }
    bool isUndoable() const override { return true; }
    MStatus run(const MArgDatabase& args) override {
        std::string why;
        if (!twoPlugs(args, m_pair, why)) return error("disconnectAttr: " + why);
        if (!redoIt())
            return error("disconnectAttr: There is no connection from '" +
                         plugName(*m_pair.source.node, m_pair.source.path) + "' to '" +
                         plugName(*m_pair.destination.node, m_pair.destination.path) + "'.");
        return MS::kSuccess;
    }
    MStatus undoIt() override {
        if (m_conversion.node) {
            Graph::instance().restoreNode(m_conversion);
            return MS::kSuccess;
        }
        return Graph::instance().connect(*m_pair.source.node, m_pair.source.path,
                                         *m_pair.destination.node, m_pair.destination.path, true,
                                         nullptr);
    }
    // A conversion node between the plugs goes with the connection it carried.
    MStatus redoIt() override {
        Graph& graph = Graph::instance();
        if (Node* conversion = conversionBetween(*m_pair.source.node, m_pair.source.path,
                                                 *m_pair.destination.node, m_pair.destination.path)) {
            m_conversion = graph.removeNode(*conversion);
            return MS::kSuccess;
        }
        return graph.disconnect(*m_pair.source.node, m_pair.source.path, *m_pair.destination.node,
                                m_pair.destination.path);
    }

private:
    PlugPair m_pair;
    Graph::Removal m_conversion;
};

class IsConnectedCommand : public BuiltinCommand {
public:
    static MSyntax newSyntax() { return twoPlugSyntax(); }
    MStatus run(const MArgDatabase& args) override {
        PlugPair pair;
        std::string why;
        if (!twoPlugs(args, pair, why)) return error("isConnected: " + why);
        bool connected = false;
        for (Connection* c : pair.destination.node->incoming)
            connected = connected || (c->source.get() == pair.source.node &&
                                      c->sourcePath == pair.source.path &&
                                      c->destinationPath == pair.destination.path);
        setResult(connected);
        return MS::kSuccess;
    }
};

class ListConnectionsCommand : public BuiltinCommand {
public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.addFlag("-s", "-source", MSyntax::kBoolean);
        s.addFlag("-d", "-destination", MSyntax::kBoolean);
        s.addFlag("-p", "-plugs", MSyntax::kBoolean);
        s.addFlag("-c", "-connections", MSyntax::kBoolean);
        s.addFlag("-t", "-type", MSyntax::kString);
        s.addFlag("-scn", "-skipConversionNodes", MSyntax::kBoolean);
        s.setObjectType(MSyntax::kStringObjects, 0);
        return s;
    }
    MStatus run(const MArgDatabase& args) override {
        bool source = true, destination = true, plugs = false, pairs = false;
        args.getFlagArgument("-s", 0, source);
        args.getFlagArgument("-d", 0, destination);
        if (args.isFlagSet("-s") && !args.isFlagSet("-d")) destination = !source ? true : false;
        if (args.isFlagSet("-d") && !args.isFlagSet("-s")) source = !destination ? true : false;
        args.getFlagArgument("-p", 0, plugs);
        args.getFlagArgument("-c", 0, pairs);
        bool skipConversions = false;
        args.getFlagArgument("-scn", 0, skipConversions);
        MString type;
        args.getFlagArgument("-t", 0, type);
        MStringArray names;
        args.getObjects(names);
        if (names.length() == 0) {
            MSelectionList sel;
            MGlobal::getActiveSelectionList(sel);
            sel.getSelectionStrings(names);
        }
        MStringArray out;
        for (const MString& name : names) {
            std::string why;
            Node* node = nullptr;
            PlugPath path;
            if (name.index('.') >= 0) {
                ParsedPlug p = parsePlug(name.str(), why);
                if (!p.node) return error(why);
                node = p.node;
                path = p.path;
            } else {
                node = Graph::instance().findNode(name.str());
                if (!node) return error("No object matches name: " + name.str());
            }
            auto report = [&](const PlugPath& mine, Node& other, const PlugPath& theirs) {
                if (type.length() && !other.type().isA(type.str())) return;
                if (pairs) out.append(MString(plugName(*node, mine)));
                out.append(MString(plugs ? plugName(other, theirs) : other.name()));
            };
            // With -scn a conversion node is looked through to the plugs on its far side.
            auto consider = [&](const PlugPath& mine, Node& other, const PlugPath& theirs, bool upstream) {
                if (!path.isNull() && !mine.isWithin(path)) return;
                if (!skipConversions || !isConversionNode(other)) return report(mine, other, theirs);
                for (Connection* c : upstream ? other.incoming : other.outgoing)
                    if (upstream) report(mine, *c->source, c->sourcePath);
                    else report(mine, *c->destination, c->destinationPath);
            };
            if (source)
                for (Connection* c : node->incoming)
                    consider(c->destinationPath, *c->source, c->sourcePath, true);
            if (destination)
                for (Connection* c : node->outgoing)
                    consider(c->sourcePath, *c->destination, c->destinationPath, false);
        }
        setResult(out);
        return MS::kSuccess;
    }
};

}  // namespace

void registerConnectionCommands() {
    addBuiltin<ConnectAttrCommand>("connectAttr");
    addBuiltin<DisconnectAttrCommand>("disconnectAttr");
    addBuiltin<IsConnectedCommand>("isConnected");
    addBuiltin<ListConnectionsCommand>("listConnections");
}

}  // namespace kthost
