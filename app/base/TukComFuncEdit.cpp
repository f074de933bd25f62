// What the Edit menu asks: the main window's undo history and the clipboard's formats.
#include "app/base/TukComFunc.h"

#include "app/base/TukAppServices.h"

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
    if (QUndoStack* stack = mainUndoStack())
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
