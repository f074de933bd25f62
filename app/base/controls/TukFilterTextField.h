// The base of the filtering entry fields: every typed, pasted, dropped or composed text is offered to the
// field's rule before it reaches the text; Return, Tab and each edit reach the field's own handlers, which send
// the action to the target that the dialog gave the field.
#pragma once

#include "app/base/controls/TukAction.h"

#include <QLineEdit>

#include <cstdint>

class TukFilterTextField : public QLineEdit {
    Q_OBJECT

public:
    explicit TukFilterTextField(QWidget* parent = nullptr);

    // The action sent when the field is committed: a member function of target that takes nothing.
    template <class Target>
    void setAction(Target* target, void (Target::*action)())
    {
        mAction.set(target, action);
    }
    QObject* target() const { return mAction.save_target; }

    // The integer value of the text (leading sign and digits; 0 for none).
    int getIntValue() const;
    void setIntValue(int value);

    // Whether a change passes the rule: [start, start + length) of the text replaced by replacement.
    bool shouldChangeText(qsizetype start, qsizetype length, const QString& replacement);
    // Pastes the clipboard's text through the rule.
    void pasteFiltered();
    // An edit not yet reported (by Return, Tab or the field's live action) is reported now, as Tab reports it,
    // else as Return does; a dialog's OK calls it so that it takes what every field shows. Owners that read the
    // text themselves at OK (the return-address name) need nothing more.
    void commitEditing();

    // The replacement and the text after the change both hold at most maxChar UTF-16 units.
    bool fitsLength(qsizetype length, const QString& replacement, std::uint64_t maxChar) const;

    // The merge-field characters U+F0A0 to U+F0B6.
    static bool isFieldCharacter(QChar c);
    static qsizetype countFieldCharacters(const QString& text);

signals:
    // Sent with every action, whether or not a target is set.
    void actionSent();

protected:
    // The rule; `replacement` is empty for a deletion.
    virtual bool acceptChange(qsizetype start, qsizetype length, const QString& replacement);
    // A change made by the user.
    virtual void textDidChange() {}
    // Return or Enter.
    virtual void endEditing() {}
    // Tab or Backtab, before focus moves on.
    virtual void tabPressed() {}
    void sendAction();
    // Fields that show no context menu in their editor.
    void setShowsContextMenu(bool shows);

    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    TukAction mAction;
    bool mEdited = false; // typed into since the last action
};

// Digits only: the rule of the numeric fields.
bool tukAllDigits(const QString& text);
