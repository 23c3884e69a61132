// The "SelectionChanged" event behind MModelMessage::kActiveListModified.
#pragma once

namespace kthost {

/// Fires "SelectionChanged" after every change of the active list (idempotent).
void installSelectionEvents();

}  // namespace kthost
