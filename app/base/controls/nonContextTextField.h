// A plain text field without a context menu.
#pragma once

#include <QLineEdit>

class nonContextTextField : public QLineEdit {
    Q_OBJECT

public:
    explicit nonContextTextField(QWidget* parent = nullptr)
        : QLineEdit(parent)
    {
        setContextMenuPolicy(Qt::NoContextMenu);
    }
};
