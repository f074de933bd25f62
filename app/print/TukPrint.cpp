// The job's pages go to a PDF file in a fresh private work folder, one page after another, so memory stays the
// same however many pages print; the file is submitted in chunks only once it is complete, and a job that fails
// anywhere (writing, creating, sending, finishing) is cancelled on the server and prints 0 pages.
#include "app/print/TukPrint.h"

#include "app/base/TukLabelDocument.h"
#include "app/base/TukLog.h"
#include "app/canvas/TUKRootGroupObjectView.h"
#include "app/print/CheckBarcodeMessDLG.h"
#include "app/print/CupsConnection.h"
#include "app/print/PrintHeapHold.h"
#include "app/print/PrintImageDrawView.h"
#include "app/print/PrinterFamily.h"
#include "app/print/ProgressDLG.h"
#include "core/files/WorkFolder.h"
#include "core/label/Label.h"
#include "core/labeltype/LabelTypeData.h"
#include "core/labeltype/TUKLabelType.h"

#include <cups/cups.h>
// cupsGetPPD2 and the ppd calls are marked deprecated but remain the way to read a queue's PPD.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/ppd.h>

#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPageSize>
#include <QPdfWriter>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstring>

namespace {

constexpr std::int64_t kDefaultResolution = 300;
// Driver percentages, ascending.
constexpr std::array<int, 21> sDensityTbl = {50, 55, 60, 65, 70, 75, 80, 85, 90, 95, 100, 105, 110, 115, 120, 125,
    130, 135, 140, 145, 150};
constexpr qint64 kSendChunk = 64 * 1024;
// The time between two turns of the progress window (its bar drawn, its events and Cancel handled), the one rule
// of every job: pumping events for every slot, or every few, costs more than rendering the slots.
constexpr qint64 kProgressDrawMs = 100;
// From this many slots on the progress window shows while they are walked.
constexpr std::int64_t kLongRun = 20;

int sLastJobID = 0;

// The queue's PPD, opened; the temporary file libcups fetched it into is removed at once.
class QueuePpd {
public:
    QueuePpd(http_t* http, const QString& printer)
    {
        const QByteArray name = printer.toUtf8();
        if (name.isEmpty() || http == nullptr)
            return;
        const char* fetched = cupsGetPPD2(http, name.constData());
        if (fetched == nullptr)
            return;
        const std::string path = fetched;
        mPpd = ppdOpenFile(path.c_str());
        ::unlink(path.c_str());
    }
    ~QueuePpd()
    {
        if (mPpd != nullptr)
            ppdClose(mPpd);
    }
    QueuePpd(const QueuePpd&) = delete;
    QueuePpd& operator=(const QueuePpd&) = delete;

    ppd_file_t* get() const { return mPpd; }
    QString attribute(const char* keyword) const
    {
        ppd_attr_t* attr = mPpd != nullptr ? ppdFindAttr(mPpd, keyword, nullptr) : nullptr;
        return attr != nullptr && attr->value != nullptr ? QString::fromUtf8(attr->value) : QString();
    }

private:
    ppd_file_t* mPpd = nullptr;
};


// One Create-Job request. libcups' cupsCreateJob first fetches the queue's destination and its whole description
// (three requests and their parsing, most of a small job's wait) to send what this sends.
int createJob(http_t* http, const QByteArray& queue, const QList<QPair<QString, QString>>& options)
{
    QByteArray resource;
    const QByteArray uri = TukPrint::queueUri(queue, &resource);
    if (uri.isEmpty())
        return 0;
    cups_option_t* cupsOptions = nullptr;
    int count = 0;
    for (const auto& [name, value] : options)
        count = cupsAddOption(name.toUtf8().constData(), value.toUtf8().constData(), count, &cupsOptions);
    ipp_t* request = ippNewRequest(IPP_OP_CREATE_JOB);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, "Varnetta label");
    cupsEncodeOptions2(request, count, cupsOptions, IPP_TAG_OPERATION);
    cupsEncodeOptions2(request, count, cupsOptions, IPP_TAG_JOB);
    cupsFreeOptions(count, cupsOptions);
    ipp_t* response = cupsDoRequest(http, request, resource.constData());
    ipp_attribute_t* id = cupsLastError() <= IPP_STATUS_OK_CONFLICTING
        ? ippFindAttribute(response, "job-id", IPP_TAG_INTEGER)
        : nullptr;
    const int job = id != nullptr ? ippGetInteger(id, 0) : 0;
    ippDelete(response);
    return job;
}

std::int64_t resolutionOf(const QueuePpd& ppd)
{
    if (ppd.get() == nullptr)
        return kDefaultResolution;
    const QString defaultResolution = ppd.attribute("DefaultResolution");
    if (defaultResolution.isEmpty())
        return kDefaultResolution;
    ppd_option_t* option = ppdFindOption(ppd.get(), "Resolution");
    const QByteArray choiceName = defaultResolution.toUtf8();
    ppd_choice_t* choice = option != nullptr ? ppdFindChoice(option, choiceName.constData()) : nullptr;
    if (choice == nullptr || choice->code == nullptr)
        return kDefaultResolution;
    return TukPrint::resolutionFromPPDValues(defaultResolution, QString::fromUtf8(choice->code));
}

std::optional<TukPrint::PageLimits> pageLimitsOf(const QueuePpd& ppd)
{
    ppd_size_t minimum {};
    ppd_size_t maximum {};
    if (ppd.get() == nullptr || ppdPageSizeLimits(ppd.get(), &minimum, &maximum) == 0)
        return std::nullopt;
    return TukPrint::PageLimits {QSizeF(minimum.width, minimum.length), QSizeF(maximum.width, maximum.length)};
}

} // namespace

TukPrint::TukPrint(const QString& printer, std::shared_ptr<TUKRootGroupObjectView> rootGroup)
    : mPrinter(printer)
    , mRootGroup(std::move(rootGroup))
{
    if (mRootGroup == nullptr)
        return;
    // Every question to the server on a thread of its own: a server that hangs must not freeze the window.
    const CupsConnection::Server where = CupsConnection::currentServer();
    bool exists = false;
    QString model;
    CupsConnection::runAway([&] {
        CupsConnection server(where);
        if (server.get() == nullptr) {
            mServerAnswer = server.unreachable();
            return;
        }
        exists = printerExists(server.get(), printer, &mQueuePaused);
        if (!exists) {
            mServerAnswer = CupsConnection::lastAnswer(server.get());
            return;
        }
        // One fetch of the PPD serves both questions: each is a request to the server and a parse.
        const QueuePpd ppd(server.get(), printer);
        mResolution = resolutionOf(ppd);
        mPageLimits = pageLimitsOf(ppd);
        model = ppd.attribute("ModelName");
    });
    if (!exists)
        return;
    mValid = true;
    mRootGroup->setIsPrinting(true);
    mRootGroup->setIsMakePrintImg(false);
    mRootGroup->setPrinterResolution(static_cast<double>(mResolution));
    if (!model.isNull())
        mPrinterType = printerTypeWithModelName(model);
}

TukPrint::~TukPrint() = default;

QByteArray TukPrint::queueUri(const QByteArray& queue, QByteArray* resource)
{
    if (queue.isEmpty())
        return QByteArray();
    for (const char c : queue)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f || std::strchr("/\\?#'\"", c) != nullptr)
            return QByteArray();
    char uri[HTTP_MAX_URI];
    if (httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
            queue.constData())
        != HTTP_URI_STATUS_OK)
        return QByteArray();
    if (resource != nullptr) {
        char scheme[32], user[HTTP_MAX_VALUE], host[HTTP_MAX_HOST], path[HTTP_MAX_URI];
        int port = 0;
        if (httpSeparateURI(HTTP_URI_CODING_NONE, uri, scheme, sizeof scheme, user, sizeof user, host, sizeof host,
                &port, path, sizeof path)
            < HTTP_URI_STATUS_OK)
            return QByteArray();
        *resource = QByteArray(path);
    }
    return QByteArray(uri);
}

bool TukPrint::printerExists(http_t* http, const QString& printer, bool* paused)
{
    const QByteArray name = printer.toUtf8();
    if (name.isEmpty() || http == nullptr)
        return false;
    const QByteArray uri = queueUri(name);
    if (uri.isEmpty())
        return false;
    // The one queue's state: the list of every destination (cupsGetDests2) costs several times as long.
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-state");
    ipp_t* response = cupsDoRequest(http, request, "/");
    ipp_attribute_t* state = cupsLastError() <= IPP_STATUS_OK_CONFLICTING
        ? ippFindAttribute(response, "printer-state", IPP_TAG_ENUM)
        : nullptr;
    if (state != nullptr && paused != nullptr)
        *paused = ippGetInteger(state, 0) == IPP_PSTATE_STOPPED;
    ippDelete(response);
    return state != nullptr;
}

std::int64_t TukPrint::resolutionFromParsePPD(http_t* http, const QString& printer)
{
    return resolutionOf(QueuePpd(http, printer));
}

std::int64_t TukPrint::resolutionFromPPDValues(const QString& defaultResolution, const QString& choiceCode)
{
    static const QLatin1String marker("/HWResolution[");
    if (defaultResolution.isEmpty())
        return kDefaultResolution;
    const qsizetype at = choiceCode.indexOf(marker);
    if (at < 0)
        return kDefaultResolution;
    const QString rest = choiceCode.mid(at + marker.size());
    const qsizetype close = rest.indexOf(u']');
    if (close < 0)
        return kDefaultResolution;
    const QString first = rest.left(close).trimmed().section(u' ', 0, 0);
    const std::int64_t dpi = first.toLongLong();
    // A resolution of 0 (or an unreadable one) would scale every page to nothing.
    return dpi > 0 && dpi <= 9600 ? dpi : kDefaultResolution;
}

bool TukPrint::pageAllowed(const QSizeF& page, const std::optional<PageLimits>& limits)
{
    if (!limits.has_value())
        return true;
    return page.width() >= limits->minimum.width() && page.height() >= limits->minimum.height()
        && page.width() <= limits->maximum.width() && page.height() <= limits->maximum.height();
}

QString TukPrint::modelNameFromParsePPD(http_t* http, const QString& printer)
{
    QueuePpd ppd(http, printer);
    return ppd.attribute("ModelName");
}

std::uint64_t TukPrint::printerTypeWithModelName(const QString& modelName)
{
    return printerTypeWithModelName(modelName, PrinterFamily::installed().modelNames);
}

std::uint64_t TukPrint::printerTypeWithModelName(const QString& modelName, const QStringList& familyModels)
{
    if (modelName.isEmpty())
        return 0;
    for (qsizetype i = 0; i < familyModels.size() && i < 4; ++i)
        if (familyModels.at(i) == modelName)
            return static_cast<std::uint64_t>(i + 1);
    return 0;
}

int TukPrint::getFinePrint(TUKRootGroupObjectView* rootGroup)
{
    if (rootGroup == nullptr)
        return 1;
    if (rootGroup->isFindBarcodeRecursive())
        return 2;
    for (int kind : {OBJECTTYPE_PICTURE, OBJECTTYPE_ILLUST, OBJECTTYPE_FRAME})
        if (rootGroup->isFindObjectTypeRecursive(kind))
            return 0;
    return 1;
}

int TukPrint::finePrintType(TUKRootGroupObjectView* rootGroup) const
{
    return finePrintType(getFinePrint(rootGroup), mPrinterType);
}

int TukPrint::finePrintType(int contentClass, std::uint64_t printerType)
{
    switch (contentClass) {
    case 2:
        return kSpeedLow;
    case 0:
        return printerType == 1 || printerType == 2 ? kSpeedLow : kSpeedMiddle;
    default:
        return kSpeedHigh;
    }
}

QString TukPrint::stringFinePrintByType(int speed)
{
    switch (speed) {
    case kSpeedLow:
        return QStringLiteral("LowSpeed");
    case kSpeedMiddle:
        return QStringLiteral("MiddleSpeed");
    default:
        return QStringLiteral("HighSpeed");
    }
}

QString TukPrint::stringDensity(std::int64_t density, std::int64_t made, int speed) const
{
    std::shared_ptr<TUKLabelType> type;
    if (mLabelTypeID != 0)
        type = TUKLabelType::getLabelTypeAtLabelTypeID(mLabelTypeID);
    if (type == nullptr) {
        Label* label = TukLabelDocument::currentLabel();
        if (label == nullptr)
            return QString();
        type = TUKLabelType::getLabelTypeAtLabelTypeID(label->getLabelTypeID());
    }
    if (type == nullptr)
        return QString();
    return stringDensity(type->getLabelInfoRef(), mPrinterType, density, made, speed);
}

QString TukPrint::stringDensity(const _LABEL* labelData, std::uint64_t printerType, std::int64_t density,
    std::int64_t made, int speed)
{
    if (labelData == nullptr)
        return QString();
    std::size_t record = 0;
    std::int64_t lowest = 50;
    switch (printerType) {
    case 1:
        record = 3;
        lowest = 70;
        break;
    case 2:
        record = 2;
        lowest = 70;
        break;
    case 3:
        record = 1;
        break;
    default:
        break;
    }
    // A label type with a shorter table sends no density rather than one read past its end.
    if (record >= labelData->density.size())
        return QString();
    const std::size_t entry = made == 1 ? 1 : 0;
    const std::vector<_TBL_DENSITY>& entries = labelData->density[record].entries;
    if (entry >= entries.size())
        return QString();
    const std::int64_t offset = speed >= 0 && speed <= 2 ? entries[entry].offset[speed] : 0;
    // The step is the dialog's, but a stored one may be anything: keep the sum from overflowing.
    const std::int64_t step = std::clamp<std::int64_t>(density, -1000, 1000);
    const std::int64_t value = std::clamp<std::int64_t>(step * 5 + 100 + offset, lowest, 130);
    for (int percent : sDensityTbl)
        if (percent >= value)
            return QString::number(percent);
    return QString();
}

QList<QPair<QString, QString>> TukPrint::jobOptions(const QSizeF& pageSize, std::int64_t made) const
{
    const int speed = finePrintType(mRootGroup.get());
    QList<QPair<QString, QString>> options;
    const QString density = stringDensity(mDensity, made, speed);
    if (!density.isNull())
        options.append({QStringLiteral("Density"), density});
    options.append({QStringLiteral("FinePrint"), stringFinePrintByType(speed)});
    options.append({QStringLiteral("HUX_Margin"), QString::number(static_cast<int>(mMargin))});
    options.append({QStringLiteral("PageSize"),
        QStringLiteral("Custom.%1x%2")
            .arg(static_cast<int>(pageSize.width()))
            .arg(static_cast<int>(pageSize.height()))});
    return options;
}

std::int64_t TukPrint::print(const QSizeF& pageSize, std::int64_t made)
{
    mFailed = false;
    mDrawingFailed = false;
    mPageRefused = false;
    mCancelled = false;
    mJobID = 0;
    if (!mValid)
        return 0;
    // A page the queue's PPD does not allow is never sent: it is refused before anything is drawn or a job made.
    if (!pageAllowed(pageSize, mPageLimits)) {
        mPageRefused = true;
        return 0;
    }
    mServerAnswer = ServerAnswer();
    const QList<QPair<QString, QString>> options = jobOptions(pageSize, made);
    // The PDF writer's page buffers stay in the process for the job (PrintHeapHold says why).
    const PrintHeapHold heap;
    const std::int64_t slotTotal = openDocument();
    if (slotTotal <= 0) {
        hideProgress();
        return 0;
    }
    // The PDF is made new in the job's own work folder, relative to the folder held since it was made, and Qt
    // writes and reads it through that descriptor only.
    WorkFolder folder;
    QFile pdf;
    if (folder.ok()) {
        FileResult<int> created = folder.folder().createFile("label.pdf", O_RDWR | O_CLOEXEC, 0600);
        if (created.ok() && !pdf.open(*created, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle))
            ::close(*created);
    }
    std::int64_t pages = 0;
    bool done = pdf.isOpen() && writePdf(pdf, pageSize, slotTotal, pages);
    hideProgress();
    if (mCancelled) {
        qCDebug(lcPrint).noquote() << "print to" << mPrinter << "cancelled after" << pages << "page(s)";
        return 0;
    }
    if (done && pages == 0) {
        // A job the label itself ended before its first page: nothing was sent, and the user must hear why.
        mFailed = mDrawingFailed;
        qCDebug(lcPrint).noquote() << "print to" << mPrinter << "ended before its first page";
        return 0;
    }
    if (done)
        done = submit(pdf, options);
    if (!done) {
        mFailed = true;
        qCDebug(lcPrint).noquote() << "print to" << mPrinter << "failed:" << pages << "page(s) not sent";
        return 0;
    }
    qCDebug(lcPrint).noquote() << "printed" << pages << "page(s) to" << mPrinter << "as job" << mJobID;
    return pages;
}

bool TukPrint::writePdf(QFile& pdf, const QSizeF& pageSize, std::int64_t slotTotal, std::int64_t& pages)
{
    pages = 0;
    if (pageSize.width() < 1 || pageSize.height() < 1)
        return false;
    QPdfWriter writer(&pdf);
    writer.setCreator(QStringLiteral("Varnetta"));
    writer.setTitle(QStringLiteral("Varnetta label"));
    writer.setResolution(static_cast<int>(mResolution));
    writer.setPageSize(QPageSize(pageSize, QPageSize::Point, QString(), QPageSize::ExactMatch));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    PrintImageDrawView view(QRectF(QPointF(0, 0), pageSize));
    view.setRootGroup(mRootGroup.get());
    view.setFold(mFold);
    view.setRotate(mRotate);
    const auto stop = [&painter] {
        if (painter.isActive())
            painter.end();
        return false;
    };
    // A job that made its progress window already keeps it; others show one only for long runs.
    ProgressDLG* progress = mProgress != nullptr || slotTotal >= kLongRun ? showProgress() : nullptr;
    const double step = 100.0 / static_cast<double>(slotTotal);
    QElapsedTimer sinceDrawn;
    sinceDrawn.start();
    mNoDisplayBarcode = 0;
    // Each slot is rendered once, and what it made is what its page draws.
    for (std::int64_t slot = 0; slot < slotTotal; ++slot) {
        const std::optional<int> result = printImageViewBeginPage(slot);
        const SlotCount outcome = result.has_value() ? countSlot(*result) : SlotCount::Stop;
        if (outcome == SlotCount::Stop) {
            // A declined barcode warning is the user's stop; a picture or a missing slot is not.
            mDrawingFailed = !result.has_value() || *result != kTukUpdateBarcodeFailed;
            printImageViewEndPage(false);
            break;
        }
        if (outcome == SlotCount::Page) {
            // The first page comes with the painter: a job that prints nothing writes nothing. The painter's state
            // goes on from page to page, in points.
            const bool ready = pages == 0 ? painter.begin(&writer) : writer.newPage();
            if (!ready) {
                printImageViewEndPage(false);
                return stop();
            }
            if (pages == 0)
                painter.scale(static_cast<double>(mResolution) / 72.0, static_cast<double>(mResolution) / 72.0);
            view.drawRect(painter);
            ++pages;
        }
        printImageViewEndPage(outcome == SlotCount::Page);
        const bool last = slot + 1 == slotTotal;
        if (progress != nullptr && (last || sinceDrawn.elapsed() >= kProgressDrawMs)) {
            progress->setProgressValue(static_cast<int>(static_cast<double>(slot + 1) * step));
            sinceDrawn.restart();
            if (progress->idleProgress()) {
                mCancelled = true;
                return stop();
            }
        }
    }
    if (pages == 0)
        return true;
    if (!painter.end())
        return false;
    return pdf.flush() && pdf.size() > 0;
}

bool TukPrint::submit(QFile& pdf, const QList<QPair<QString, QString>>& options)
{
    // The send reads the same descriptor from its start, on a file object of the send's own thread.
    const int fd = pdf.handle();
    if (!pdf.flush() || ::lseek(fd, 0, SEEK_SET) != 0)
        return false;
    const QByteArray queue = mPrinter.toUtf8();
    const CupsConnection::Server where = CupsConnection::currentServer();
    int submitted = 0;
    // On a thread of its own, each request with the connection's time limit: a server that hangs ends the job as
    // failed in seconds while the window stays drawn.
    CupsConnection::runAway([&] {
        QFile file;
        CupsConnection server(where);
        http_t* http = server.get();
        if (http == nullptr) {
            mServerAnswer = server.unreachable();
            return;
        }
        if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
            return;
        const int job = createJob(http, queue, options);
        if (job <= 0) {
            mServerAnswer = CupsConnection::lastAnswer(http);
            return;
        }
        bool sent = cupsStartDocument(http, queue.constData(), job, "label.pdf", CUPS_FORMAT_PDF, 1)
            == HTTP_STATUS_CONTINUE;
        QByteArray chunk;
        while (sent && !file.atEnd()) {
            chunk = file.read(kSendChunk);
            if (chunk.isEmpty() && !file.atEnd()) {
                sent = false;
                break;
            }
            sent = cupsWriteRequestData(http, chunk.constData(), static_cast<size_t>(chunk.size()))
                == HTTP_STATUS_CONTINUE;
        }
        // The document is always finished, so the connection is left ready for the next request.
        // What went wrong is read before the cancel's own answer replaces it.
        ServerAnswer failure;
        if (!sent)
            failure = CupsConnection::lastAnswer(http);
        const ipp_status_t finished = cupsFinishDocument(http, queue.constData());
        if (sent && finished > IPP_STATUS_OK_CONFLICTING)
            failure = CupsConnection::lastAnswer(http);
        if (failure.failed) {
            mServerAnswer = failure;
            cupsCancelJob2(http, queue.constData(), job, 0);
            return;
        }
        submitted = job;
    });
    if (submitted <= 0)
        return false;
    mJobID = submitted;
    sLastJobID = submitted;
    return true;
}

int TukPrint::lastJobID()
{
    return sLastJobID;
}

bool TukPrint::showAleart(unsigned char* flag)
{
    // The warning must not sit behind the progress window.
    if (mProgress != nullptr)
        mProgress->suspendProgressWindow();
    CheckBarcodeMessDLG dialog;
    const bool yes = dialog.show();
    if (flag != nullptr)
        *flag = dialog.getNoDisplayValue();
    if (mProgress != nullptr)
        mProgress->resumeProgressWindow();
    return yes;
}

TukPrint::SlotCount TukPrint::countSlot(int result)
{
    if (result == 1000)
        return SlotCount::Stop;
    if (result == 2000) {
        if (mNoDisplayBarcode != 0)
            return SlotCount::Skip;
        return showAleart(&mNoDisplayBarcode) ? SlotCount::Skip : SlotCount::Stop;
    }
    return SlotCount::Page;
}

ProgressDLG* TukPrint::showProgress()
{
    if (mProgress == nullptr)
        mProgress = std::make_unique<ProgressDLG>();
    mProgress->showProgressWindow();
    mProgress->setProgressValue(0);
    return mProgress.get();
}

void TukPrint::hideProgress()
{
    if (mProgress != nullptr)
        mProgress->hideProgressWindow();
}

#pragma GCC diagnostic pop
