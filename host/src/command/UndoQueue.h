// The undo queue: undoable commands in the order they ran, with a redo position. Commands
// run while a chunk is open join one entry that undoes and redoes as a single step; commands
// run while a capture is open go to the capture's owner instead (a modifier that runs MEL
// undoes that MEL itself); commands run by an undo or redo are never recorded, so replaying
// an entry cannot change the queue under it.
#pragma once

#include "dg/UndoHooks.h"

#include <maya/MPxCommand.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace kthost {

/// Undoable commands that undo latest first and redo in order, as one step.
class UndoRecord : public RecordedCommands {
public:
    void add(std::unique_ptr<MPxCommand> command) { m_commands.push_back(std::move(command)); }
    bool empty() const { return m_commands.empty(); }
    void undo() override;
    void redo() override;

private:
    std::vector<std::unique_ptr<MPxCommand>> m_commands;
};

class UndoQueue {
public:
    static UndoQueue& instance();

    /// Takes an undoable command that just succeeded; drops whatever could be redone.
    void push(std::unique_ptr<MPxCommand> command, std::string text);
    /// Undoes the latest entry; false when there is nothing to undo.
    bool undo(std::string* text);
    bool redo(std::string* text);
    void flush();

    /// Chunks nest: commands join the outermost open chunk until the last one closes.
    void openChunk(const std::string& name);
    /// False when no chunk is open.
    bool closeChunk();
    bool chunkOpen() const { return m_chunkDepth > 0; }

    /// While alive, commands pushed go to `record` instead of the queue.
    class Capture {
    public:
        explicit Capture(UndoRecord& record);
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;

    private:
        UndoRecord* m_previous;
    };

    /// True while an undo or redo runs: nothing is recorded then.
    bool replaying() const { return m_replaying > 0; }

    bool enabled() const { return m_enabled; }
    void setEnabled(bool on) { m_enabled = on; }
    /// Longest queue kept; 0 means no limit.
    size_t length() const { return m_length; }
    void setLength(size_t length);
    size_t size() const { return m_done; }
    bool redoEmpty() const { return m_done >= m_entries.size(); }
    std::string undoName() const;
    std::string redoName() const;

private:
    friend class UndoRecord;
    struct Entry {
        std::shared_ptr<UndoRecord> record;
        std::string text;
    };
    void commit(Entry entry);

    std::deque<Entry> m_entries;
    size_t m_done = 0;  // entries before this index can be undone
    bool m_enabled = true;
    size_t m_length = 50;
    int m_replaying = 0;
    UndoRecord* m_capture = nullptr;
    int m_chunkDepth = 0;
    Entry m_chunk;
    std::string m_chunkName;
};

}  // namespace kthost
