// The editor is a filtering field that hands its rule and its Tab to the combo box that owns it.
#include "app/base/controls/TukComboBox.h"

#include "app/base/TukComFunc.h"
#include "app/base/controls/TukFilterTextField.h"


namespace {

class ComboEditor : public TukFilterTextField {
public:
    explicit ComboEditor(TukFilterComboBox* owner)
        : TukFilterTextField(owner)
        , mOwner(owner)
    {
        setShowsContextMenu(false);
    }

protected:
    bool acceptChange(qsizetype start, qsizetype length, const QString& replacement) override
    {
        return mOwner->acceptChange(start, length, replacement);
    }
    void tabPressed() override { mOwner->tabPressed(); }

private:
    TukFilterComboBox* mOwner;
};

} // namespace

TukFilterComboBox::TukFilterComboBox(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    mEditor = new ComboEditor(this);
    setLineEdit(mEditor);
}

bool TukFilterComboBox::acceptChange(qsizetype, qsizetype, const QString&)
{
    return true;
}

TukComboBox::TukComboBox(QWidget* parent)
    : TukFilterComboBox(parent)
{
    // A typed number is the number meant: completing "1" to a listed "10" would change it.
    setCompleter(nullptr);
    connect(this, &QComboBox::activated, this, [this] { sendAction(); });
    connect(editor(), &QLineEdit::returnPressed, this, [this] { sendAction(); });
}

void TukComboBox::sendAction()
{
    mAction.send();
    emit actionSent();
}

int TukComboBox::intValue() const
{
    return TukComFunc::intValueOfString(currentText());
}

bool TukComboBox::acceptChange(qsizetype, qsizetype length, const QString& replacement)
{
    if (replacement.isEmpty())
        return true;
    return tukAllDigits(replacement) && editor()->fitsLength(length, replacement, 9);
}

void TukComboBox::tabPressed()
{
    const int value = intValue();
    int shown = value;
    if (currentText().isEmpty() || value < mMinValue)
        shown = mMinValue;
    else if (value > mMaxValue)
        shown = mMaxValue;
    if (shown != value || currentText().isEmpty())
        setEditText(QString::number(shown));
    sendAction();
}

TukAddressComboBox::TukAddressComboBox(QWidget* parent)
    : TukFilterComboBox(parent)
{
    setCompleter(nullptr);
    // The toolkit's combo box, when editing ends (Tab, Return, a click elsewhere), chooses the item whose text
    // equals the typed one and reports it as activated, as if the user had picked it: a new name equal to a
    // stored one would load that entry and drop the name, so the duplicate never reached the check at OK.
    QObject::disconnect(editor(), &QLineEdit::editingFinished, this, nullptr);
}

bool TukAddressComboBox::acceptChange(qsizetype, qsizetype length, const QString& replacement)
{
    return replacement.isEmpty() || editor()->fitsLength(length, replacement, kMaxLength);
}

bool TukTemplateNameComboBox::acceptChange(qsizetype, qsizetype length, const QString& replacement)
{
    if (replacement.isEmpty())
        return true;
    if (replacement.size() > kMaxLength)
        return false;
    // At the caret a name stops one short of the most; only a selection replaced reaches it, and the dialog
    // puts back a name made longer than that.
    return length > 0 || editor()->text().size() + replacement.size() < kMaxLength;
}
