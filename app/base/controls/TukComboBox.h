// Editable combo boxes whose editor filters like the entry fields and shows no context menu: TukComboBox takes
// a number within a range, TukAddressComboBox a return-address name of 32 units, TukTemplateNameComboBox a
// template name of 63 units typed, 64 by replacing a selection.
#pragma once

#include "app/base/controls/TukAction.h"

#include <QComboBox>

#include <cstdint>

class TukFilterTextField;

class TukFilterComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit TukFilterComboBox(QWidget* parent = nullptr);
    TukFilterTextField* editor() const { return mEditor; }

    // The rule over the editor's text: [start, start + length) replaced by replacement.
    virtual bool acceptChange(qsizetype start, qsizetype length, const QString& replacement);
    // Tab or Backtab in the editor, before focus moves on.
    virtual void tabPressed() {}

private:
    TukFilterTextField* mEditor = nullptr;
};

class TukComboBox : public TukFilterComboBox {
    Q_OBJECT

public:
    explicit TukComboBox(QWidget* parent = nullptr);

    // The combo box's own action, sent on a choice from the list, on Return and on Tab.
    template <class Target>
    void setAction(Target* target, void (Target::*action)())
    {
        mAction.set(target, action);
    }
    void setMaxValue(std::int32_t value) { mMaxValue = value; }
    void setMinValue(std::int32_t value) { mMinValue = value; }
    int intValue() const;

    bool acceptChange(qsizetype start, qsizetype length, const QString& replacement) override;
    void tabPressed() override;

signals:
    void actionSent();

private:
    void sendAction();

    TukAction mAction;
    std::int32_t mMaxValue = 999999999;
    std::int32_t mMinValue = 0;
};

// A name typed here is a name of its own: the box neither completes it from the list nor chooses the entry
// that bears it; only a choice from the list chooses an entry.
class TukAddressComboBox : public TukFilterComboBox {
    Q_OBJECT

public:
    static constexpr int kMaxLength = 32;
    explicit TukAddressComboBox(QWidget* parent = nullptr);
    bool acceptChange(qsizetype start, qsizetype length, const QString& replacement) override;
};

class TukTemplateNameComboBox : public TukFilterComboBox {
    Q_OBJECT

public:
    static constexpr int kMaxLength = 64;
    using TukFilterComboBox::TukFilterComboBox;
    bool acceptChange(qsizetype start, qsizetype length, const QString& replacement) override;
};
