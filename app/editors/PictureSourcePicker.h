// The pickers behind the picture source buttons, shared by the picture page and the change-picture dialog: an
// open panel, the clipboard, the clip-art picker, the camera. A pick that fails has already shown its alert.
#pragma once

#include <QImage>
#include <QString>

class QButtonGroup;
class QGroupBox;
class TukBundle;

struct PictureSourcePick {
    bool chosen = false;
    // Pixels for an embedded picture (file, clipboard, camera), a path for a reference or a clip-art name.
    QImage image;
    QString path;
    // Nothing chosen because the source had no picture to give (an alert said why): the user can fix that and
    // try the same source again.
    bool refused = false;
};

namespace PictureSourcePicker {

// The source cells in their rows, with their codes: file, reference, clipboard, clip art, camera.
inline constexpr int kSourceCodes[5] = {0, 1, 3, 4, 5};
// A column of the five source cells in the box, named "source0" to "source4", each with its code as its id.
QButtonGroup* makeSourceRadioButton(QGroupBox* box);
void setSourceTitles(QButtonGroup* group);

// The file types every picture open panel filters on.
const QStringList& pictureFileTypes();
// Runs the picker of the source kind; a kind with no picker gives nothing chosen.
PictureSourcePick pick(int sourceType, const TukBundle* bundle);

} // namespace PictureSourcePicker
