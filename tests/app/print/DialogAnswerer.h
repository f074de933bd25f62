// Answers the modal dialogs a print shows deep inside its run: whenever a window of the given object name shows,
// the step runs on it from inside that window's own loop. Counts how often each name showed.
#pragma once

#include <QApplication>
#include <QEvent>
#include <QMap>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace printtest {

class DialogAnswerer {
public:
    using Step = std::function<void(QWidget*)>;

    DialogAnswerer()
    {
        mTimer.setInterval(5);
        QObject::connect(&mTimer, &QTimer::timeout, [this] { poll(); });
        mTimer.start();
        // A progress window is also looked at as it shows: a short print pumps events too seldom for the timer
        // to see it. Dialogs wait for the timer, so that they are active when their step runs.
        mShows.seen = [this] { poll(); };
        QApplication::instance()->installEventFilter(&mShows);
    }

    // The step for every showing of the window of that name.
    void on(const QString& name, Step step) { mSteps.insert(name, std::move(step)); }
    int shown(const QString& name) const { return mShown.value(name, 0); }

private:
    void poll()
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            const QString name = window->objectName();
            if (!window->isVisible()) {
                mSeen.remove(window);
                continue;
            }
            if (!mSteps.contains(name) || mBusy.contains(window) || mSeen.contains(window))
                continue;
            mBusy.insert(window, true);
            ++mShown[name];
            // Run from an event of its own: a step may open a nested loop (another dialog), and this poll must
            // keep running inside it.
            QTimer::singleShot(0, window, [this, window, step = mSteps.value(name)] {
                step(window);
                mBusy.remove(window);
                // A step that leaves the window open (a progress window) is not run again on the same showing.
                if (window->isVisible())
                    mSeen.insert(window, true);
            });
            // A window destroyed while shown never reads as hidden here; its address may come back as the next
            // window of the same kind (a progress window on the stack), which must be answered again.
            QObject::connect(window, &QObject::destroyed, &mTimer, [this, window] {
                mSeen.remove(window);
                mBusy.remove(window);
            });
        }
    }

    class ShowWatch : public QObject {
    public:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Show && watched->isWidgetType()
                && watched->objectName() == QLatin1String("ProgressDLG"))
                seen();
            return false;
        }
        std::function<void()> seen;
    };

    QTimer mTimer;
    ShowWatch mShows;
    QMap<QString, Step> mSteps;
    QMap<QString, int> mShown;
    QMap<QWidget*, bool> mBusy;
    QMap<QWidget*, bool> mSeen;
};

} // namespace printtest
