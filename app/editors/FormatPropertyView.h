// The format page of text, barcode and date-time objects: font family, style and size, decoration, underline,
// cancel line, both placements, reversal and the text overflow, with a live sample. Barcodes and date-times
// show only the font, style, size and horizontal placement.
#pragma once

#include "app/base/TukFont.h"
#include "app/editors/PropertyPage.h"

#include <QStringList>

#include <vector>

class DrawTextView;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class fontSizeTextField;

class FormatPropertyView : public PropertyPage {
    Q_OBJECT

public:
    static constexpr int kMixed = 0xFFFF;

    explicit FormatPropertyView(QWidget* parent = nullptr);

    void setControlString() override;
    void initControls() override;
    void setControlValues(const QList<QByteArray>& uuids) override;
    void setControlValue() override;
    void setFactoryValue(int kind) override;
    void setDefaultValue(int kind) override;
    void setDefaultProperty(int kind) override;

    // Which groups show; the owner sets them before initControls.
    void setMShowFitAndFoldChk(bool show) { mShowFitAndFoldChk = show; }
    void setMShowDeco(bool show) { mShowDeco = show; }
    void setMShowUnderLine(bool show) { mShowUnderLine = show; }
    void setMShowCancelLine(bool show) { mShowCancelLine = show; }
    void setMShowHPlace(bool show) { mShowHPlace = show; }
    void setMShowVPlace(bool show) { mShowVPlace = show; }
    void setMShowReversalChk(bool show) { mShowReversalChk = show; }
    // Barcodes and date-times: font, style, size and horizontal placement only.
    void showFontAndPlacementOnly();

    // The values OK reads; each holds its sentinel (kMixed, 0 for the size, a null name, -1 for the reversal)
    // while it is shown mixed, which means: leave it as it is.
    int mTextOver() const { return mTextOver_; }
    const QString& mFontName() const { return mFontName_; }
    const QString& mFontFamilyName() const { return mFontFamilyName_; }
    int mFontStyle() const { return mFontStyle_; }
    int mFontSize() const { return mFontSize_; }
    int mCharDeco() const { return mCharDeco_; }
    int mUnderLine() const { return mUnderLine_; }
    int mCancelLine() const { return mCancelLine_; }
    int mFontPlaceH() const { return mFontPlaceH_; }
    int mFontPlaceV() const { return mFontPlaceV_; }
    int mReversal() const { return mReversal_; }
    void setMTextOver(int v) { mTextOver_ = v; }
    void setMFontName(const QString& v) { mFontName_ = v; }
    void setMFontFamilyName(const QString& v) { mFontFamilyName_ = v; }
    void setMFontStyle(int v) { mFontStyle_ = v; }
    void setMFontSize(int v) { mFontSize_ = v; }
    void setMCharDeco(int v) { mCharDeco_ = v; }
    void setMUnderLine(int v) { mUnderLine_ = v; }
    void setMCancelLine(int v) { mCancelLine_ = v; }
    void setMFontPlaceH(int v) { mFontPlaceH_ = v; }
    void setMFontPlaceV(int v) { mFontPlaceV_ = v; }
    void setMReversal(int v) { mReversal_ = v; }
    // Whether the font name is that of an installed face; a stored name that is not is kept as it is.
    bool isFontInstalled() const;

    // The host's OK for a barcode or date-time view: the font and placements that are not shown mixed, through
    // the view's undoable setters, then the face's PostScript name made again from the object's family, style
    // and size.
    template <class View> void applyFontTo(View& view) const;
    // The PostScript name of the family's face with the style's traits, else of its plain face; null when the
    // family is not installed.
    static QString styledFullFontName(const QString& family, double size, int style);

    // The listed families (display names) and the style codes offered for the chosen family.
    const QStringList& mFontArray() const { return mFontArray_; }
    const QList<int>& mStyleArray() const { return mStyleArray_; }
    // The style codes a face's family can show: regular always, then italic, bold and bold italic where the
    // family has them.
    static QList<int> stylesOfFont(const TukFont& font);

    DrawTextView* sampleView() const { return mSampleView; }

    // One family per row (its regular face), in the order of the installed families, the merge-field font left
    // out. The format toolbar offers the same list.
    static std::vector<TukFont> offeredFonts();
    // One object's values in the page's terms (text from its attributed text when it has one); the format
    // toolbar mirrors the same values. False for a kind the page does not serve.
    struct Values {
        int kind = 0;
        int textOver = 0;
        QString fontName;
        QString family;
        int style = 0;
        int size = 0;
        int deco = 0;
        int underLine = 0;
        int cancelLine = 0;
        int placeH = 101;
        int placeV = 201;
        int reversal = 0;
    };
    static bool valuesOf(const QByteArray& id, Values& out);

public slots:
    void requestTextOverRadio(int tag);
    void requestReversalChk();
    void requestDecoPopup(int index);
    void requestUnderLinePopup(int index);
    void requestCancelLinePopup(int index);
    void requestPlaceHPopup(int index);
    void requestPlaceVPopup(int index);
    void requestFontSize();
    void requestFontRow(int row);
    void requestStyleRow(int row);
    void requestSizeRow(int row);

private:
    void buildUi();
    void makeStyleList(const TukFont* font);
    void showHideControls();
    void clearFontList();
    void clearStyleList();
    void clearSizeList();
    void showSample();
    int selectedFontRow() const;
    void fillFirst(const Values& v);
    void compareLater(const Values& v);
    void loadRecord(int kind, bool factory);

    // Controls.
    QGroupBox* textOverGroup = nullptr;
    QButtonGroup* textOverRadioButton = nullptr;
    QWidget* fontBaseView = nullptr;
    QLabel* fontTitle = nullptr;
    QLineEdit* fontEText = nullptr;
    QListWidget* fontList = nullptr;
    QLabel* styleTitle = nullptr;
    QLineEdit* styleEText = nullptr;
    QListWidget* styleList = nullptr;
    QLabel* sizeTitle = nullptr;
    fontSizeTextField* sizeEText = nullptr;
    QListWidget* sizeList = nullptr;
    QFormLayout* popupForm = nullptr;
    QLabel* decoTitle = nullptr;
    QComboBox* decoPopup = nullptr;
    QLabel* underLineTitle = nullptr;
    QComboBox* underLinePopup = nullptr;
    QLabel* cancelLineTitle = nullptr;
    QComboBox* cancelLinePopup = nullptr;
    QLabel* placeHTitle = nullptr;
    QComboBox* placeHPopup = nullptr;
    QLabel* placeVTitle = nullptr;
    QComboBox* placeVPopup = nullptr;
    QCheckBox* reversalChk = nullptr;
    QGroupBox* sampleGroup = nullptr;
    DrawTextView* mSampleView = nullptr;

    bool mShowFitAndFoldChk = true;
    bool mShowDeco = true;
    bool mShowUnderLine = true;
    bool mShowCancelLine = true;
    bool mShowHPlace = true;
    bool mShowVPlace = true;
    bool mShowReversalChk = true;

    QStringList mFontArray_;
    std::vector<TukFont> mNSFontArray;
    QList<int> mStyleArray_;
    QStringList mStyleStrArray;
    QStringList mSizeStrArray;

    int mTextOver_ = 0;
    QString mFontName_;
    QString mFontFamilyName_;
    int mFontStyle_ = 0;
    int mFontSize_ = 12;
    int mCharDeco_ = 0;
    int mUnderLine_ = 0;
    int mCancelLine_ = 0;
    int mFontPlaceH_ = 101;
    int mFontPlaceV_ = 201;
    int mReversal_ = 0;

    // Set while the page shows values, so that selecting a row is not taken as the user's choice.
    bool mFilling = false;
};

template <class View> void FormatPropertyView::applyFontTo(View& view) const
{
    if (!mFontName_.isNull())
        view.setUndoFontName(mFontFamilyName_);
    if (mFontStyle_ != kMixed)
        view.setUndoFontStyle(mFontStyle_);
    if (mFontSize_ != 0)
        view.setUndoFontSize(static_cast<unsigned short>(mFontSize_));
    // Each object's face follows from its own family, style and size, whichever of them the page left mixed.
    if (const auto* property = view.typedProperty()) {
        const QString full = styledFullFontName(QString::fromUtf8(property->getFontName()), property->getFontSize(),
            property->getFontStyle());
        if (!full.isNull())
            view.setUndoFullFontName(full);
    }
    if (mFontPlaceH_ != kMixed)
        view.setUndoPlacementH(mFontPlaceH_);
    if (mFontPlaceV_ != kMixed)
        view.setUndoPlacementV(mFontPlaceV_);
}
