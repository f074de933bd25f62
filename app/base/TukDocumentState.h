// Whether the current label holds changes not yet saved: the main window's undo history is not at its clean
// point, or a change was made that does not go through the undo history.
#pragma once

namespace TukDocumentState {

bool isModified();
// For changes that leave no undo step, and for an undo history emptied while it held unsaved changes.
void markChangedWithoutUndo();
// Empties the undo history and marks the label unchanged: only after a save, an open or a new label. A command
// that leaves the label as it was empties the history with TukComFunc::allRemoveUndo, which keeps it unsaved.
void clearUndo();

} // namespace TukDocumentState
