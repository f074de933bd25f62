// TUKTextObjectView: the view of a text object: the property bridge, serial numbers, merge fields and their
// drop from the database pane, the once-per-object fit warning, the postal barcode band, and the swaps of
// labels stored at base resolution 96.
#pragma once

#include "app/canvas/TUKTextBaseView.h"
#include "core/text/TUKString.h"

#include <QImage>

#include <memory>
#include <optional>

class QMimeData;
class QSvgRenderer;
class TextLabelObject;
class TextProperty;
class TukTextViewController;
class QWidget;

class TUKTextObjectView : public TUKTextBaseView {
public:
    explicit TUKTextObjectView(TextLabelObject* object);
    ~TUKTextObjectView() override;

    // Context menu: the kind's own first item, then the common ones.
    void addObjectMenuItem() override;
    void disableObjectMenuItem(bool severalSelected, bool isDiffObject) override;
    // The menu item of a text: opens the in-place editor unless it is open.
    void menuActiveText();

    TextLabelObject* typedObject() const;
    TextProperty* typedProperty() const;

    // Property bridge.
    void defaultFontSettings();
    void setFontAttrsToView();
    void setFontAttrsToProperty();
    QString settingFullFontName() const override;
    int changePropertySetting(double scale) override;

    // Refresh: the postal barcode image and/or the text from the core; the barcode step's result.
    int updataImageWithScale(double scale) override;
    int updataBarcode(bool barcode, bool text, double scale);
    std::optional<TukAttributedString> updataText() const;
    std::optional<TukAttributedString> getTextWithNString() const override { return updataText(); }
    // Stores the text in the view and the core object (empty: the core text emptied), then refreshes.
    void setTextWithNString(const TukAttributedString& text) override;

    // Merge fields.
    bool isSupportDataBase() const override { return true; }
    std::int64_t maxDataBaseFieldID() const override { return 22; }
    std::int64_t countDataBaseFieldID() const override;
    bool isConnectDataBase() const override;
    // As every view that takes fields; with the editor open the placeholder goes into the editor's text.
    bool addDBField(std::int64_t fieldID, std::int64_t record) override;
    // A drag over the view: accepted only onto the one selected view and only for plain text.
    bool draggingEntered(const QMimeData* data) const override;
    // A drop: false when the view is not selected; a one-character text posts the field-insert notification.
    bool performDragOperation(const QMimeData* data) override;

    // Serial numbers.
    bool isEnableSerial() const override;
    void backupSerialNumber(TukSerialSnapshots& snapshots) override;
    void restoreSerialNumber(const TukSerialSnapshots& snapshots, bool) override;
    // Numbering is on and the text holds the text the number replaces.
    bool printsSerialNumber() const;
    void countUpSerialNumber(bool) override { countUpSerialNumberAtCount(1, false); }
    void countUpSerialNumberAtCount(std::int64_t count, bool) override;

    // The fit warning: at most one message and one beep per object, never while printing or editing.
    void checkFitAndShowAleart(double scale);
    bool isDidFitAlertMessage() const { return mIsDidFitAlertMessage; }
    void setIsDidFitAlertMessage(bool on) { mIsDidFitAlertMessage = on; }
    bool isDidFitAlertSound() const { return mIsDidFitAlertSound; }
    void setIsDidFitAlertSound(bool on) { mIsDidFitAlertSound = on; }

    // Postal barcode.
    bool isBarcodeConnectDataBase() const override;
    // 0 when an image was made or no postal barcode is in use; 2000 when none could be made.
    int updateBarcodeImageWithScale(double scale);
    const QImage& imageData() const { return mImageData; }
    bool hasImageRep() const { return mImageRep != nullptr; }
    // The band's height at scale 1: the image's, else 28.
    double bandHeight(double scale) const;
    // The text's part of the object at scale 1 (view coordinates), the band left out.
    QRectF textRect() const;

    void paint(QPainter& painter, TukDrawTarget target) override;
    bool clipsOwnDrawing() const override;
    void drawBarcodeWithScale(QPainter& painter, double scale) const;

    // In-place editing: the editor over the text area in host (the canvas widget); hideText writes the edit
    // back as one undoable change.
    void showText(QWidget* host);
    // Opens the editor in the canvas widget of the running window.
    void showText() override;
    void hideText() override;
    // The editing frame: the text area turned upright, the postal band left out, grown by the editor's margin.
    QRectF editingFrame() const;
    void setFrame(const QRectF& rect) override;

    // While the editor is open the font commands go to it (its selection or caret), else to the whole text.
    void applyFontName(const QString& name) override;
    void applyFontSize(double size) override;
    void applyFontBold(bool on) override;
    void applyFontItalic(bool on) override;
    void applyFontDecoCharShadow(bool on) override;
    void applyFontDecoCharHollow(bool on) override;
    void applyFontDecoCharFrame(bool on) override;
    void applyFontUnderLine(bool on) override;
    void applyFontDobleUnderLine(bool on) override;
    void applyFontCancelLine(bool on) override;
    void applyFontDobleCancelLine(bool on) override;
    void applyFontReversal(bool on) override;
    void applyFontPlacementH(int placement) override;
    void applyFontPlacementV(int placement) override;
    bool isActivedText() const override;
    TukTextViewController* textViewController() const { return mTextViewController.get(); }
    // The undoable write-back of edited text (none: the text emptied).
    void doSetEditTextSettingToView(const std::optional<TukAttributedString>& text);

    // Selection registers the view for drops; deselection closes the editor.
    void setViewSelected(bool selected) override;
    bool acceptsDrops() const { return mAcceptsDrops; }

    // Labels stored at base resolution 96: stored field codes become placeholders, font names installed ones.
    static void swapFieldIDCode(TextLabelObject* object);
    static void swapFontName(TextLabelObject* object);

    // Undoable property setters: each records the old value, then writes the new one.
    // Replaces the object's attributed text by a copy; null leaves it unchanged (the inverse is recorded all the same).
    void setUndoAttributeText(const TUKString* text);
    void setUndoPostalCodeFieldID(const QString& value);
    void setUndoBarcodeCountry(int value);
    void setUndoPostalBarcodePosition(int value);
    void setUndoMailerID(unsigned int value);
    void setUndoSerialNumber(unsigned int value);
    void setUndoBarcodeIdentifier(int value);
    void setUndoServiceType(int value);
    void setUndoSerialization(unsigned char value);
    void setUndoReplaceString(const QString& value);
    void setUndoStartNumber(unsigned int value);
    void setUndoIncrement(unsigned int value);
    void setUndoCheckStartNumber(unsigned char value);
    void setUndoDumpZero(unsigned char value);
    void setUndoDigit(unsigned short value);
    void setUndoTextOverflow(int value);
    void setUndoFontName(const QString& value);
    void setUndoFontStyle(int value);
    void setUndoFontSize(unsigned short value);
    void setUndoFullFontName(const QString& value);
    void setUndoCharDeco(int value);
    void setUndoUnderline(int value);
    void setUndoCancelLine(int value);
    void setUndoPlacementH(int value);
    void setUndoPlacementV(int value);
    void setUndoReversed(unsigned char value);

protected:
    void didApplyFontDataTukString(const TUKString& text) override;
    TukAttributedString shouldDrawConvetString(const TukAttributedString& text) const override;

private:
    // Whether a postal barcode band is shown above or below the text.
    bool postalBandShown() const;
    void drawErrorStringWithRect(QPainter& painter, const QRectF& band, const QString& message, int rotate) const;
    // The image's height in the painter's units (points at the scale it was made for).
    double imageHeight() const;
    // The object's text format as the editor left it, each field one undoable setter of the closing step.
    void recordEditedFormat();
    // Re-reads the property into the view's fields, and does so again on undo and redo.
    void refreshFontAttrsUndoable();

    bool mIsPostscript = false;
    QImage mImageData;                         // the screen bitmap of the postal barcode
    std::shared_ptr<QSvgRenderer> mImageRep;   // the print vector form
    double mImageRepHeight = 0;
    bool mIsDidFitAlertMessage = false;
    bool mIsDidFitAlertSound = false;
    bool mAcceptsDrops = false;
    std::unique_ptr<TukTextViewController> mTextViewController;
    std::unique_ptr<TextProperty> mEditStartProperty; // the property as the editor found it
    std::optional<TUKString> mPrintedFrom;            // the stored text the print copy's text data was made from
};
