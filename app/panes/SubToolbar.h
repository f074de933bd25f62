// The format toolbar of the main window: font, size, style, decoration, underline, cancel line, reversal, the six
// placement buttons and the zoom box. It mirrors the text being edited or the selection, and sends format commands.
#pragma once

#include "app/base/TukFont.h"
#include "app/panes/PaneBase.h"

#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

class QAction;
class QComboBox;
class QMenu;
class QToolButton;
class TUKLabelViewController;
class TukComboBox;

class SubToolbar : public PaneBase {
    Q_OBJECT

public:
    explicit SubToolbar(QWidget* parent = nullptr);
    ~SubToolbar() override;

    void setLabelController(TUKLabelViewController* controller) { labelViewController = controller; }
    void initControls() override;
    // attributes: while a text is edited in place, the attribute map of its caret or selection; anything that is
    // not a map counts as none.
    void enableDisableItems(const QVariant& attributes = {});
    void terminate() override;

    QSize sizeHint() const override;

    // Remembered between selections; the commands read and change them too.
    quint16 mFontSize() const { return mFontSize_; }
    void setMFontSize(quint16 size) { mFontSize_ = size; }
    const QString& mFontName() const { return mFontName_; }
    void setMFontName(const QString& name) { mFontName_ = name; }
    int selectDeco() const { return mSelectDeco; }
    int selectLine() const { return mSelectLine; }
    int selectCancelLine() const { return mSelectCancelLine; }

    // Mirroring, also used by the commands.
    void selectionButtonDecoChar(int value);
    void selectionButtonUnderLine(int value);
    void selectionButtonCancelLine(int value);
    void selectionButtonReversal(int value);
    void selectionButtonFontStyle(int style);
    void setPositionRadioH(int value, bool updateView);
    void setPositionRadioV(int value, bool updateView);

    // The controls, for the main window's layout and for tests.
    QComboBox* fontComboBox() const { return mFontComboBox; }
    TukComboBox* fontSizeComboBox() const { return mFontSizeComboBox; }
    QComboBox* zoomComboBox() const { return mZoomComboBox; }
    QToolButton* buttonBold() const { return mButtonBold; }
    QToolButton* buttonItalic() const { return mButtonItalic; }
    QToolButton* buttonDecoChar() const { return mButtonDecoChar; }
    QToolButton* buttonDecoCharButton() const { return mButtonDecoCharButton; }
    QToolButton* buttonUnderLine() const { return mButtonUnderLine; }
    QToolButton* buttonUnderLineButton() const { return mButtonUnderLineButton; }
    QToolButton* buttonCancelLine() const { return mButtonCancelLine; }
    QToolButton* buttonCancelLineButton() const { return mButtonCancelLineButton; }
    QToolButton* buttonReversal() const { return mButtonReversal; }
    QToolButton* positionLeft() const { return mPositionLeft; }
    QToolButton* positionCenterH() const { return mPositionCenterH; }
    QToolButton* positionRight() const { return mPositionRight; }
    QToolButton* positionTop() const { return mPositionTop; }
    QToolButton* positionCenterV() const { return mPositionCenterV; }
    QToolButton* positionBottom() const { return mPositionBottom; }
    // The pull-down's item of that index (0 is the hidden empty item).
    QAction* decoCharItem(int index) const;
    QAction* underLineItem(int index) const;
    QAction* cancelLineItem(int index) const;

public slots:
    void requestFont();
    void requestFontSize();
    void requestBold();
    void requestItalic();
    void requestDecoChar(int index);
    void requestUnderLine(int index);
    void requestCancelLine(int index);
    void requestDecoCharButton();
    void requestUnderLineButton();
    void requestCancelLineButton();
    void requestReversal();
    void requestPositionLeft() { setPositionRadioH(101, true); }
    void requestPositionCenterH() { setPositionRadioH(102, true); }
    void requestPositionRight() { setPositionRadioH(103, true); }
    void requestPositionTop() { setPositionRadioV(201, true); }
    void requestPositionCenterV() { setPositionRadioV(202, true); }
    void requestPositionBottom() { setPositionRadioV(203, true); }
    void requestZoom();
    // Typing in the size box and leaving it.
    void fontSizeDidChange();
    void fontSizeDidEndEditing();

private:
    // One pull-down with its on/off button and the kind it remembers.
    struct LineGroup;

    void buildUi();
    void makeFontComboBox();
    void makeFontSizeComboBox();
    void makeZoomComboBox();
    void makeDecoCharMenu();
    void makeUnderLineMenu();
    void makeCancelLineMenu();
    void setIconImages();
    void setToolTips();
    void allEnabled();
    void allDisabled();
    void fontSearch(const QVariantMap* attributes);
    void selectionButton(const QByteArray& id, int kind);
    void selectionButtonTextEditting(const QVariantMap* attributes);
    void zoomNotification(const QVariantMap& userInfo);
    void postFont(const char* key, const QVariant& value);
    // Selects the row of a font's family in the font box; false when the list has no such family.
    bool selectFontOfFamily(const QString& postScriptName, const QString& family);
    // Qt reports one Return in an editable box several times (editing finished, the box's own Return, the listed
    // item it finds); a box acts once per event. Boxes: 0 font, 1 size, 2 zoom.
    bool firstActionInEvent(int box);
    // The shared steps of the three pull-downs and of their buttons.
    void showKind(int which, int value);
    void chooseKind(int which, int index);
    void pressKindButton(int which);

    QComboBox* mFontComboBox = nullptr;
    TukComboBox* mFontSizeComboBox = nullptr;
    QToolButton* mButtonBold = nullptr;
    QToolButton* mButtonItalic = nullptr;
    QToolButton* mButtonDecoChar = nullptr;
    QToolButton* mButtonDecoCharButton = nullptr;
    QToolButton* mButtonUnderLine = nullptr;
    QToolButton* mButtonUnderLineButton = nullptr;
    QToolButton* mButtonCancelLine = nullptr;
    QToolButton* mButtonCancelLineButton = nullptr;
    QToolButton* mButtonReversal = nullptr;
    QToolButton* mPositionLeft = nullptr;
    QToolButton* mPositionCenterH = nullptr;
    QToolButton* mPositionRight = nullptr;
    QToolButton* mPositionTop = nullptr;
    QToolButton* mPositionBottom = nullptr;
    QToolButton* mPositionCenterV = nullptr;
    QComboBox* mZoomComboBox = nullptr;
    QMenu* mDecoMenu = nullptr;
    QMenu* mUnderLineMenu = nullptr;
    QMenu* mCancelLineMenu = nullptr;

    TUKLabelViewController* labelViewController = nullptr;
    QStringList mFontArray;
    std::vector<TukFont> mNSFontArray;
    QStringList mSizeStrArray;
    QString mFontName_;
    quint16 mFontSize_ = 0;
    int mSelectDeco = 1;
    int mSelectLine = 1;
    int mSelectCancelLine = 1;
    // The item each pull-down has selected: the remembered kind while its button is on, else 0.
    int mSelectedIndex[3] = {0, 0, 0};
    bool mActed[3] = {false, false, false};
};
