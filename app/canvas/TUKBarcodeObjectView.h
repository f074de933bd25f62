// TUKBarcodeObjectView: the view of a barcode object. It keeps the barcode the core makes for the current record
// and zoom (vector form, or bitmap where the screen shows no readable text), draws it turned with the object,
// shows an error text where no barcode can be made, takes dropped merge fields, counts its serial number and
// applies the font commands to its readable text.
#pragma once

#include "app/canvas/TUKObjectView.h"
#include "app/canvas/TUKObjectViewFontProtocol.h"
#include "app/canvas/TukBarcodeShapes.h"
#include "app/canvas/TukOutputMode.h"
#include "app/canvas/text/TukAttributedString.h"

#include <QByteArray>
#include <QImage>
#include <QSizeF>

#include <optional>
#include <string>

class BarcodeLabelObject;
class BarcodeProperty;
class DatabaseTable;
class QMimeData;

class TUKBarcodeObjectView : public TUKObjectView, public TUKObjectViewFontProtocol {
public:
    explicit TUKBarcodeObjectView(BarcodeLabelObject* object);
    ~TUKBarcodeObjectView() override;

    // Context menu: the kind's own first item, then the common ones.
    void addObjectMenuItem() override;
    void disableObjectMenuItem(bool severalSelected, bool isDiffObject) override;
    // Runs the barcode dialog on this object.
    void menuChangeDialog() override;

    BarcodeLabelObject* typedObject() const;
    BarcodeProperty* typedProperty() const;

    // Database fields: at most three merge fields in a barcode.
    bool isSupportDataBase() const override { return true; }
    bool isConnectDataBase() const override { return countDataBaseFieldID() > 0; }
    std::int64_t maxDataBaseFieldID() const override { return 3; }
    std::int64_t countDataBaseFieldID() const override;
    // The data text without attributes; nothing when the object has none.
    std::optional<TukAttributedString> getTextWithNString() const override;
    // Stores the characters as the data text and remakes the barcode at scale 1.
    void setTextWithNString(const TukAttributedString& text) override;

    // Field drop: a selected view takes a dragged one-character string (a merge-field character).
    void setViewSelected(bool selected) override;
    bool acceptsDrops() const { return mAcceptsDrops; }
    Qt::DropAction draggingEntered(const QMimeData* data, Qt::DropActions allowed) const;
    // The canvas's form: its drags come from the database pane's headers, which offer a copy.
    bool draggingEntered(const QMimeData* data) const override;
    bool performDragOperation(const QMimeData* data) override;

    // Refresh: both remake the barcode at the scale; 0, or 2000 when the core cannot make it.
    int changePropertySetting(double scale) override;
    int updataImageWithScale(double scale) override;
    // The same for an output: print targets make the vector form, paper thins the bars by one printer dot.
    int updateBarcodeImageWithScale(double scale, TukDrawTarget target);

    // Draws the barcode (remade first when it was made for another output or zoom), or the error text on screen.
    void paint(QPainter& painter, TukDrawTarget target) override;
    bool clipsOwnDrawing() const override { return true; }
    void drawBarcodeImageWithRect(QPainter& painter, const QSizeF& size, int rotate) const;
    void drawErrorStringWithRect(QPainter& painter, const QSizeF& size, const QString& message, int rotate) const;

    // Symbologies that can show readable text: all but MaxiCode, PDF417, DataMatrix, QR Code and the stacked
    // DataBar forms.
    static bool barTypeSupportShowText(int barcodeType);

    // What the last refresh made: a vector form, a bitmap, or nothing (size in the view's units).
    bool hasBarcodeImage() const { return mShapes.has_value() || !mBitmap.isNull(); }
    bool isPostscript() const { return mIsPostscript; }
    const QImage& bitmap() const { return mBitmap; }
    QSizeF barcodeImageSize() const { return mImageSize; }

    // Serial numbers.
    bool isEnableSerial() const override;
    void backupSerialNumber(TukSerialSnapshots& snapshot) override;
    void restoreSerialNumber(const TukSerialSnapshots& snapshot, bool isUpdate) override;
    // Numbering is on and the data holds the text the number replaces.
    bool printsSerialNumber() const;
    void countUpSerialNumber(bool isUpdate) override;
    void countUpSerialNumberAtCount(std::int64_t count, bool isUpdate) override;

    // Fonts of the readable text.
    void defaultFontSettings();
    void setFullFontName();
    void applyFontName(const QString& familyName) override;
    void applyFontSize(double size) override;
    void applyFontBold(bool on) override;
    void applyFontItalic(bool on) override;
    void applyFontDecoCharShadow(bool) override {}
    void applyFontDecoCharHollow(bool) override {}
    void applyFontDecoCharFrame(bool) override {}
    void applyFontUnderLine(bool) override {}
    void applyFontDobleUnderLine(bool) override {}
    void applyFontCancelLine(bool) override {}
    void applyFontDobleCancelLine(bool) override {}
    void applyFontReversal(bool) override {}
    void applyFontPlacementH(int placement) override;
    void applyFontPlacementV(int) override {}

    // For labels stored at base resolution 96: font names become installed ones, old field codes merge-field
    // characters.
    static void swapFontName(LabelObject* object);
    static void swapFieldIDCode(LabelObject* object);

    // Undoable property setters: each records the old value, then writes the new one.
    void setUndoBarcodeType(int value);
    void setUndoBarHeight(unsigned short value);
    void setUndoText(const QString& value);
    void setUndoBarWidthRatio(int value);
    void setUndoAddFieldName(const QString& value);
    void setUndoReadableText(unsigned char value);
    void setUndoBarcodeMode(short value);
    void setUndoBarcodeSecurity(short value);
    void setUndoSerialization(unsigned char value);
    void setUndoReplaceString(const QString& value);
    void setUndoStartNumber(unsigned int value);
    void setUndoIncrement(unsigned int value);
    void setUndoCheckStartNumber(unsigned char value);
    void setUndoDumpZero(unsigned char value);
    void setUndoDigit(unsigned short value);
    void setUndoFontName(const QString& value);
    void setUndoFontStyle(int value);
    void setUndoFontSize(unsigned short value);
    void setUndoFullFontName(const QString& value);
    void setUndoPlacementH(int value);
    void setUndoPlacementV(int value);

private:
    void releaseImages();
    void rebuildFieldLocations();
    DatabaseTable* recordTable(const TukOutputMode& mode) const;
    // dataText: the record's data text as makingKey made it (none: the object has none).
    int makeBarcode(const std::optional<std::wstring>& dataText, double coreScale, float reduction, bool vector,
        bool maxiCode, double scale);
    // The kit's output (shapes or PNG) in mOutput; nothing when the kit cannot make the barcode.
    std::optional<QByteArray> writeBarcode(const std::optional<std::wstring>& dataText, double coreScale,
        float reduction, bool vector);
    // Also hands back the data text it read, which the barcode is then made from.
    QByteArray makingKey(DatabaseTable* table, std::int64_t record, double scale, double coreScale,
        float reduction, std::optional<std::wstring>& dataText) const;

    bool mIsPostscript = false;
    // The vector form as the kit's plain shapes: pages of many labels repeat it cheaply.
    std::optional<TukBarcodeShapes> mShapes;
    QImage mBitmap;
    QSizeF mImageSize;
    bool mAcceptsDrops = false;
    // What the cached barcode was made for; the next paint for anything else remakes it.
    TukOutputMode mMode;
    double mMadeAtScale = -1;
    // Everything the last barcode was made from, and what the making gave; the same inputs keep it.
    QByteArray mMadeFrom;
    int mMadeResult = 0;
    // What the kit wrote last; kept so that the next making writes into it without a fresh allocation.
    QByteArray mOutput;
};
