// The program's own window for its help pages, for a desktop that has no viewer to hand them to.
#pragma once

#include <QWidget>

class QTextBrowser;

class TukHelpWindow : public QWidget {
    Q_OBJECT
public:
    // Shows the page in the one help window, made on first use as a window of owner (so it closes with it);
    // false when the page is no readable file.
    static bool showPage(const QString& path, QWidget* owner);
    // The help window while it is open; null otherwise.
    static TukHelpWindow* current();

    QTextBrowser* browser() const { return mBrowser; }

private:
    explicit TukHelpWindow(QWidget* owner);

    QTextBrowser* mBrowser = nullptr;
};
