// Each tool runs to its end with a bounded wait; a missing tool or a failure reads as no pages and no text.
#include "CapturedPdf.h"

#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <zlib.h>

namespace cupstest {

namespace {

QByteArray run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

// A deflated stream inflated; empty when it is not one.
QByteArray inflated(const QByteArray& deflated)
{
    z_stream z {};
    if (inflateInit(&z) != Z_OK)
        return {};
    QByteArray out;
    char chunk[16384];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.constData()));
    z.avail_in = static_cast<uInt>(deflated.size());
    int status = Z_OK;
    while (status == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(chunk);
        z.avail_out = sizeof chunk;
        status = inflate(&z, Z_NO_FLUSH);
        out.append(chunk, static_cast<qsizetype>(sizeof chunk - z.avail_out));
    }
    inflateEnd(&z);
    return status == Z_STREAM_END ? out : QByteArray();
}

} // namespace

PdfFacts pdfInfo(const QString& path)
{
    PdfFacts facts;
    const QString out = QString::fromUtf8(run(QStringLiteral("pdfinfo"), {path}));
    const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    const QRegularExpression size(QStringLiteral("^Page size:\\s+([0-9.]+) x ([0-9.]+) pts"),
        QRegularExpression::MultilineOption);
    if (const QRegularExpressionMatch m = pages.match(out); m.hasMatch())
        facts.pages = m.captured(1).toInt();
    if (const QRegularExpressionMatch m = size.match(out); m.hasMatch())
        facts.pageSize = QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    return facts;
}

QStringList pdfPageTexts(const QString& path)
{
    const QString out = QString::fromUtf8(run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}));
    QStringList pages = out.split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    for (QString& page : pages)
        page = page.simplified();
    return pages;
}

QImage pdfPageImage(const QString& path, int page, int dpi)
{
    const std::string folder = testenv::makeTempFolder("varnetta-ppm");
    if (folder.empty())
        return {};
    const QString base = QString::fromStdString(folder) + QStringLiteral("/page");
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-gray"), QStringLiteral("-r"),
                                        QString::number(dpi), QStringLiteral("-f"), QString::number(page),
                                        QStringLiteral("-l"), QString::number(page), QStringLiteral("-singlefile"),
                                        path, base});
    QImage image(base + QStringLiteral(".png"));
    QDir(QString::fromStdString(folder)).removeRecursively();
    return image.convertToFormat(QImage::Format_Grayscale8);
}

int pdfClipPaths(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    static const QRegularExpression clip(QStringLiteral("\\bW\\*? n\\b"));
    int clips = 0;
    for (qsizetype at = bytes.indexOf("stream\n"); at >= 0; at = bytes.indexOf("stream\n", at)) {
        at += 7;
        const qsizetype end = bytes.indexOf("endstream", at);
        if (end < 0)
            break;
        clips += static_cast<int>(QString::fromLatin1(inflated(bytes.mid(at, end - at))).count(clip));
        at = end + 9;
    }
    return clips;
}

} // namespace cupstest
