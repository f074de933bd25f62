// Object names "okButton" and "cancelButton" let tests and screenshots find the buttons of every dialog.
#include "app/base/DialogButtons.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QPushButton>

void addDialogButtonRow(QWidget* window, QBoxLayout* column, QPushButton** ok, QPushButton** cancel)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    if (cancel != nullptr) {
        *cancel = new QPushButton(window);
        (*cancel)->setObjectName(QStringLiteral("cancelButton"));
        (*cancel)->setAutoDefault(false);
        row->addWidget(*cancel);
    }
    *ok = new QPushButton(window);
    (*ok)->setObjectName(QStringLiteral("okButton"));
    (*ok)->setDefault(true);
    row->addWidget(*ok);
    column->addLayout(row);
}
