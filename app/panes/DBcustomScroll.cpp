// Rows have the same fixed height in both tables, so equal scroll values show the same rows.
#include "app/panes/DBcustomScroll.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

DBcustomScroll::DBcustomScroll(QAbstractScrollArea* view)
    : QObject(view)
    , mView(view)
{
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, &DBcustomScroll::reflectScrolled);
}

void DBcustomScroll::pair(DBcustomScroll* a, DBcustomScroll* b)
{
    a->counterPartView = b;
    b->counterPartView = a;
}

void DBcustomScroll::reflectScrolled(int value)
{
    if (mInRefrecting || counterPartView == nullptr)
        return;
    mInRefrecting = true;
    if (!counterPartView->mInRefrecting) {
        QScrollBar* other = counterPartView->mView->verticalScrollBar();
        // The other table may not have taken in a new row count yet.
        if (other->maximum() < value)
            other->setMaximum(value);
        other->setValue(value);
    }
    mInRefrecting = false;
}
