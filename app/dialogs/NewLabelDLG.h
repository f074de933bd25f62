// The New label dialog: category, label type (listed by size), orientation and folding of a new label.
// Its choice controls are shared with the label-properties dialog, which derives from it.
#pragma once

#include "app/base/SubDialogBase.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QVBoxLayout;

class NewLabelDLG : public SubDialogBase {
    Q_OBJECT

public:
    NewLabelDLG();

    bool show() override;
    void setControlString() override;
    void initControls() override;
    void setControlValues() override;
    virtual void enableDisable();

    // The current choices: tags of the chosen items, 0 when nothing is chosen.
    int category() const;
    unsigned int labelTypeID() const;
    int orientation() const;
    int folding() const;

    QComboBox* labelDistPopup() const { return mLabelDistPopup; }
    QComboBox* labelTypePopup() const { return mLabelTypePopup; }

public slots:
    void ok() override;
    void requestLabelDistPopup();

protected:
    // For a subclass, which builds its own window and then calls awakeFromNib().
    struct Unbuilt {};
    explicit NewLabelDLG(Unbuilt);

    void buildUi() override;
    // Category, type, orientation and folding; the label-properties dialog adds its density box below them.
    void buildChoiceControls(QVBoxLayout* column);
    // The title of every control and button the two dialogs share.
    void setChoiceStrings();
    void makeLabelCategoryMenu();
    void makeLabelTypeMenu(int category);
    // Category, type, orientation and folding from stored values; a type not listed selects the first.
    void selectChoices(int category, unsigned int labelTypeID, int orientation, int folding);

    QLabel* mLabelDistTitle = nullptr;
    QComboBox* mLabelDistPopup = nullptr;
    QLabel* mLabelTypeTitle = nullptr;
    QComboBox* mLabelTypePopup = nullptr;
    QGroupBox* mDirectionGroup = nullptr;
    QButtonGroup* mDirectionRadio = nullptr;
    QGroupBox* mConstructGroup = nullptr;
    QButtonGroup* mConstructRadio = nullptr;
};
