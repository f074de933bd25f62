// What a captured print job's PDF holds, read with the poppler tools: page count and size (pdfinfo), the text of
// each page (pdftotext) and a page as pixels (pdftoppm); and the clips its pages set, read from the file itself.
#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace cupstest {

struct PdfFacts {
    int pages = 0;
    QSizeF pageSize; // points, of the first page
};

PdfFacts pdfInfo(const QString& path);
// The text of each page in order, whitespace collapsed to single blanks.
QStringList pdfPageTexts(const QString& path);
// One page (1-based) rendered at the resolution, in grey.
QImage pdfPageImage(const QString& path, int page, int dpi);
// The clipping paths the file's compressed content streams set ("W n" and "W* n"); -1 when it cannot be read.
int pdfClipPaths(const QString& path);

} // namespace cupstest
