// The flag joins the undo history's clean state; "something can be undone" is not the same question.
#include "app/base/TukDocumentState.h"

#include "app/base/TukAppServices.h"
#include "app/base/TukComFunc.h"

#include <QUndoStack>

namespace {

bool gChangedWithoutUndo = false;

const QUndoStack* undoStack()
{
    const TukAppServices* app = TukAppServices::instance();
    return app != nullptr ? app->undoStack() : nullptr;
}

} // namespace

bool TukDocumentState::isModified()
{
    const QUndoStack* stack = undoStack();
    return gChangedWithoutUndo || (stack != nullptr && !stack->isClean());
}

void TukDocumentState::markChangedWithoutUndo()
{
    gChangedWithoutUndo = true;
}

void TukDocumentState::clearUndo()
{
    TukComFunc::allRemoveUndo();
    gChangedWithoutUndo = false;
}
