// Answers the modal dialogs a print shows deep inside its run: whenever a window of the given object name shows,
// the step runs on it from inside that window's own loop. Counts how often each name showed.
// An answer that cannot be given fails the test, naming the dialog and what it says, and takes the dialog down,
// so that the test goes on to its end instead of waiting for ever inside the dialog's loop: a dialog that does not
// become ready to answer, a button that is missing or disabled, a dialog that stays open after its answer.
#pragma once

#include "app/base/TukBundle.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>

namespace printtest {

class DialogAnswerer {
public:
    using Step = std::function<void(QWidget*)>;
    using Ready = std::function<bool(QWidget*)>;

    // How long a dialog may take to become ready for its answer, and to close after an answer that ends it. Both
    // are far above what a loaded machine under a sanitizer takes: they only turn a wait for ever into a failure.
    static constexpr int kReadyLimitMs = 120000;
    static constexpr int kCloseLimitMs = 30000;

    DialogAnswerer()
    {
        mTimer.setInterval(5);
        QObject::connect(&mTimer, &QTimer::timeout, [this] { poll(); });
        mTimer.start();
        // A progress window is also looked at as it shows: a short print pumps events too seldom for the timer
        // to see it. Dialogs wait for the timer, so that they are active when their step runs.
        mShows.seen = [this] { poll(); };
        QApplication::instance()->installEventFilter(&mShows);
        // A print dialog whose printer list comes late shows at once and says it is looking, its OK disabled,
        // while the window's loop still runs: its answer waits for the list.
        readyWhen(QStringLiteral("PrintDLG"), [](QWidget* window) {
            auto* note = window->findChild<QLabel*>(QStringLiteral("printerMessage"));
            return note == nullptr || !note->isVisible() || note->text() != TukLocalizedString("STR_PRINTER_LOOKING");
        });
    }

    // The step for every showing of the window of that name.
    void on(const QString& name, Step step) { mSteps.insert(name, std::move(step)); }
    int shown(const QString& name) const { return mShown.value(name, 0); }
    // A window of that name is answered only once it is ready; past kReadyLimitMs the test fails.
    void readyWhen(const QString& name, Ready ready) { mReady.insert(name, std::move(ready)); }
    void setLimits(int readyMs, int closeMs)
    {
        mReadyLimitMs = readyMs;
        mCloseLimitMs = closeMs;
    }

    // Clicks the dialog's button as the answer that ends it. A missing or disabled button fails the test and the
    // dialog is taken down; so is a dialog still open kCloseLimitMs after the click. True when clicked.
    bool press(QWidget* window, const char* button)
    {
        auto* b = window->findChild<QAbstractButton*>(QString::fromLatin1(button));
        if (b == nullptr || !b->isEnabled() || !b->isVisible()) {
            ADD_FAILURE() << "the " << window->objectName().toStdString() << " dialog cannot be answered: its "
                          << button << " is " << (b == nullptr ? "missing" : !b->isVisible() ? "hidden" : "disabled")
                          << said(window);
            takeDown(window);
            return false;
        }
        b->click();
        if (window->isVisible()) {
            watchDestroyed(window);
            Closing& closing = mClosing[window];
            closing.button = button;
            closing.since.start();
        }
        return true;
    }

    // The texts the window shows, for a failure's message.
    static std::string said(QWidget* window)
    {
        QStringList texts;
        for (QLabel* label : window->findChildren<QLabel*>())
            if (label->isVisible() && !label->text().isEmpty())
                texts << label->text();
        return texts.isEmpty() ? std::string() : "; it says: " + texts.join(QStringLiteral(" | ")).toStdString();
    }

private:
    struct Closing {
        const char* button = "";
        QElapsedTimer since;
    };

    // Ends the dialog's loop whatever its owner does with a close.
    static void takeDown(QWidget* window)
    {
        if (auto* dialog = qobject_cast<QDialog*>(window))
            dialog->done(QDialog::Rejected);
        window->hide();
    }

    void poll()
    {
        for (auto it = mClosing.begin(); it != mClosing.end();) {
            QWidget* window = it.key();
            if (window == nullptr || !window->isVisible()) {
                it = mClosing.erase(it);
                continue;
            }
            if (it->since.elapsed() < mCloseLimitMs) {
                ++it;
                continue;
            }
            ADD_FAILURE() << "the " << window->objectName().toStdString() << " dialog stayed open "
                          << mCloseLimitMs / 1000 << " s after its " << it->button << " was clicked" << said(window);
            it = mClosing.erase(it);
            takeDown(window);
        }
        for (QWidget* window : QApplication::topLevelWidgets()) {
            const QString name = window->objectName();
            if (!window->isVisible()) {
                mSeen.remove(window);
                mWaiting.remove(window);
                continue;
            }
            if (!mSteps.contains(name) || mBusy.contains(window) || mSeen.contains(window))
                continue;
            if (mReady.contains(name) && !mReady.value(name)(window)) {
                auto waiting = mWaiting.find(window);
                if (waiting == mWaiting.end()) {
                    waiting = mWaiting.insert(window, QElapsedTimer());
                    waiting->start();
                    watchDestroyed(window);
                } else if (waiting->elapsed() >= mReadyLimitMs) {
                    ADD_FAILURE() << "the " << name.toStdString() << " dialog was not ready to answer after "
                                  << mReadyLimitMs / 1000 << " s" << said(window);
                    mWaiting.remove(window);
                    takeDown(window);
                }
                continue;
            }
            mWaiting.remove(window);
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
            watchDestroyed(window);
        }
    }

    // A window destroyed while shown never reads as hidden here; its address may come back as the next window of
    // the same kind (a progress window on the stack), which must be answered again.
    void watchDestroyed(QWidget* window)
    {
        QObject::connect(window, &QObject::destroyed, &mTimer, [this, window] {
            mSeen.remove(window);
            mBusy.remove(window);
            mWaiting.remove(window);
            mClosing.remove(window);
        });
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
    QMap<QString, Ready> mReady;
    QMap<QString, int> mShown;
    QMap<QWidget*, bool> mBusy;
    QMap<QWidget*, bool> mSeen;
    QMap<QWidget*, QElapsedTimer> mWaiting;
    QMap<QWidget*, Closing> mClosing;
    int mReadyLimitMs = kReadyLimitMs;
    int mCloseLimitMs = kCloseLimitMs;
};

} // namespace printtest
