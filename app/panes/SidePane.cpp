// Until the pane's content exists it shows its background only.
#include "app/panes/SidePane.h"

SidePane::SidePane(QWidget* parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

void SidePane::initControls()
{
}

void SidePane::terminate()
{
}
