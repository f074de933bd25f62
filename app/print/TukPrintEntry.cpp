// The print copy is the current label serialized and read back in memory: no file is written for it, and the
// current label's path and the per-kind counters stay as they were whatever happens.
#include "app/print/TukPrintEntry.h"

#include "app/base/TukAppServices.h"
#include "app/base/TukBundle.h"
#include "app/base/TukComFunc.h"
#include "app/base/TukLabelDocument.h"
#include "app/base/TukNotificationNames.h"
#include "app/base/TukUIAlert.h"
#include "app/base/TukUIFitStringAlert.h"
#include "app/canvas/TUKLabelViewController.h"
#include "app/canvas/TUKObjectViewFactory.h"
#include "app/canvas/TUKRootGroupObjectView.h"
#include "app/canvas/TUKTextObjectView.h"
#include "app/print/MakePrinterList.h"
#include "app/print/PrintDLG.h"
#include "app/print/SerialNumInquiry.h"
#include "app/print/TukCurrentPrint.h"
#include "app/print/TukFilePrint.h"
#include "app/print/TukSelectPrint.h"
#include "core/base/Serializer.h"
#include "core/database/Database.h"
#include "core/database/DatabaseManager.h"
#include "core/label/BarcodeLabelObject.h"
#include "core/label/BarcodeProperty.h"
#include "core/label/Label.h"
#include "core/label/LabelManager.h"
#include "core/label/LabelObjectCreator.h"
#include "core/label/RootLabelObject.h"
#include "core/label/TextLabelObject.h"
#include "core/label/TextProperty.h"
#include "core/settings/AppSettingManager.h"

#include <cups/cups.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

// A plain flag, not a count: leaving any PrintingScope clears it. labelPrintNotification()
// therefore tests it before it makes its scope, so two scopes are not nested and a print started
// second cannot clear the flag of the first.
bool sPrinting = false;

// Marks a print as running for as long as it is in scope.
class PrintingScope {
public:
    PrintingScope() { sPrinting = true; }
    ~PrintingScope() { sPrinting = false; }
    PrintingScope(const PrintingScope&) = delete;
    PrintingScope& operator=(const PrintingScope&) = delete;
};

// Reading a label record sets the per-kind counters of the current label; a copy must not change them.
class CounterGuard {
public:
    // The counters are read on entry and written back by the destructor, so they return to these
    // values on every way out of the scope, a failed read included. The guard has to exist before
    // the label record is read.
    CounterGuard()
    {
        for (int k = 0; k < OBJECTTYPE_COUNT; ++k)
            mCounters[static_cast<std::size_t>(k)] = Label::getPerObjectTypeSequence(static_cast<OBJECTTYPE>(k));
    }
    ~CounterGuard()
    {
        for (int k = 0; k < OBJECTTYPE_COUNT; ++k)
            Label::setPerObjectTypeSequence(static_cast<OBJECTTYPE>(k), mCounters[static_cast<std::size_t>(k)]);
    }
    CounterGuard(const CounterGuard&) = delete;
    CounterGuard& operator=(const CounterGuard&) = delete;

private:
    std::array<unsigned int, OBJECTTYPE_COUNT> mCounters {};
};

// The serial-numbering flags of a top-level text or barcode; false for other kinds.
SerialGroup* askingSerial(LabelObject* object)
{
    if (object == nullptr)
        return nullptr;
    SerialGroup* serial = nullptr;
    // The static_casts are unchecked, so the type test is what makes each of them valid. Any other
    // type leaves serial null.
    if (object->getType() == OBJECTTYPE_TEXT)
        serial = static_cast<TextLabelObject*>(object)->getProperty();
    else if (object->getType() == OBJECTTYPE_BARCODE)
        serial = static_cast<BarcodeLabelObject*>(object)->getProperty();
    // Both flags must be exactly 1 for the object to ask. The pointer leads to the object's own
    // property: showSerializeDialogs() writes the new start number through it and does not free
    // it.
    return serial != nullptr && serial->getSerialization() == 1 && serial->getCheckStartNumber() == 1 ? serial
                                                                                                    : nullptr;
}

// What the server answered, then what the user can do about it; empty when the server said nothing.
QString serverReason(const TukPrint::ServerAnswer& answer, const QString& queue)
{
    // An empty result is a signal too: showJobFailed(job) takes it to mean that the server was not
    // the cause and picks a drawing or writing reason instead.
    if (!answer.failed)
        return QString();
    // Without an answer there is no status to judge, so this case is settled before the switch.
    // Not reached gives the no-server text; reached but silent gives the no-answer text. Both end
    // with the same advice about the server.
    if (!answer.reached || !answer.answered)
        return TukLocalizedString(answer.reached ? "MESS_PRINT_WHY_NOANSWER" : "MESS_PRINT_WHY_NOSERVER")
                   .arg(answer.message)
            + QLatin1Char('\n') + TukLocalizedString("MESS_PRINT_DO_SERVER").arg(queue);
    const auto status = static_cast<ipp_status_t>(answer.status);
    QString said = answer.message;
    // The library's own wording stands in when the server sent a status but no text. For a status
    // up to IPP_STATUS_OK_CONFLICTING the text stays empty, and the result is then the advice
    // alone.
    if (said.isEmpty() && status > IPP_STATUS_OK_CONFLICTING)
        said = QString::fromUtf8(ippErrorString(status));
    // The advice for every status the switch does not name; the cases below replace it where
    // something more definite can be suggested.
    const char* todo = TUK_KEY("MESS_PRINT_DO_AGAIN");
    switch (status) {
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
        todo = TUK_KEY("MESS_PRINT_DO_ACCEPT");
        break;
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
    case IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED:
    case IPP_STATUS_ERROR_CUPS_ACCOUNT_AUTHORIZATION_FAILED:
    case IPP_STATUS_ERROR_CUPS_ACCOUNT_LIMIT_REACHED:
        todo = TUK_KEY("MESS_PRINT_DO_PERMISSION");
        break;
    case IPP_STATUS_ERROR_NOT_FOUND:
        todo = TUK_KEY("MESS_PRINT_DO_CHOOSE");
        break;
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
    case IPP_STATUS_ERROR_INTERNAL:
        // libcups reports a connection lost in the middle of a request as one of these.
        todo = TUK_KEY("MESS_PRINT_DO_SERVER");
        break;
    default:
        break;
    }
    // The queue name is filled in before the server's words are put in front. Done the other way
    // round, a "%1" inside the server's message would be taken for the placeholder.
    QString reason = TukLocalizedString(todo).arg(queue);
    if (!said.isEmpty())
        reason.prepend(TukLocalizedString("MESS_PRINT_WHY_SERVER").arg(said) + QLatin1Char('\n'));
    return reason;
}

void showJobFailed(const QString& reason = QString())
{
    TukUIAlert::showCriticalAlertFromKeyForPath(&TukBundle::mainBundle(), "MESS_CHECK", "MESS_ERR_PRINT_JOB",
        QString(), reason);
}

void showJobFailed(const TukPrint& job)
{
    // The server's reason takes precedence. Only when it is empty does drawingFailed() decide
    // between a label that could not be drawn and a PDF that could not be written.
    QString reason = serverReason(job.serverAnswer(), job.printer());
    if (reason.isEmpty())
        reason = TukLocalizedString(job.drawingFailed() ? "MESS_PRINT_WHY_DRAW" : "MESS_PRINT_WHY_WRITE");
    showJobFailed(reason);
}

// The queue was removed since the dialog, or the print service does not answer: nothing can be printed.
void showPrinterGone(const QString& reason = QString())
{
    TukUIAlert::showCriticalAlertFromKeyForPath(&TukBundle::mainBundle(), "MESS_CHECK", "MESS_ERR_PRINT_NOPRINTER",
        QString(), reason);
}

// The job was taken but waits in a stopped queue: say so, or the user waits for labels that do not come.
void showQueuePaused(const QString& queue)
{
    TukUIAlert::showAlertFromKeyWithArgument(TukAlertRequest::Informational, &TukBundle::mainBundle(), "MESS_CHECK",
        TUK_KEY("MESS_PRINT_QUEUEPAUSED"), queue);
}

// A length in points as millimetres, to a tenth.
QString millimetres(double points)
{
    // Multiplying by 254/72 gives tenths of a millimetre, which are rounded whole and then divided
    // by 10. For example 100 points give 352.8, rounded to 353, shown as 35.3. The 'g' format
    // drops a trailing zero, so 720 points read "254" and not "254.0".
    return QString::number(std::round(points * 254.0 / 72.0) / 10.0, 'g', 12);
}

// The label's page is a size the queue's PPD does not allow: the page, the queue and what it takes.
void showPageRefused(const TukPrint& job, const QSizeF& page)
{
    const TukPrint::PageLimits limits = job.pageLimits().value_or(TukPrint::PageLimits{});
    // All seven values go into one arg() call, which replaces the placeholders in a single pass.
    // With chained calls a percent sign and digit in the queue name could be replaced by a later
    // value.
    const QString reason = TukLocalizedString("MESS_PRINT_WHY_PAGESIZE")
                               .arg(millimetres(page.width()), millimetres(page.height()), job.printer(),
                                   millimetres(limits.minimum.width()), millimetres(limits.minimum.height()),
                                   millimetres(limits.maximum.width()), millimetres(limits.maximum.height()));
    TukUIAlert::showCriticalAlertFromKeyForPath(&TukBundle::mainBundle(), "MESS_CHECK", "MESS_ERR_PRINT_PAGESIZE",
        QString(), reason);
}

// Gives the job its settings and the page of the label, runs it, and says so when it failed.
std::int64_t runJob(TukPrint& job, Label* label, const TukPrintEntry::Settings& settings)
{
    // pageSize() sets this together with the page, because a rotated label swaps the page sides
    // and the turn at once. The job must get this value and not the label's own orientation, or
    // page and turn would no longer match.
    int rotate = TukPrint::kRotateNone;
    const QSizeF page = TukPrintEntry::pageSize(label, &rotate);
    job.setCopy(settings.copies);
    job.setLabelTypeID(label->getLabelTypeID());
    job.setDensity(settings.density);
    job.setMargin(settings.margin);
    job.setFold(TukLabelDocument::getLabelFold(label));
    job.setRotate(rotate);
    // An invalid job has no queue to print on, so it is reported and left here before any slot is
    // walked. The 0 returned also keeps the callers from counting serial numbers up.
    if (!job.isValid()) {
        showPrinterGone(serverReason(job.serverAnswer(), job.printer()));
        return 0;
    }
    const std::int64_t pages = job.print(page, settings.made);
    // At most one message is shown. A refused page comes first because it has its own text with
    // the allowed sizes. A print the user cancelled gives 0 pages with neither flag set and stays
    // silent. A paused queue is mentioned only when pages were submitted, and those pages still
    // count for the serial numbers.
    if (job.pageRefused())
        showPageRefused(job, page);
    else if (job.failed())
        showJobFailed(job);
    else if (pages > 0 && job.queuePaused())
        showQueuePaused(job.printer());
    return pages;
}

// Counts the current document's serial numbers up after a print of it.
void countUpDocument(TUKRootGroupObjectView* canvasRoot, std::int64_t pages)
{
    // Nothing printed means no number was used up, so the document keeps its start numbers.
    if (pages <= 0)
        return;
    // The print ran on a copy, so the document itself has to be stepped here. With a canvas its
    // existing views do it; without one a temporary view group is built on the current label just
    // for the count and goes away on return.
    if (canvasRoot != nullptr) {
        canvasRoot->countUpSerialNumberAtCount(pages, true);
        return;
    }
    const std::shared_ptr<TUKRootGroupObjectView> own = TUKLabelViewController::createRootGroupView(TukLabelDocument::currentLabel());
    if (own != nullptr)
        own->countUpSerialNumberAtCount(pages, true);
}

} // namespace

bool TukPrintEntry::isPrinting()
{
    return sPrinting;
}

// Hands findQueue() both the chosen printer's address and the queue name stored by the print
// dialog. An empty result means that no queue was found, and failure then lets the caller explain
// why.
QString TukPrintEntry::printerForURI(const QString& uri, CupsConnection::Answer* failure)
{
    const QString stored = TukComFunc::getUserDefaultValue(QString::fromLatin1(PrintDLG::kPrinterQueueKey)).toString();
    return MakePrinterList::findQueue(uri, stored, failure);
}

// Turns one notification into one run: mode 1 prints the current label, 2 a label file, 3 the
// current label with text records. Keys absent from userInfo read as 0 or an empty string, so a
// missing mode prints nothing and a missing copy count arrives as 0, not 1.
void TukPrintEntry::labelPrintNotification(const QVariantMap& userInfo, TUKRootGroupObjectView* canvasRoot)
{
    // A notification that arrives during a print is dropped, not queued.
    if (userInfo.isEmpty() || sPrinting)
        return;
    // From the first question to the server to the last message: finding the queue may wait on the server too.
    PrintingScope printing;
    const QString uri = userInfo.value(QString::fromLatin1(TukNoteKey::PrinterURI)).toString();
    CupsConnection::Answer failure;
    const QString printer = printerForURI(uri, &failure);
    if (printer.isEmpty()) {
        // A printer was chosen, but its queue is gone or the server does not answer.
        if (!uri.isEmpty())
            showPrinterGone(serverReason(failure,
                TukComFunc::getUserDefaultValue(QString::fromLatin1(PrintDLG::kPrinterQueueKey)).toString()));
        return;
    }
    Settings settings;
    settings.made = userInfo.value(QString::fromLatin1(TukNoteKey::LabelMadeType)).toInt();
    settings.density = userInfo.value(QString::fromLatin1(TukNoteKey::PrintDensity)).toInt();
    settings.margin = userInfo.value(QString::fromLatin1(TukNoteKey::PrintMargin)).toInt();
    settings.copies = userInfo.value(QString::fromLatin1(TukNoteKey::PrintCopies)).toInt();
    const int mode = userInfo.value(QString::fromLatin1(TukNoteKey::PrintMode)).toInt();
    switch (mode) {
    case 1:
        printCurrentLable(printer, settings, canvasRoot);
        break;
    case 2:
        printSelectLable(userInfo.value(QString::fromLatin1(TukNoteKey::PrintFilePath)).toString(), printer,
            settings);
        break;
    case 3:
        // The key must be present, but its list may be empty: an empty list still goes on to the
        // job.
        if (userInfo.contains(QString::fromLatin1(TukNoteKey::RecordDataArray)))
            filePrintWithCurrentLable(printer, settings,
                userInfo.value(QString::fromLatin1(TukNoteKey::RecordDataArray)).toStringList(), canvasRoot);
        break;
    default:
        break;
    }
    // The barcode warning's tick lives in one job; the stored flag is cleared after every print.
    if (AppSettingManager* appSettings = TukAppServices::settingManager())
        appSettings->setDontShowBarcodeMsgInFutureFlg(0);
}

// Asks for a start number for each object directly under the root that wants one; objects inside
// groups are not looked at. The answers are held back until every dialog is confirmed, so
// cancelling the second of two leaves the first number unchanged as well. True also when nothing
// had to be asked; false means the caller must not print.
bool TukPrintEntry::showSerializeDialogs(Label* label)
{
    RootLabelObject* root = label != nullptr ? label->getRootLabelObjectRef() : nullptr;
    if (root == nullptr)
        return false;
    std::vector<std::pair<SerialGroup*, unsigned int>> answers;
    for (LabelObject* object : *root->getObjectsRef()) {
        SerialGroup* serial = askingSerial(object);
        if (serial == nullptr)
            continue;
        SerialNumInquiry dialog;
        dialog.setMNumber(serial->getStartNumber());
        if (!dialog.show())
            return false;
        answers.emplace_back(serial, dialog.mNumber());
    }
    // An answer of 0 keeps the start number already stored.
    for (const auto& [serial, number] : answers)
        if (number != 0)
            serial->setStartNumber(number);
    return true;
}

// Both results are null unless the copy succeeds. With no current label the status is still
// TUK_OK, so callers must test the label as well as the status. The copy belongs to the caller,
// who ends it with closeCopiedCurrentLabel(); the database stays the database manager's and must
// not be freed.
TUKSTATUS TukPrintEntry::openCopiedCurrentLabel(Label** label, Database** dataBase)
{
    if (label == nullptr || dataBase == nullptr)
        return TUK_ERR_BADARG;
    *label = nullptr;
    *dataBase = nullptr;
    Label* current = TukLabelDocument::currentLabel();
    if (current == nullptr)
        return TUK_OK;
    DatabaseManager* databases = TukAppServices::databaseManager();
    Database* database = databases != nullptr ? databases->getDatabase() : nullptr;
    // The database path and the selected record are set on the current label before it is
    // serialized; set later, they could not be in the bytes the copy is read from.
    current->setConnectDBPath(database != nullptr ? database->getDatabasePath() : nullptr);
    TukAppServices* app = TukAppServices::instance();
    const std::int64_t selected = app != nullptr ? app->mSelectRecordIndex() : -1;
    // The record index is stored as a short, so it is clamped first: 40000 becomes 32767, where a
    // bare cast would wrap to a negative number. Anything below -1 becomes -1, the same value used
    // when there is no application object.
    current->setSelectedRecordIndex(static_cast<short>(std::clamp<std::int64_t>(selected, -1, 0x7FFF)));

    unsigned long size = 0;
    // The first call has no buffer and only obtains the size; the second writes into a buffer of
    // that size. The label must not change between the two.
    TUKSTATUS status = current->serialize(nullptr, size);
    if (status != TUK_OK)
        return status;
    std::vector<unsigned char> bytes;
    try {
        // The size comes from the label, so a very large one may not fit in memory. The exception
        // is turned into a status here because callers check only the status.
        bytes.resize(size);
    } catch (const std::bad_alloc&) {
        return TUK_ERR_MEMORY;
    }
    void* buffer = bytes.data();
    status = current->serialize(buffer, size);
    if (status != TUK_OK)
        return status;
    Label* copy = nullptr;
    {
        // The block limits the guard to the reading itself: the counters are back before the
        // result is tested, whether or not a copy came out. The bytes vector is declared outside
        // it and so outlives the reader that uses its buffer.
        CounterGuard counters;
        // The copy keeps every object's identifier: the default text of a text-file print is found by it.
        Serializer reader(buffer, size, 0);
        reader.setKeepsIdentifiers(true);
        copy = Label::deserialize(reader, nullptr);
    }
    if (copy == nullptr)
        return TUK_ERR_GENERAL;
    *label = copy;
    *dataBase = database;
    return TUK_OK;
}

// Accepts null, and refuses the current label so that cleaning up after a print cannot close the
// user's document. The pointer is passed by value, so the caller's own variable is not cleared and
// must not be used afterwards.
void TukPrintEntry::closeCopiedCurrentLabel(Label* label)
{
    if (label != nullptr && label != TukLabelDocument::currentLabel())
        LabelManager::closeLabel(&label);
}

// Builds the views a job draws from and gives them the label's area as frame and page. The label
// must stay open while they are in use. Null when the label has no root object or the views could
// not be made.
std::shared_ptr<TUKRootGroupObjectView> TukPrintEntry::loadWithRootGrouphLabelObjectPrint(Label* label, double scale)
{
    if (label == nullptr || label->getRootLabelObjectRef() == nullptr)
        return nullptr;
    const QRectF area = TukLabelDocument::getLabelAreaSizeDidOrient(static_cast<float>(scale),
        TukLabelDocument::getLabelFold(label), label);
    TukUIFitStringAlert* fit = TukUIFitStringAlert::sharedInstance();
    if (fit != nullptr)
        fit->setEnabled(false);
    // The shared fit alert is off while the views are built, and it is turned on again before the
    // null test, so that a failed build does not leave it disabled for the rest of the program.
    std::shared_ptr<TUKRootGroupObjectView> root = TUKLabelViewController::createRootGroupView(label);
    if (fit != nullptr)
        fit->setEnabled(true);
    if (root == nullptr)
        return nullptr;
    // Only the size of the area is used; the origin is set to 0,0 so that the frame and the page
    // area start at the same corner. The area was measured at the same scale that is set as zoom
    // below, and the two have to agree.
    const QRectF bounds(0, 0, area.width(), area.height());
    root->setFrame(bounds);
    root->setZoomScale(scale);
    root->setPageAreaBounds(bounds, true);
    return root;
}

// Adds a text object covering the whole label area to the given label and returns its view, which
// the caller still has to put into a view group. The area is measured at scale 1; scale affects
// only the view's zoom.
TUKObjectViewPtr TukPrintEntry::newDefaultTextView(double scale, Label* label)
{
    RootLabelObject* root = label != nullptr ? label->getRootLabelObjectRef() : nullptr;
    if (root == nullptr)
        return nullptr;
    const QRectF area = TukLabelDocument::getLabelAreaSizeDidOrient(1.0f, TukLabelDocument::getLabelFold(label), label);
    // Positions are page-area relative: the text spans the whole area.
    char name[] = "Object";
    int itemKind = 0;
    LabelObject* object = LabelObjectCreator::objectCreate({0, 0},
        {static_cast<float>(area.width()), static_cast<float>(area.height())}, name, &itemKind, OBJECTTYPE_TEXT);
    if (object == nullptr)
        return nullptr;
    root->addLabelObject(object, 1);
    TUKObjectViewPtr view = TUKObjectViewFactory::createProductWithObject(object);
    // The reference from objectCreate() is given up last, since both the label and the view
    // factory still need the pointer. This happens even if no view was made, and the object then
    // remains in the label.
    object->Release();
    if (view != nullptr)
        view->setZoomScale(scale);
    return view;
}

// Paper and margins are read with the same factor, because the other overload subtracts one from
// the other. A null label gives an invalid size and leaves jobRotate unwritten.
QSizeF TukPrintEntry::pageSize(Label* label, int* jobRotate)
{
    if (label == nullptr)
        return {};
    const tagTUKSize paper = label->getSize(0.24f);
    const tagTUKMargin margin = label->getMargin(0.24f);
    return pageSize(paper.width, paper.height, margin.top, margin.bottom, margin.left, margin.right,
        TukLabelDocument::getLabelFold(label), TukLabelDocument::getLabelRotate(label),
        TukLabelDocument::getLabelRotation(label) != 0, jobRotate);
}

// The page is the paper less its margins, cut down to whole units, with the paper's height as the
// page's width. Paper 100.8 wide and 200.9 high with margins of 5 above and below and 3 at each
// side gives a = 190 and b = 94, so the page is 190 by 94, or 94 by 190 with rotationFlag set.
QSizeF TukPrintEntry::pageSize(float paperWidth, float paperHeight, float top, float bottom, float left, float right,
    int fold, int orientation, bool rotationFlag, int* jobRotate)
{
    // A folded label gets equal margins on one pair of sides, both taking the larger value: left 3
    // and right 7 become 7 and 7, so 14 is taken from the width and not 10. The orientation
    // chooses the pair. This must come before the subtraction below.
    if (fold == TukPrint::kFoldFolded) {
        if (orientation == TukPrint::kRotateNone)
            left = right = std::max(left, right);
        else
            top = bottom = std::max(top, bottom);
    }
    const float a = std::trunc(paperHeight - top - bottom);
    const float b = std::trunc(paperWidth - left - right);
    int rotate = orientation;
    QSizeF page(a, b);
    // Swapping the sides and flipping the turn belong together. The first changes the page's
    // shape, the second tells the job that its content now lies the other way; doing one alone
    // would set the content across the page.
    if (rotationFlag) {
        page = QSizeF(b, a);
        rotate = orientation == TukPrint::kRotateNone ? TukPrint::kRotateTurned : TukPrint::kRotateNone;
    }
    if (jobRotate != nullptr)
        *jobRotate = rotate;
    return page;
}

std::int64_t TukPrintEntry::printCurrentLable(const QString& printer, const Settings& settings,
    TUKRootGroupObjectView* canvasRoot)
{
    Label* current = TukLabelDocument::currentLabel();
    // The dialogs write to the current document before it is copied. The copy therefore prints
    // from the numbers just entered, and the later count-up continues from the same ones.
    if (current == nullptr || !showSerializeDialogs(current))
        return 0;
    Label* copy = nullptr;
    Database* database = nullptr;
    if (openCopiedCurrentLabel(&copy, &database) != TUK_OK || copy == nullptr) {
        showJobFailed();
        return 0;
    }
    std::int64_t pages = 0;
    std::shared_ptr<TUKRootGroupObjectView> root = loadWithRootGrouphLabelObjectPrint(copy, 1.0);
    if (root == nullptr) {
        showJobFailed();
    } else {
        TukCurrentPrint job(printer, root, database);
        pages = runJob(job, copy, settings);
        // Counts in the document, not in the copy, which is closed just below.
        countUpDocument(canvasRoot, pages);
    }
    closeCopiedCurrentLabel(copy);
    return pages;
}

// The file is opened as a label of its own, so no copy is needed and the current document is not
// touched. Numbers entered in the dialogs go into this opened label, and no count-up follows the
// print.
std::int64_t TukPrintEntry::printSelectLable(const QString& path, const QString& printer, const Settings& settings)
{
    TukLabelDocument* manager = TukLabelDocument::current();
    if (manager == nullptr || path.isEmpty())
        return 0;
    // The file merges from its own linked database; the current one stands in only when it has none.
    std::unique_ptr<Database> linked;
    Label* label = manager->openLabelWithPath(path, false, false, &linked);
    if (label == nullptr)
        return 0;
    std::int64_t pages = 0;
    if (showSerializeDialogs(label)) {
        std::shared_ptr<TUKRootGroupObjectView> root = loadWithRootGrouphLabelObjectPrint(label, 1.0);
        if (root == nullptr) {
            showJobFailed();
        } else {
            DatabaseManager* databases = TukAppServices::databaseManager();
            Database* database = nullptr;
            // A database is looked for only when some view is tied to a field; otherwise the job
            // gets null. The linked database is owned by the variable above, which is declared
            // before the job and so outlives it.
            if (root->isConnectFieldIDRecursive())
                database = linked != nullptr ? linked.get() : databases != nullptr ? databases->getDatabase() : nullptr;
            TukSelectPrint job(printer, root, database, label->getSelectedRecordIndex());
            pages = runJob(job, label, settings);
        }
    }
    // Reached after a cancelled dialog, a failed load and a finished print alike, so the opened
    // label is closed in each case.
    LabelManager::closeLabel(&label);
    return pages;
}

std::int64_t TukPrintEntry::filePrintWithCurrentLable(const QString& printer, const Settings& settings,
    const QStringList& recordDatas, TUKRootGroupObjectView* canvasRoot)
{
    Label* current = TukLabelDocument::currentLabel();
    if (current == nullptr || !showSerializeDialogs(current))
        return 0;
    Label* copy = nullptr;
    Database* database = nullptr;
    if (openCopiedCurrentLabel(&copy, &database) != TUK_OK || copy == nullptr) {
        showJobFailed();
        return 0;
    }
    std::int64_t pages = 0;
    std::shared_ptr<TUKRootGroupObjectView> root = loadWithRootGrouphLabelObjectPrint(copy, 1.0);
    if (root == nullptr) {
        showJobFailed();
    } else {
        // The copy kept its identifiers, so the document's default text ID also finds the matching
        // view here. The cast is null both when nothing has that ID and when the view found is not
        // a text, and either way a new text is made.
        tagTUKObjectID textID = copy->getDefaultTextID();
        const TUKObjectViewPtr found = root->objectViewAtIDRecursive(textID);
        if (dynamic_cast<TUKTextObjectView*>(found.get()) == nullptr) {
            if (TUKObjectViewPtr text = newDefaultTextView(1.0, copy)) {
                root->addObjectView(text, false);
                // The new view joined after the group had been given its page area, so the root
                // and the area are set once more to reach it too. The text was added to the copy,
                // so the user's document does not gain an object.
                root->setRootGroupView(root.get());
                root->setPageAreaBounds(root->pageAreaBounds(), true);
                textID = text->objectID();
            }
        }
        TukFilePrint job(printer, root, recordDatas, textID, database);
        pages = runJob(job, copy, settings);
        countUpDocument(canvasRoot, pages);
    }
    closeCopiedCurrentLabel(copy);
    return pages;
}
