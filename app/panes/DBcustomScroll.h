// Keeps the vertical scroll position of the database pane's two tables together: each of the pair mirrors
// the other's moves, and a flag stops the mirror from echoing back.
#pragma once

#include <QObject>

class QAbstractScrollArea;

class DBcustomScroll : public QObject {
    Q_OBJECT

public:
    explicit DBcustomScroll(QAbstractScrollArea* view);

    // Binds two views both ways.
    static void pair(DBcustomScroll* a, DBcustomScroll* b);

    QAbstractScrollArea* view() const { return mView; }
    bool inRefrecting() const { return mInRefrecting; }

private:
    void reflectScrolled(int value);

    QAbstractScrollArea* mView;
    DBcustomScroll* counterPartView = nullptr;
    bool mInRefrecting = false;
};
