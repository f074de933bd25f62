// Until the pane's content exists it shows its background only.
#include "app/panes/DatabasePane.h"

DatabasePane::DatabasePane(QWidget* parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

void DatabasePane::initControls()
{
}

void DatabasePane::recordCellEndEditing()
{
}

void DatabasePane::terminate()
{
}
