// What the Edit menu asks: the main window's undo history and the clipboard's formats.
#include "app/base/TukComFunc.h"

#include "app/base/TukAppServices.h"
#include "app/base/TukDocumentState.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUndoStack>

namespace {

QUndoStack* mainUndoStack()
{
    const TukAppServices* app = TukAppServices::instance();
    return app != nullptr ? app->undoStack() : nullptr;
}

} // namespace

bool TukComFunc::canUndo()
{
    const QUndoStack* stack = mainUndoStack();
    return stack != nullptr && stack->canUndo();
}

bool TukComFunc::canRedo()
{
    const QUndoStack* stack = mainUndoStack();
    return stack != nullptr && stack->canRedo();
}

void TukComFunc::allRemoveUndo()
{
    QUndoStack* stack = mainUndoStack();
    if (stack == nullptr)
        return;
    // An emptied history reads as clean: the unsaved changes it held stay unsaved without it.
    if (!stack->isClean())
        TukDocumentState::markChangedWithoutUndo();
    stack->clear();
}

bool TukComFunc::pasteboardHasContent()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data != nullptr && !data->formats().isEmpty();
}

bool TukComFunc::pasteboardHas(const char* type)
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data == nullptr || type == nullptr)
        return false;
    if (qstrcmp(type, kTukPboardTypeString) == 0)
        return data->hasText();
    return data->hasFormat(QString::fromLatin1(type));
}
