// Until the controls exist the bar keeps its height so the window's layout is the final one.
#include "app/panes/SubToolbar.h"

SubToolbar::SubToolbar(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SubToolbar::initControls()
{
}

void SubToolbar::enableDisableItems(QObject* /*sender*/)
{
}

void SubToolbar::terminate()
{
}

QSize SubToolbar::sizeHint() const
{
    return {400, 32};
}
