// Class-wide helpers of the interface: window placement, boolean user defaults, strings to and from the core,
// default paths, database field identifiers and their display names, versions, the main window's undo history.
#pragma once

#include "app/base/TukFont.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QVariant>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

class QLabel;
class QObject;
class QSvgRenderer;
class QTimeZone;
class QWidget;
class TukBundle;

// The record that getNowDate fills.
struct TukDateRecord {
    std::int32_t year = 0;
    std::int32_t month = 0; // 1-12
    std::int32_t day = 0;   // 1-31
    std::int32_t hour = 0;  // 0-23
    std::int32_t minute = 0;
};

// Text encodings that detectTextEncoding answers, numbered as the stored values of the design.
enum TukTextEncoding : std::uint32_t {
    TukEncodingNone = 0,
    TukEncodingEUCJP = 3,
    TukEncodingUTF8 = 4,
    TukEncodingLatin1 = 5,
    TukEncodingASCII = 7,
    TukEncodingShiftJIS = 8,
    TukEncodingUTF16 = 10,
    TukEncodingCP1251 = 11,
    TukEncodingCP1252 = 12,
    TukEncodingCP1253 = 13,
    TukEncodingCP1254 = 14,
    TukEncodingCP1250 = 15,
    TukEncodingISO2022JP = 21,
    TukEncodingMacRoman = 30,
    TukEncodingCP936 = 0x80000421,
};

// Clipboard formats: plain text, and the canvas's own serialized objects.
inline constexpr const char* kTukPboardTypeString = "text/plain";
inline constexpr const char* kTukPboardTypeObjectData = "application/x-varnetta-objects"; // copied canvas objects

class TukComFunc {
public:
    // Keeps a window inside the visible area of its screen and centres it there.
    static void windowCentering(QWidget* window);
    // The placement rule on frames in screen coordinates (y downward).
    static QRect windowCenteringRect(QRect frame, const QRect& visible, bool resizable, const QSize& minimum);

    // Stored as the strings "YES" and "NO" in the user defaults (an INI file in the XDG config folder).
    static bool getUserDefaultBOOL(const QString& key, bool defaultValue);
    static void setUserDefaultBOOL(bool value, const QString& key);
    // Any other value of the user defaults; invalid when missing.
    static QVariant getUserDefaultValue(const QString& key);
    static void setUserDefaultValue(const QVariant& value, const QString& key);
    // The user defaults' file when it is there but did not read (not a regular file, a file this user may not read,
    // a read the system refused), with why in error (an errno value or FileReason::kNotRegularFile): this run keeps
    // its defaults in memory and leaves the file as it is. Empty when the file read or is not there.
    static QString userDefaultsUnreadFile(int& error);
    // The user defaults' file, named by the home and XDG folders of the core; empty without a home.
    static QString userDefaultsFile();
    // The user defaults' file when it was far larger than any the program writes, so it was not read; empty when
    // it was read. It was moved to userDefaultsMovedTo() and the defaults start afresh; when that is empty it could
    // not be moved and this run keeps its defaults in the private work folder.
    static QString userDefaultsTooLargeFile();
    static QString userDefaultsMovedTo();

    // Bytes free for the user on the file system holding path; nothing when it cannot be read.
    static std::optional<std::uint64_t> freeSpaceBytes(const QString& path);
    // The user's pictures folder (XDG); a null string when there is no home folder.
    static QString getUserPictureDirectoryPath();
    static QString getAppSettingDirectoryPath();
    // Where a file panel starts: the desktop (when fromDesktop), else the documents folder, else the home
    // folder, the first that exists; never the working folder.
    static QString getPanelStartFolder(bool fromDesktop);
    static QString getDefaultGeneralDBPath();
    static QString getDefaultAddressDBPath();
    static QString getLabelDirectoryPath();

    // Interface string from a NUL-terminated UTF-8 core string; a null string for no pointer.
    static QString getNSStringFromLPTSTR(const char* text);
    // UTF-8 bytes for the core; keep the QByteArray alive while the core reads its data().
    static QByteArray getLPTSTRFromNSString(const QString& text);

    // Every "." becomes the localised decimal separator ("STR_PRIOD").
    static QString changePriodForString(const QString& text, const TukBundle* bundle = nullptr);
    // A side-pane position: "%.1f" (millimetres) and "%.2f" (inches) truncate toward zero to their decimals first.
    static QString getPositionValueString(double value, const QString& formatKey,
        const TukBundle* bundle = nullptr);
    // The encoding of file data: ISO-2022-JP when it holds escapes and decodes so, then UTF-8 (with or without
    // a byte-order mark), the code page of the language, Shift-JIS, EUC-JP, Windows-1252, Mac Roman, ...;
    // TukEncodingNone when nothing decodes the whole data.
    static TukTextEncoding detectTextEncoding(const QByteArray& data);
    static TukTextEncoding detectTextEncoding(const QByteArray& data, std::uint32_t language);

    // A copy of `text` with every literal occurrence of target replaced by with, last to first so the earlier
    // ranges stay valid; nothing when any of the three is empty. Attributed needs string() and
    // replaceCharactersInRange(start, length, text), which gives the replacement its attributes.
    template <typename Attributed>
    static std::optional<Attributed> replaceAttrString(const Attributed& text, const QString& target,
        const QString& with);
    // Start positions of the non-overlapping literal occurrences of target, searched from the start.
    static QList<qsizetype> occurrences(const QString& text, const QString& target);

    // The current date and time in the local time zone.
    static void getNowDate(TukDateRecord* date);
    // The moment of those calendar fields in the given zone, the local one when there is none.
    static QDateTime dateWithYear(int year, int month, int day, int hour, int minute, int second,
        const QTimeZone* timeZone);
    // A date-time object's text, from its numbers: kind 1 date, 2 "HH:mm", 3 date and time; date form 2
    // "MM/dd/yyyy", 3 "dd/MM/yyyy", any other "yyyy/MM/dd"; any other kind an empty string.
    static QString getDateTimeString(int kind, int dateFormType, int year, int month, int day, int hour, int minute);

    // Fonts are the font manager's installed faces, named by their PostScript names.
    // Localised name of style 0 regular, 1 italic, 2 bold, 3 bold italic; null for any other index.
    static QString getFontStyle(const TukBundle* bundle, int index);
    // The font of a family or PostScript name with the bold and italic traits added; without traits asked the
    // font as named. Nothing when no installed font has that name.
    static std::optional<TukFont> fontWithFontName(const QString& name, double size, bool isBold, bool isItalic);
    static std::optional<TukFont> fontWithFont(const TukFont& font, bool isBold, bool isItalic);
    // The family's face of a PostScript name with exactly the traits asked.
    static std::optional<TukFont> fontWithFontFullName(const QString& fullName, double size, bool isBold,
        bool isItalic);
    static bool isBoldFont(const TukFont& font);
    static bool isItalicFont(const TukFont& font);
    static bool isBoldFontName(const QString& name);
    static bool isItalicFontName(const QString& name);
    // The name is the PostScript name of an installed face (exact comparison).
    static bool isValidateFontName(const QString& name);
    // Whether the font, or a face of its family, shows style 1 italic, 2 bold, 3 bold italic; true for no font
    // and for any other style.
    static bool supportStyleFromCT(const TukFont* font, int checkStyle);

    // Merge-field characters: fields 1-13 are 61600-61612, 14-22 are 61614-61622; 0 otherwise.
    static int getFieldIDByIndex(int index);
    static int getIndexByFieldID(int fieldID);
    static QString getFieldStringKeyDefaultGeneral(const QString& name);
    static QString getFieldStringKeyDefaultAddress(const QString& name);
    static QString getLocalizedFieldString(const QString& name, const QString& databaseName, int index);

    // A text's integer value: leading blanks, a sign and digits; 0 when there are none; saturates.
    static int intValueOfString(const QString& text);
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
    // The slot that performAction runs for a sender of type senderType (null: no sender), by index in meta;
    // -1 when there is none. The tables that name commands are checked against it.
    static int actionSlotIndex(const QMetaObject* meta, const char* action, const QMetaObject* senderType);

    // Geometry (y downward): the point p with one coordinate moved so rect lies on that edge or centre of frame.
    static QPointF rectAlignmentLeft(const QRectF& rect, const QRectF& frame, QPointF point);
    static QPointF rectAlignmentRight(const QRectF& rect, const QRectF& frame, QPointF point);
    static QPointF rectAlignmentTop(const QRectF& rect, const QRectF& frame, QPointF point);
    static QPointF rectAlignmentBottom(const QRectF& rect, const QRectF& frame, QPointF point);
    static QPointF rectAlignmentWidthCenter(const QRectF& rect, const QRectF& frame, QPointF point);
    static QPointF rectAlignmentHeightCenter(const QRectF& rect, const QRectF& frame, QPointF point);
    // The rectangle spanned by two corners in any order; its size in single precision.
    static QRectF makeRectPointToPoint(QPointF a, QPointF b);
    // Distance from p to the segment a-b.
    static double dist_line_pointA(QPointF a, QPointF b, QPointF p);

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

template <typename Attributed>
std::optional<Attributed> TukComFunc::replaceAttrString(const Attributed& text, const QString& target,
    const QString& with)
{
    const QString plain = text.string();
    if (plain.isEmpty() || target.isEmpty() || with.isEmpty())
        return std::nullopt;
    Attributed copy = text;
    const QList<qsizetype> found = occurrences(plain, target);
    for (auto it = found.crbegin(); it != found.crend(); ++it)
        copy.replaceCharactersInRange(*it, target.size(), with);
    return copy;
}

// Number of 16-bit units before the first zero unit; 0 for no pointer.
std::size_t unistrlen(const unsigned short* text);
