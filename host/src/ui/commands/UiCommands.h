// The ui layer's MEL commands: panels (getPanel, modelPanel, modelEditor, lookThru,
// setFocus, isolateSelect), cameras (camera, viewFit), pictures (refresh, playblast,
// hostSnapshot), tools (setToolTo, currentCtx, contextInfo, hostMouse), selection
// (selectMode, hilite) and manipulators (hostManip).
#pragma once

#include "command/builtins/Builtins.h"
#include "ui/Panels.h"

#include <maya/MPlug.h>

#include <string>
#include <vector>

namespace kthost {

void registerPanelCommands();
void registerCameraCommands();
void registerPictureCommands();
void registerToolCommands();
void registerSelectionCommands();
void registerManipCommands();

/// The panel a command names, or the panel with the focus when it names none; null after
/// reporting "CMD: Object 'NAME' not found." (or that no panel has the focus).
Panel* commandPanel(const std::string& command, const MString& name);

/// The command's `index`-th object as a string; empty when it has fewer.
MString firstObject(const MArgDatabase& args, unsigned int index = 0);

/// Plug edits with their undo: the camera commands record what they set.
class PlugEdits {
  public:
    /// Sets the plug (internal units) and remembers its previous value.
    void set(const MPlug& plug, double value);
    void undo() const;
    void redo() const;
    bool empty() const { return m_edits.empty(); }

  private:
    struct Edit {
        MPlug plug;
        double before, after;
    };
    std::vector<Edit> m_edits;
};

/// A command whose undo and redo replay the plug edits it made.
template <class Base>
class PlugEditsCommand : public Base {
  public:
    bool isUndoable() const override { return !m_edits.empty(); }
    MStatus undoIt() override {
        m_edits.undo();
        return MS::kSuccess;
    }
    MStatus redoIt() override {
        m_edits.redo();
        return MS::kSuccess;
    }

  protected:
    PlugEdits m_edits;
};

}  // namespace kthost
