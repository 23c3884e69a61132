// The headless Attribute Editor: the window "AttributeEditor" built by a node type's
// AE<type>Template procedure through editorTemplate.
#pragma once

#include <string>

namespace kthost::ui {

/// Builds the node's Attribute Editor (or re-points the one showing a node of the same
/// type). False when the node or its template is missing (`why` says so, nothing changed)
/// or the template stopped on an error (already reported; `why` empty, no editor left).
bool showAttributeEditor(const std::string& node, std::string& why);

/// Drops what the editor remembers (a fresh session, for tests).
void forgetAttributeEditor();

void registerEditorTemplateCommand();

}  // namespace kthost::ui
