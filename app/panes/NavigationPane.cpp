// Until the pane's content exists it shows its background only.
#include "app/panes/NavigationPane.h"

NavigationPane::NavigationPane(QWidget* parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

void NavigationPane::initControls()
{
}

void NavigationPane::updateNavigationView()
{
}

void NavigationPane::terminate()
{
}
