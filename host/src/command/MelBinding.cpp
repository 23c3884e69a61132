#include "command/MelBinding.h"

#include "command/CommandTable.h"
#include "command/UndoQueue.h"

#include <kthost/Application.h>
#include <kthost/Output.h>

#include "mel/ScriptFile.h"

#include <cstdlib>

namespace kthost {

namespace {

void flatten(const mel::Value& v, MArgList& out) {
    using T = mel::ValueType;
    switch (v.type()) {
        case T::None: break;
        case T::Int: out.append({MArgList::Arg::Int, double(v.intValue()), ""}); break;
        case T::Float: out.append({MArgList::Arg::Double, v.floatValue(), ""}); break;
        case T::String: out.append({MArgList::Arg::String, 0.0, v.stringValue()}); break;
        case T::Vector:
            for (double c : {v.vectorValue().x, v.vectorValue().y, v.vectorValue().z})
                out.append({MArgList::Arg::Double, c, ""});
            break;
        default:
            for (std::size_t i = 0; i < v.arraySize(); ++i) flatten(v.element(i), out);
            break;
    }
}

std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// The command as MEL text, for the undo queue's names.
std::string commandText(const std::string& name, const MArgList& args) {
    std::string text = name;
    for (const auto& a : args.args()) {
        text += ' ';
        if (a.kind == MArgList::Arg::String)
            text += (a.text.size() > 1 && a.text[0] == '-') ? a.text : quoted(a.text);
        else if (a.kind == MArgList::Arg::Double) {
            MString s;
            s.set(a.number, 10);
            text += s.str();
        } else
            text += std::to_string(static_cast<long long>(a.number));
    }
    return text;
}

mel::Value toMel(const CommandResult& r) {
    using K = CommandResult::Kind;
    switch (r.kind) {
        case K::None: return mel::Value();
        case K::Int: return mel::Value(static_cast<int>(r.numbers.empty() ? 0 : r.numbers[0]));
        case K::Float: return mel::Value(r.numbers.empty() ? 0.0 : r.numbers[0]);
        case K::String: return mel::Value(r.strings.empty() ? std::string() : r.strings[0]);
        case K::IntArray: {
            std::vector<int> v;
            for (double d : r.numbers) v.push_back(static_cast<int>(d));
            return mel::Value(v);
        }
        case K::FloatArray: return mel::Value(r.numbers);
        case K::StringArray: return mel::Value(r.strings);
    }
    return mel::Value();
}

MelResult toResult(const mel::ExecResult& r) {
    MelResult out;
    out.ok = r.ok;
    using T = mel::ValueType;
    const mel::Value& v = r.result;
    switch (v.type()) {
        case T::None: break;
        case T::Int: out.kind = MelResult::Kind::Int, out.numbers.push_back(v.intValue()); break;
        case T::Float: out.kind = MelResult::Kind::Float, out.numbers.push_back(v.floatValue()); break;
        case T::String: out.kind = MelResult::Kind::String, out.strings.push_back(v.stringValue()); break;
        case T::IntArray:
            out.kind = MelResult::Kind::IntArray;
            for (int i : v.intArray()) out.numbers.push_back(i);
            break;
        case T::FloatArray:
            out.kind = MelResult::Kind::FloatArray;
            out.numbers = v.floatArray();
            break;
        case T::StringArray:
            out.kind = MelResult::Kind::StringArray;
            out.strings = v.stringArray();
            break;
        default:
            out.kind = MelResult::Kind::FloatArray;
            for (std::size_t i = 0; i < v.arraySize(); ++i) out.numbers.push_back(v.element(i).asFloat());
            break;
    }
    return out;
}

}  // namespace

MelBinding& MelBinding::instance() {
    static MelBinding binding;
    return binding;
}

MelBinding::MelBinding() : m_interpreter(std::make_unique<mel::Interpreter>(*this)) {
    setMelRunner([this](const std::string& source, bool undoable) {
        CommandTable& table = CommandTable::instance();
        const bool previous = table.recordNested;
        table.recordNested = undoable;
        MelResult result = toResult(execute(source));
        table.recordNested = previous;
        return result;
    });
    recordingMelRunner() = [this](const std::string& source, MStatus& status) {
        auto record = std::make_shared<UndoRecord>();
        UndoQueue::Capture capture(*record);
        CommandTable& table = CommandTable::instance();
        const bool previous = table.recordNested;
        table.recordNested = true;
        status = toResult(execute(source)).ok ? MS::kSuccess : MS::kFailure;
        table.recordNested = previous;
        return std::shared_ptr<RecordedCommands>(record);
    };
}

mel::ExecResult MelBinding::execute(const std::string& source, const std::string& fileName,
                                    const mel::ResultObserver& onResult) {
    return m_interpreter->execute(source, fileName, onResult);
}

bool MelBinding::hasCommand(const std::string& name) const {
    return CommandTable::instance().find(name) != nullptr;
}

mel::CommandOutcome MelBinding::runCommand(const std::string& name, const std::vector<mel::Value>& args) {
    MArgList list;
    for (const mel::Value& v : args) flatten(v, list);
    CommandOutcome outcome = CommandTable::instance().run(name, list, commandText(name, list));
    mel::CommandOutcome out;
    out.ok = outcome.ok;
    out.result = toMel(outcome.result);
    if (!outcome.ok && !outcome.errorShown) out.error = outcome.error;
    return out;
}

void MelBinding::print(const std::string& text) { scriptOutput(OutputChannel::Print, text); }
void MelBinding::error(const std::string& text) { scriptOutput(OutputChannel::Error, text); }
void MelBinding::warning(const std::string& text) { scriptOutput(OutputChannel::Warning, text); }
void MelBinding::muteErrors(bool mute) { kthost::muteErrors(mute); }
void MelBinding::setErrorLocation(const std::string& location) { kthost::setErrorLocation(location); }

bool MelBinding::readScript(const std::string& name, std::size_t maxBytes, std::string& text,
                            std::string& resolvedPath) {
    if (name.empty()) return false;
    if (name.find('/') != std::string::npos) {
        resolvedPath = name;
        return mel::loadScript(name, maxBytes, text);
    }
    std::vector<std::string> folders{"."};
    if (const char* env = std::getenv("MAYA_SCRIPT_PATH")) {
        std::string all = env;
        for (size_t start = 0; start <= all.size();) {
            size_t colon = all.find(':', start);
            if (colon == std::string::npos) colon = all.size();
            if (colon > start) folders.push_back(all.substr(start, colon - start));
            start = colon + 1;
        }
    }
    if (!m_defaultScriptFolder.empty()) folders.push_back(m_defaultScriptFolder);
    for (const std::string& folder : folders) {
        const std::string path = folder + "/" + name;
        if (mel::loadScript(path, maxBytes, text)) {
            resolvedPath = path;
            return true;
        }
    }
    return false;
}

}  // namespace kthost
