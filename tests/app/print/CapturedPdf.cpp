// Each tool runs to its end with a bounded wait; a missing tool or a failure reads as no pages and no text.
#include "CapturedPdf.h"

#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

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

} // namespace cupstest
