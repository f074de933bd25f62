// The database pane of the main window: the records of the current database.
// It holds its place in the window; its content is built by the panes subsystem.
#pragma once

#include <QWidget>

class DatabasePane : public QWidget {
    Q_OBJECT

public:
    explicit DatabasePane(QWidget* parent = nullptr);

    void initControls();
    // Commits a record cell being edited.
    void recordCellEndEditing();
    void terminate();
};
