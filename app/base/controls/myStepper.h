// A stepper: two arrows that step an integer value within a range; each click shows the value in the linked
// controls, selects the linked field's text and sends the action once.
#pragma once

#include "app/base/controls/TukAction.h"

#include <QPointer>
#include <QWidget>

class QToolButton;

class myStepper : public QWidget {
    Q_OBJECT

public:
    explicit myStepper(QWidget* parent = nullptr);

    void setLinks(QWidget* link1, QWidget* link2 = nullptr);
    template <class Target>
    void setAction(Target* target, void (Target::*action)())
    {
        mAction.set(target, action);
    }

    int intValue() const { return mValue; }
    // Clamped to the range (or wrapped into it when the value wraps).
    void setIntValue(int value);
    int minValue() const { return mMin; }
    int maxValue() const { return mMax; }
    void setMinValue(int value);
    void setMaxValue(int value);
    int increment() const { return mIncrement; }
    void setIncrement(int increment) { mIncrement = increment > 0 ? increment : 1; }
    // Past an end the value goes round to the other end; off by default, so it stops at the ends.
    void setValueWraps(bool wraps) { mWraps = wraps; }

    // Copies the value into both links, selects the text of the first linked text field, and returns it.
    int getIntValue();

    QToolButton* upButton() const { return mUp; }
    QToolButton* downButton() const { return mDown; }

signals:
    void actionSent();

private:
    void step(int direction);
    void myAction();

    QToolButton* mUp = nullptr;
    QToolButton* mDown = nullptr;
    QPointer<QWidget> linkObject1;
    QPointer<QWidget> linkObject2;
    TukAction mAction;
    int mValue = 0;
    int mMin = 0;
    int mMax = 59;
    int mIncrement = 1;
    bool mWraps = false;
};
