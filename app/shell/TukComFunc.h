// Class-wide helpers of the interface: window placement, boolean user defaults, strings to and from the core,
// default paths, database field identifiers and their display names, versions, the main window's undo history.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVariant>

#include <cstddef>
#include <memory>

class QLabel;
class QObject;
class QSvgRenderer;
class QWidget;

// Clipboard formats: plain text, and the canvas's own serialized objects.
inline constexpr const char* kTukPboardTypeString = "text/plain";
inline constexpr const char* kTukPboardTypeObjectData = "TUKObjectData";

class TukComFunc {
public:
    // Keeps a window inside the visible area of its screen and centres it there.
    static void windowCentering(QWidget* window);
    // The placement rule on frames in screen coordinates (y downward).
    static QRect windowCenteringRect(QRect frame, const QRect& visible, bool resizable, const QSize& minimum);

    // Stored as the strings "YES" and "NO" in the user defaults (QSettings, INI in the XDG config folder).
    static bool getUserDefaultBOOL(const QString& key, bool defaultValue);
    static void setUserDefaultBOOL(bool value, const QString& key);
    // Any other value of the user defaults; invalid when missing.
    static QVariant getUserDefaultValue(const QString& key);
    static void setUserDefaultValue(const QVariant& value, const QString& key);

    static QString getDefaultGeneralDBPath();
    static QString getDefaultAddressDBPath();
    static QString getLabelDirectoryPath();

    // Interface string from a NUL-terminated UTF-8 core string; a null string for no pointer.
    static QString getNSStringFromLPTSTR(const char* text);
    // UTF-8 bytes for the core; keep the QByteArray alive while the core reads its data().
    static QByteArray getLPTSTRFromNSString(const QString& text);

    // Merge-field characters: fields 1-13 are 61600-61612, 14-22 are 61614-61622; 0 otherwise.
    static int getFieldIDByIndex(int index);
    static int getIndexByFieldID(int fieldID);
    static QString getFieldStringKeyDefaultGeneral(const QString& name);
    static QString getFieldStringKeyDefaultAddress(const QString& name);
    static QString getLocalizedFieldString(const QString& name, const QString& databaseName, int index);

    // "10.6.8" gives 10, 6, 8; "1.2" gives 1, 0, 2.
    static void getVersionFromString(const QString& text, int* majorVer, int* middleVer, int* minorVer);
    static double getScreenScale();

    static bool canUndo();
    static bool canRedo();
    static void allRemoveUndo();

    // The clipboard: whether it holds anything (the change count above 0), and whether it offers a format.
    static bool pasteboardHasContent();
    static bool pasteboardHas(const char* type);

    // Sends an action with no target: to the focus widget and its parents, then the main window controller;
    // the first that has a slot of that name (taking no argument or the sender) runs it. False when none has.
    static bool sendAction(const char* action, QObject* sender);
    // Runs the slot `action` of one target as above; false when it has none that fits.
    static bool performAction(QObject* target, const char* action, QObject* sender);

    // Image helpers (sizes in pixels, which are points here). Results are null images when there is nothing
    // to make. Smooth interpolation unless `interpolation` is Qt::FastTransformation.

    // A W by H image, white, with the source drawn in it: stretched, or with `fit` at the largest size that
    // keeps its proportions, centred or at the top left.
    static QImage resizeImage(const QImage& image, double resizeWidth, double resizeHeight, bool fit, bool antialias,
        Qt::TransformationMode interpolation, bool centering);
    // An 8-bit grey W by H image with the source stretched over all of it. Always upright: `flip` says the
    // caller wants rows top-down, which a QImage always has.
    static QImage resizeImageFit(const QImage& image, double resizeWidth, double resizeHeight, bool flip,
        bool antialias, Qt::TransformationMode interpolation);
    // An 8-bit grey image of the largest size inside W by H that keeps the source's proportions.
    static QImage resizeImageBestFit(const QImage& image, double resizeWidth, double resizeHeight, bool antialias,
        Qt::TransformationMode interpolation);
    // The fitted size of a w by h source inside W by H.
    static QSizeF fitSize(QSizeF source, QSizeF box);
    // Turned counter-clockwise by 0, 90, 180 or 270 degrees; a null image for any other angle.
    static QImage rotateImage(const QImage& image, int angle);
    // Twice the height: the source in the lower half, the source turned by 180 degrees in the upper half.
    static QImage foldImage(const QImage& image);
    // Every pixel becomes the largest of its colour components; alpha is kept.
    static QImage convertRGBtoGray(const QImage& image);
    // A copy in which magenta (255, 0, 255) is transparent.
    static QImage getMaskingImagePink(const QImage& image);
    // The masked image at its pixel size in the lower left of an image of the view's size, shown unscaled.
    static void drawMaskingImage(const QImage& image, QLabel* view);
    // The same with the splash picture's grey (190, 190, 192) transparent.
    static void drawMaskingSplashImage(const QImage& image, QLabel* view);
    // The barcode kit's vector form (SVG text) as a drawable vector picture; null for no data or bad data.
    static std::unique_ptr<QSvgRenderer> allocImageRepBySVGData(const char* bytes, long length);
};

// Number of 16-bit units before the first zero unit; 0 for no pointer.
std::size_t unistrlen(const unsigned short* text);
