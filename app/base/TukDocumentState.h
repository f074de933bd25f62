// Whether the current label holds changes not yet saved: the main window's undo history is not at its clean
// point, or a change was made that does not go through the undo history.
#pragma once

namespace TukDocumentState {

bool isModified();
// For changes that leave no undo step.
void markChangedWithoutUndo();
// Empties the undo history and marks the label unchanged (after a save and after an open).
void clearUndo();

} // namespace TukDocumentState
