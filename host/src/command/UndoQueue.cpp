#include "command/UndoQueue.h"

namespace kthost {

UndoQueue& UndoQueue::instance() {
    static UndoQueue queue;
    return queue;
}

void UndoQueue::push(std::unique_ptr<MPxCommand> command, std::string text) {
    if (!m_enabled) return;
    m_entries.erase(m_entries.begin() + m_done, m_entries.end());
    m_entries.push_back({std::move(command), std::move(text)});
    if (m_length && m_entries.size() > m_length) m_entries.pop_front();
    m_done = m_entries.size();
}

bool UndoQueue::undo(std::string* text) {
    if (m_done == 0) return false;
    Entry& e = m_entries[--m_done];
    e.command->undoIt();
    if (text) *text = e.text;
    return true;
}

bool UndoQueue::redo(std::string* text) {
    if (m_done >= m_entries.size()) return false;
    Entry& e = m_entries[m_done++];
    e.command->redoIt();
    if (text) *text = e.text;
    return true;
}

void UndoQueue::flush() {
    m_entries.clear();
    m_done = 0;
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
