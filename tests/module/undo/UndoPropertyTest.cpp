// Undo as a property: from a scene that uses every kind of node, seeded random sequences of
// undoable commands (the built-ins and the module's), then undo to the start must give back
// the starting scene bit for bit, and redo to the end the final one. The whole scene is
// evaluated after every step, as a viewport redraw would: a broken connection leaves its
// destination the last value it received, which depends on what was evaluated before.
#include "HostFixture.h"
#include "SceneSnapshot.h"

#include <functional>
#include <algorithm>
#include <random>

namespace kttest {

namespace {

const char* kScene =
    "polyCube -n box; joint -n j1 -p 0 0 0; joint -n j2 -p 1 0 0; select -cl;"
    "spaceLocator -n loc; group -n grp loc; createNode transform -n free;"
    "polyCube -n c; deformer -type ktPoseDeformer -n pd c;"
    "connectAttr j1.worldMatrix[0] pd.worldMatrix[0]; setAttr pd.pose[0].poseWeight 1;"
    "polyCube -n t; setKeyframe -t 1 -v 0 -at tx free; setKeyframe -t 10 -v 5 -at tx free;"
    "sets -n boxParts box.f[2:5] box.vtx[5:7] box.e[3:9]; select -cl;";

// A command made of several, run as one undo chunk: kChunk, then each joined by kNext.
const std::string kChunk = "chunk:";
const std::string kNext = "|next|";

class Generator {
public:
    explicit Generator(unsigned seed) : m_random(seed) {}

    // One command of a random kind on random nodes of the current scene.
    std::string next(const std::function<std::vector<std::string>(const std::string&)>& ask) {
        std::vector<std::string> transforms;
        for (const std::string& t : ask("ls -l -type transform"))
            if (t != "|persp" && t != "|top" && t != "|front" && t != "|side") transforms.push_back(t);
        const std::string a = pick(transforms), b = pick(transforms);
        const std::string v = std::to_string(number());
        const std::string id = std::to_string(++m_made);
        switch (m_random() % 29) {
            case 0: return "createNode transform -n n" + id + (coin() ? " -p \"" + a + "\"" : "");
            case 1: return "delete \"" + a + "\"";
            case 2: return "rename \"" + a + "\" n" + id;
            case 3: return "parent \"" + a + "\" \"" + b + "\"";
            case 4: return "parent -w \"" + a + "\"";
            case 5: return "group -n g" + id + " \"" + a + "\"";
            case 6: return "setAttr \"" + a + ".tx\" " + v;
            case 7: return "setAttr \"" + a + ".rotate\" " + v + " 2 " + v;
            case 8: return "connectAttr -f \"" + a + ".ty\" \"" + b + ".sz\"";
            case 9: return "disconnectAttr \"" + a + ".ty\" \"" + b + ".sz\"";
            case 10: return "addAttr -ln dyn" + id + " -at double -dv " + v + " \"" + a + "\"";
            case 11: return "setKeyframe -t " + std::to_string(1 + m_random() % 20) + " -v " + v + " -at ry \"" + a + "\"";
            case 12: return coin() ? "setKeyframe -t " + std::to_string(1 + m_random() % 20) + " -at tx \"" + a + "\""
                                   : "cutKey -cl \"" + a + "\"";
            case 13: return "xform -ws -t " + v + " 1 2 \"" + a + "\"";
            case 14: return "move -r 1 " + v + " 0 \"" + a + "\"";
            case 15: return "rotate -r 0 " + v + " 0 \"" + a + "\"";
            case 16: return "scale 1 2 " + std::to_string(1 + m_random() % 3) + " \"" + a + "\"";
            case 17: return "makeIdentity -a true \"" + a + "\"";
            case 18: return coin() ? "polyCube -n cube" + id : "spaceLocator -n l" + id;
            case 19: return "duplicate -n n" + id + " \"" + a + "\"";
            case 20: return "select -r \"" + a + "\"";
            case 21: {
                // A whole object, or some faces and points of it for deletes to renumber.
                const std::string parts = " \"" + a + ".f[" + std::to_string(m_random() % 6) + ":5]\" \"" + a +
                                          ".vtx[" + std::to_string(m_random() % 8) + "]\"";
                return "sets -n set" + id + (coin() ? " \"" + a + "\"" : parts);
            }
            case 22: return "keyTangent -itt linear -ott step -at ry \"" + a + "\"";
            case 23: return "removeMultiInstance -b true \"" + a + ".worldMatrix[0]\"";
            case 24: return kChunk + ("addAttr -ln v" + id + " -at compound -nc 1 \"" + a + "\"") + kNext +
                            "addAttr -ln v" + id + "x -at double -p v" + id + " \"" + a + "\"";
            case 25: return "deleteAttr \"" + a + ".dyn" + std::to_string(1 + m_random() % m_made) + "\"";
            case 26: return kChunk + ("setAttr \"" + a + ".ty\" " + v) + kNext + "move -r 1 0 0 \"" + b + "\"";
            case 27: {
                // Half of them on the box, whose set the deletes renumber.
                const char* kinds[] = {".f[", ".e[", ".vtx["};
                const std::string target = coin() ? std::string("box") : a;
                return "delete \"" + target + kinds[m_random() % 3] + std::to_string(m_random() % 12) + "]\"";
            }
            default:
                return "ktPoseDeformerEdit -geom t -xform j1 -pindex " + std::to_string(m_random() % 2) +
                       (coin() ? " -merge true" : "") + " pd";
        }
    }

private:
    std::string pick(const std::vector<std::string>& from) {
        return from.empty() ? std::string("free") : from[m_random() % from.size()];
    }
    bool coin() { return m_random() % 2 == 0; }
    int number() { return static_cast<int>(m_random() % 21) - 10; }

    std::mt19937 m_random;
    int m_made = 0;
};

class UndoProperty : public ModuleTest {};

}  // namespace

TEST_F(UndoProperty, UndoToTheStartAndRedoToTheEndRestoreEveryValueAndConnection) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        kthost::resetScene();
        mel(kScene);
        mel("undoInfo -state true -infinity true; flushUndo;");
        const std::string start = sceneSnapshot();
        Generator generate(seed);
        std::vector<std::string> ran;
        for (int step = 0; step < 40; ++step) {
            const std::string command = generate.next([this](const std::string& q) { return strings(q); });
            // Commands that do not apply to the scene as it stands fail and change nothing.
            if (command.rfind(kChunk, 0) != 0) {
                if (num("catchQuiet(`" + command + "`)") == 0) ran.push_back(command);
                sceneSnapshot();
                continue;
            }
            mel("undoInfo -ock;");
            for (size_t at = kChunk.size(); at < command.size();) {
                const size_t end = std::min(command.find(kNext, at), command.size());
                const std::string part = command.substr(at, end - at);
                if (num("catchQuiet(`" + part + "`)") == 0) ran.push_back(part + "  (in a chunk)");
                at = end + kNext.size();
            }
            mel("undoInfo -cck;");
            sceneSnapshot();
        }
        const std::string end = sceneSnapshot();
        std::string history;
        for (const std::string& c : ran) history += c + "\n";
        while (num("undoInfo -q -uq") == 0) {
            mel("undo;");
            sceneSnapshot();
        }
        ASSERT_EQ(sceneSnapshot(), start) << "seed " << seed << " after undo of:\n" << history;
        while (num("undoInfo -q -rqe") == 0) {
            mel("redo;");
            sceneSnapshot();
        }
        ASSERT_EQ(sceneSnapshot(), end) << "seed " << seed << " after redo of:\n" << history;
    }
    clearOutput();  // failed attempts of the random commands
}

}  // namespace kttest
