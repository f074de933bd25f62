// TukPrint: the print job base. It owns the CUPS queue and the print copy's root group view, reads the
// printer's resolution and model from its PPD, works out the speed and density options, walks the job's page
// slots once, drawing each slot that prints into a PDF in the private work folder, and submits that PDF to the
// queue with the driver options.
#pragma once

#include "app/print/CupsConnection.h"

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>

struct _LABEL;
class ProgressDLG;
class QFile;
class TUKRootGroupObjectView;

typedef struct _http_s http_t;

class TukPrint {
public:
    // Speed classes.
    static constexpr int kSpeedHigh = 0;
    static constexpr int kSpeedMiddle = 1;
    static constexpr int kSpeedLow = 2;
    static constexpr int kFoldSingle = 1201;
    static constexpr int kFoldFolded = 1202;
    static constexpr int kRotateNone = 1101;
    static constexpr int kRotateTurned = 1102;

    virtual ~TukPrint();
    TukPrint(const TukPrint&) = delete;
    TukPrint& operator=(const TukPrint&) = delete;

    // The job made on a queue that does not exist is not valid and prints nothing.
    bool isValid() const { return mValid; }
    const QString& printer() const { return mPrinter; }
    TUKRootGroupObjectView* rootGroup() const { return mRootGroup.get(); }

    std::int64_t copy() const { return mCopy; }
    void setCopy(std::int64_t copies) { mCopy = copies; }
    std::int64_t density() const { return mDensity; }
    void setDensity(std::int64_t density) { mDensity = density; }
    std::int64_t margin() const { return mMargin; }
    void setMargin(std::int64_t margin) { mMargin = margin; }
    int fold() const { return mFold; }
    void setFold(int fold) { mFold = fold; }
    int rotate() const { return mRotate; }
    void setRotate(int rotate) { mRotate = rotate; }
    // The printed label's type, whose density offsets the job sends; 0 (or a type not installed) takes the
    // current document's.
    void setLabelTypeID(std::uint32_t labelTypeID) { mLabelTypeID = labelTypeID; }
    std::uint64_t printerType() const { return mPrinterType; }
    void setPrinterType(std::uint64_t type) { mPrinterType = type; }

    // The queue's address on its server, as lp writes it (the server finds a queue by the path alone), and, when
    // given, that path, encoded. A name CUPS never gives a queue (a slash, "?", "#", a quote, a space or a control
    // character) has none: a stored name must not point a request at another resource of the server.
    static QByteArray queueUri(const QByteArray& queue, QByteArray* resource = nullptr);
    // A local queue of that name exists on the print server of the connection (false without one); paused, when
    // given, tells whether the queue is stopped.
    static bool printerExists(http_t* http, const QString& printer, bool* paused = nullptr);
    // Dots per inch from the queue's PPD: "DefaultResolution", then that choice's "/HWResolution[x y]" code;
    // 300 when anything is missing or reads as 0.
    static std::int64_t resolutionFromParsePPD(http_t* http, const QString& printer);
    static std::int64_t resolutionFromPPDValues(const QString& defaultResolution, const QString& choiceCode);
    // The custom page sizes the queue's PPD allows, in points (its "ParamCustomPageSize" ranges and
    // "MaxMediaWidth" / "MaxMediaHeight"); none when the PPD names no custom page size.
    struct PageLimits {
        QSizeF minimum;
        QSizeF maximum;
    };
    static bool pageAllowed(const QSizeF& page, const std::optional<PageLimits>& limits);
    // The limits of this job's queue, read when the job was made.
    const std::optional<PageLimits>& pageLimits() const { return mPageLimits; }

    // "ModelName" of the queue's PPD; null when there is none.
    static QString modelNameFromParsePPD(http_t* http, const QString& printer);
    // 1 to 4 for the installed family's model names in order; 0 for any other name.
    static std::uint64_t printerTypeWithModelName(const QString& modelName);
    static std::uint64_t printerTypeWithModelName(const QString& modelName, const QStringList& familyModels);

    // Content class: 2 a barcode anywhere, else 0 a picture, shape or decorative frame, else 1.
    static int getFinePrint(TUKRootGroupObjectView* rootGroup);
    int finePrintType(TUKRootGroupObjectView* rootGroup) const;
    static int finePrintType(int contentClass, std::uint64_t printerType);
    static QString stringFinePrintByType(int speed);
    // The driver percentage for the printed label's type (the current document's when it is not known); null
    // when neither type is installed or the table has no entry for the printer type and region.
    QString stringDensity(std::int64_t density, std::int64_t made, int speed) const;
    static QString stringDensity(const _LABEL* labelData, std::uint64_t printerType, std::int64_t density,
        std::int64_t made, int speed);

    // The driver options of the job for that page (Density only when known), in the order they are sent.
    QList<QPair<QString, QString>> jobOptions(const QSizeF& pageSize, std::int64_t made) const;

    // Renders every page slot in turn and draws each one that prints into a PDF, then submits it with the driver
    // options. The pages printed: 0 when none printed, the user cancelled, or the PDF could not be written or
    // submitted.
    std::int64_t print(const QSizeF& pageSize, std::int64_t made);
    // Set when the last print had pages but could not write or submit them, or when the job ended before its
    // first page for a reason that was not the user's (a picture that could not be drawn, a slot that is gone).
    bool failed() const { return mFailed; }
    // Why the job could not be made or sent, as the print server told it.
    using ServerAnswer = CupsConnection::Answer;
    const ServerAnswer& serverAnswer() const { return mServerAnswer; }
    // The pages could not be drawn for a reason of the label's own (a picture, a slot that is gone).
    bool drawingFailed() const { return mDrawingFailed; }
    // The last print sent nothing: its page is a size the queue's PPD does not allow.
    bool pageRefused() const { return mPageRefused; }
    // The queue was stopped when the job was made: a job sent to it waits there.
    bool queuePaused() const { return mQueuePaused; }
    // The CUPS job of the last successful print; 0 when none.
    int jobID() const { return mJobID; }
    // The job id of the last job this process submitted (tests find its capture by it).
    static int lastJobID();

    // The barcode warning; the do-not-show-again tick goes to flag when given. True for Yes.
    bool showAleart(unsigned char* flag);

    // Prepares the job and answers its page slots; 0 prints nothing (the base, a refusal, nothing to print).
    virtual std::int64_t openDocument() { return 0; }
    // Puts the slot's content into the view and renders it: the render result, or nothing when the slot is
    // missing and the job ends there.
    virtual std::optional<int> printImageViewBeginPage(std::int64_t) { return std::nullopt; }
    // After the slot: printed says it became a page (the serial numbers step then).
    virtual void printImageViewEndPage(bool) {}

    // The progress window shown while the slots are walked (long runs, and every run of text records).
    ProgressDLG* progress() const { return mProgress.get(); }

protected:
    TukPrint(const QString& printer, std::shared_ptr<TUKRootGroupObjectView> rootGroup);

    // What a slot's render result makes of it: a picture failure ends the job; a barcode failure asks the warning
    // (Yes skips, No ends) until it was ticked away, then skips silently; anything else (date-time and frame views
    // report -1) prints.
    enum class SlotCount { Page, Skip, Stop };
    SlotCount countSlot(int result);
    // Makes and shows the progress window; a job that shows it before its slots keeps it whatever their number.
    ProgressDLG* showProgress();
    void hideProgress();

private:
    // Walks the slots into the PDF; pages gets the pages drawn. False when it could not be written or the user
    // cancelled.
    bool writePdf(QFile& pdf, const QSizeF& pageSize, std::int64_t slotTotal, std::int64_t& pages);
    bool submit(QFile& pdf, const QList<QPair<QString, QString>>& options);

    QString mPrinter;
    std::shared_ptr<TUKRootGroupObjectView> mRootGroup;
    std::int64_t mCopy = 1;
    std::int64_t mDensity = 0;
    std::int64_t mMargin = 0;
    int mFold = kFoldSingle;
    int mRotate = kRotateNone;
    std::uint64_t mPrinterType = 0;
    std::uint32_t mLabelTypeID = 0;
    std::int64_t mResolution = 300;
    bool mValid = false;
    bool mQueuePaused = false;
    bool mFailed = false;
    bool mDrawingFailed = false;
    bool mPageRefused = false;
    bool mCancelled = false;
    std::optional<PageLimits> mPageLimits;
    ServerAnswer mServerAnswer;
    unsigned char mNoDisplayBarcode = 0;
    int mJobID = 0;
    std::unique_ptr<ProgressDLG> mProgress;
};
