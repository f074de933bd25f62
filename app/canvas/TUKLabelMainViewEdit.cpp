// The canvas sheet's answers to the Edit menu's Cut, Copy, Paste and Select All: the root group view's commands.
#include "app/canvas/TUKLabelMainView.h"

#include "app/canvas/TUKRootGroupObjectView.h"

void TUKLabelMainView::cut()
{
    if (const auto root = rootGroup())
        root->cut();
}

void TUKLabelMainView::copy()
{
    if (const auto root = rootGroup())
        root->copy();
}

void TUKLabelMainView::paste()
{
    if (const auto root = rootGroup())
        root->paste();
}

void TUKLabelMainView::selectAll()
{
    if (const auto root = rootGroup())
        root->selectAll();
}
