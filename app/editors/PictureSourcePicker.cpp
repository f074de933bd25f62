// An embedded picture's file is decoded here, so a file that is not a picture is refused before anything is
// kept; a reference is only a path and is read when the picture is drawn.
#include "app/editors/PictureSourcePicker.h"

#include "app/base/FileFailureText.h"
#include "app/base/TukBundle.h"
#include "app/base/TukComFunc.h"
#include "app/base/TukFilePanel.h"
#include "app/base/TukFileRead.h"
#include "app/base/TukUIAlert.h"
#include "app/editors/CameraCaptureDLG.h"
#include "app/editors/ClipArtDLG.h"
#include "core/label/PropertyTypes.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QDir>
#include <QGroupBox>
#include <QImageReader>
#include <QMimeData>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Returns a null string when the panel gives any result other than 1 or no path. Callers test
// isNull to tell a cancelled panel from a choice.
QString choosePictureFile(const QString& folder)
{
    TukPanelRequest request;
    request.kind = TukPanelRequest::Open;
    request.directory = folder;
    request.fileTypes = PictureSourcePicker::pictureFileTypes();
    const TukPanelAnswer answer = TukFilePanel::run(request);
    return answer.result == 1 && !answer.paths.isEmpty() ? answer.paths.first() : QString();
}

// Sets chosen along with the image, because callers decide by chosen and do not look at the
// pixels. Pass only an image that has been obtained.
PictureSourcePick withImage(const QImage& image)
{
    PictureSourcePick pick;
    pick.chosen = true;
    pick.image = image;
    return pick;
}

PictureSourcePick withPath(const QString& path)
{
    PictureSourcePick pick;
    pick.chosen = true;
    pick.path = path;
    return pick;
}

// What the clipboard holds instead of a picture, and what to do; the user may not know what was copied last.
QString clipboardWithoutPicture(const QMimeData* data)
{
    // The first match wins, so a clipboard with both label objects and text is reported as
    // objects. The caller comes here only without a usable image, which is why a clipboard that
    // still claims one is reported as a bad picture.
    const char* holds = TUK_KEY("MESS_WHY_CLIPBOARD_OTHER");
    if (data == nullptr || data->formats().isEmpty())
        holds = TUK_KEY("MESS_WHY_CLIPBOARD_EMPTY");
    else if (data->hasFormat(QString::fromLatin1(kTukPboardTypeObjectData)))
        holds = TUK_KEY("MESS_WHY_CLIPBOARD_OBJECTS");
    else if (data->hasImage())
        holds = TUK_KEY("MESS_WHY_CLIPBOARD_BADPICTURE");
    else if (data->hasText())
        holds = TUK_KEY("MESS_WHY_CLIPBOARD_TEXT");
    return TukLocalizedString(holds) + QLatin1Char('\n') + TukLocalizedString(TUK_KEY("MESS_DO_CLIPBOARD_PICTURE"));
}

} // namespace

QButtonGroup* PictureSourcePicker::makeSourceRadioButton(QGroupBox* box)
{
    auto* group = new QButtonGroup(box);
    auto* column = new QVBoxLayout(box);
    for (int row = 0; row < 5; ++row) {
        auto* button = new QRadioButton(box);
        button->setObjectName(QStringLiteral("source%1").arg(row));
        column->addWidget(button);
        // The id is the source code and not the row, and the two part after row 1: the button
        // named "source2" has id 3. Look buttons up by code.
        group->addButton(button, kSourceCodes[row]);
    }
    setSourceTitles(group);
    return group;
}

void PictureSourcePicker::setSourceTitles(QButtonGroup* group)
{
    // Parallel to kSourceCodes: the key at each row belongs to the code at the same row, so both
    // must be changed together.
    static const char* const kSourceKeys[] = {TUK_KEY("LIST_SOURCE_FILE"), TUK_KEY("LIST_SOURCE_REFERENCE"),
        TUK_KEY("LIST_SOURCE_CLIPBORD"), TUK_KEY("LIST_SOURCE_CLIPART"), TUK_KEY("LIST_SOURCE_SCREENCAMERA")};
    for (int row = 0; row < 5; ++row)
        if (QAbstractButton* button = group->button(kSourceCodes[row]))
            button->setText(TukLocalizedString(kSourceKeys[row]));
}

const QStringList& PictureSourcePicker::pictureFileTypes()
{
    // Only what this installation's image readers take: a format without its plugin is not offered.
    static const QStringList types = [] {
        // The list is built on the first call and kept for the program's life. Qt needs the
        // application object before it can list its image plugins, so the first call must come
        // after that exists.
        const QList<QByteArray> readable = QImageReader::supportedImageFormats();
        QStringList offered;
        for (const char* type : {"bmp", "jpg", "jpeg", "png", "tif", "tiff", "gif"})
            if (readable.contains(QByteArray(type)))
                offered << QString::fromLatin1(type);
        return offered;
    }();
    return types;
}

// Runs one picker to its end and returns the outcome. An empty result means nothing was chosen,
// and the caller keeps its earlier source.
PictureSourcePick PictureSourcePicker::pick(int sourceType, const TukBundle* bundle)
{
    switch (sourceType) {
    case SOURCETYPE_FILE: {
        const QString path = choosePictureFile(TukComFunc::getUserPictureDirectoryPath());
        // A cancelled panel ends here without an alert.
        if (path.isNull())
            return {};
        TukFileRead::PictureRefusal refusal = TukFileRead::PictureRefusal::None;
        QSize size;
        int error = 0;
        // Besides the image, the reader fills in the reason, size and error code, from which the
        // alert text is built.
        const QImage image = TukFileRead::readPicture(path, &refusal, &size, &error);
        if (image.isNull()) {
            TukUIAlert::showCriticalAlertFromKeyForPath(bundle, "MESS_CHECK",
                FileFailureText::pictureMessageKey(refusal), path, FileFailureText::forPicture(refusal, size, error));
            return {};
        }
        return withImage(image);
    }
    case SOURCETYPE_FILEREF: {
        // The path is returned without opening the file, so no alert about its content can come
        // from this case.
        const QString path = choosePictureFile(QDir::homePath());
        return path.isNull() ? PictureSourcePick{} : withPath(path);
    }
    case SOURCETYPE_CLIPBOARD: {
        const QMimeData* data = QApplication::clipboard()->mimeData();
        // hasImage alone is not enough: the conversion can still give a null image, so the result
        // itself is tested below. The data pointer may be null as well.
        const QImage image = data != nullptr && data->hasImage() ? qvariant_cast<QImage>(data->imageData()) : QImage();
        if (image.isNull()) {
            TukUIAlert::showCriticalAlertFromKeyForPath(bundle, "MESS_CHECK", "MESS_ERR_NONEIMAGE", QString(),
                clipboardWithoutPicture(data));
            // Among the cases here only this one sets refused, which lets a caller tell an
            // unsuitable clipboard from a cancelled picker.
            PictureSourcePick refused;
            refused.refused = true;
            return refused;
        }
        return withImage(image);
    }
    case SOURCETYPE_CLIPART: {
        ClipArtDLG picker;
        // Both an accepted dialog and a non-empty name are required. The name travels in the path
        // field, as a file reference does.
        if (picker.show() && !picker.getImageName().isEmpty())
            return withPath(picker.getImageName());
        return {};
    }
    case SOURCETYPE_CAMERA: {
        // No camera or a failed start has shown its alert already.
        const std::optional<QImage> still = CameraCaptureDLG::captureImage();
        // An empty optional becomes a result with nothing chosen.
        return still.has_value() ? withImage(*still) : PictureSourcePick{};
    }
    default:
        return {};
    }
}
