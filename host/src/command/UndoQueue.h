// The undo queue: undoable commands in the order they ran, with a redo position.
#pragma once

#include <maya/MPxCommand.h>

#include <deque>
#include <memory>
#include <string>

namespace kthost {

class UndoQueue {
public:
    static UndoQueue& instance();

    /// Takes an undoable command that just succeeded; drops whatever could be redone.
    void push(std::unique_ptr<MPxCommand> command, std::string text);
    /// Undoes the latest command; false when there is nothing to undo.
    bool undo(std::string* text);
    bool redo(std::string* text);
    void flush();

    bool enabled() const { return m_enabled; }
    void setEnabled(bool on) { m_enabled = on; }
    /// Longest queue kept; 0 means no limit.
    size_t length() const { return m_length; }
    void setLength(size_t length);
    size_t size() const { return m_done; }
    std::string undoName() const;
    std::string redoName() const;

private:
    struct Entry {
        std::unique_ptr<MPxCommand> command;
        std::string text;
    };
    std::deque<Entry> m_entries;
    size_t m_done = 0;  // entries before this index can be undone
    bool m_enabled = true;
    size_t m_length = 50;
};

}  // namespace kthost
