#include "command/UndoQueue.h"

namespace kthost {

namespace {

struct Replaying {
    explicit Replaying(int& depth) : m_depth(depth) { ++m_depth; }
    ~Replaying() { --m_depth; }
    int& m_depth;
};

}  // namespace

void UndoRecord::undo() {
    Replaying guard(UndoQueue::instance().m_replaying);
    for (auto it = m_commands.rbegin(); it != m_commands.rend(); ++it) (*it)->undoIt();
}

void UndoRecord::redo() {
    Replaying guard(UndoQueue::instance().m_replaying);
    for (auto& command : m_commands) command->redoIt();
}

UndoQueue& UndoQueue::instance() {
    static UndoQueue queue;
    return queue;
}

UndoQueue::Capture::Capture(UndoRecord& record) : m_previous(instance().m_capture) {
    instance().m_capture = &record;
}

UndoQueue::Capture::~Capture() { instance().m_capture = m_previous; }

void UndoQueue::push(std::unique_ptr<MPxCommand> command, std::string text) {
    if (m_replaying) return;
    if (m_capture) {
        m_capture->add(std::move(command));
        return;
    }
    if (!m_enabled) return;
    if (m_chunkDepth) {
        if (!m_chunk.record) m_chunk.record = std::make_shared<UndoRecord>();
        if (m_chunk.text.empty()) m_chunk.text = m_chunkName.empty() ? text : m_chunkName;
        m_chunk.record->add(std::move(command));
        return;
    }
    auto record = std::make_shared<UndoRecord>();
    record->add(std::move(command));
    commit({std::move(record), std::move(text)});
}

void UndoQueue::commit(Entry entry) {
    m_entries.erase(m_entries.begin() + static_cast<long>(m_done), m_entries.end());
    m_entries.push_back(std::move(entry));
    if (m_length && m_entries.size() > m_length) m_entries.pop_front();
    m_done = m_entries.size();
}

bool UndoQueue::undo(std::string* text) {
    if (m_done == 0 || m_replaying) return false;
    // A copy: the entry stays alive even if the queue changes while it runs.
    const Entry e = m_entries[--m_done];
    e.record->undo();
    if (text) *text = e.text;
    return true;
}

bool UndoQueue::redo(std::string* text) {
    if (m_done >= m_entries.size() || m_replaying) return false;
    const Entry e = m_entries[m_done++];
    e.record->redo();
    if (text) *text = e.text;
    return true;
}

void UndoQueue::flush() {
    m_entries.clear();
    m_done = 0;
    m_chunk = Entry();
}

void UndoQueue::openChunk(const std::string& name) {
    if (m_chunkDepth++ == 0) {
        m_chunk = Entry();
        m_chunkName = name;
    }
}

bool UndoQueue::closeChunk() {
    if (m_chunkDepth == 0) return false;
    if (--m_chunkDepth == 0 && m_chunk.record) commit(std::move(m_chunk));
    if (m_chunkDepth == 0) m_chunk = Entry();
    return true;
}

void UndoQueue::setLength(size_t length) {
    m_length = length;
    while (m_length && m_entries.size() > m_length) {
        m_entries.pop_front();
        if (m_done) --m_done;
    }
}

std::string UndoQueue::undoName() const { return m_done ? m_entries[m_done - 1].text : ""; }
std::string UndoQueue::redoName() const {
    return m_done < m_entries.size() ? m_entries[m_done].text : "";
}

}  // namespace kthost
