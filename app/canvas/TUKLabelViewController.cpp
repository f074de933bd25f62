// Without a canvas: nothing selected, no objects, no editor.
#include "app/canvas/TUKLabelViewController.h"

TUKLabelViewController::TUKLabelViewController(QObject* parent)
    : QObject(parent)
{
}

void TUKLabelViewController::loadLabel()
{
}

QWidget* TUKLabelViewController::rootGroup() const
{
    return nullptr;
}

QList<QByteArray> TUKLabelViewController::selectedObjectUUID() const
{
    return {};
}

int TUKLabelViewController::objectCount() const
{
    return 0;
}

bool TUKLabelViewController::isEditTextActived() const
{
    return false;
}

TukTextRange TUKLabelViewController::selectedRangeActivedEditText() const
{
    return {};
}

bool TUKLabelViewController::isSelectObjectSupportDataBase() const
{
    return false;
}

void TUKLabelViewController::deActivateTextObject()
{
}
