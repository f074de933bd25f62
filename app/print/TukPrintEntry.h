// TukPrintEntry: where every print starts. It finds the queue of the chosen printer, asks the start numbers,
// prints a copy of the label through a root group view of its own at scale 1 with the job of the print mode,
// and after a print of the current label counts the document's serial numbers up by the pages printed.
#pragma once

#include "app/canvas/TUKObjectView.h"
#include "app/print/CupsConnection.h"
#include "core/base/TukStatus.h"

#include <QSizeF>
#include <QStringList>
#include <QVariantMap>

#include <cstdint>
#include <memory>

class Database;
class Label;
class TUKRootGroupObjectView;

class TukPrintEntry {
public:
    struct Settings {
        std::int64_t made = 0;
        std::int64_t density = 0;
        std::int64_t margin = 0;
        std::int64_t copies = 1;
    };

    // The print notification's user info; the canvas's root group view is counted up after modes 1 and 3
    // (null: the current label's objects are counted up through views of their own).
    static void labelPrintNotification(const QVariantMap& userInfo, TUKRootGroupObjectView* canvasRoot);
    // The queue that prints to a device URI: the queue the print dialog stored when it still has that URI.
    // failure (when given) gets why the server could not be asked.
    static QString printerForURI(const QString& uri, CupsConnection::Answer* failure = nullptr);

    // Each answers the pages printed (0 for nothing, a cancel or a failure).
    static std::int64_t printCurrentLable(const QString& printer, const Settings& settings,
        TUKRootGroupObjectView* canvasRoot);
    static std::int64_t printSelectLable(const QString& path, const QString& printer, const Settings& settings);
    static std::int64_t filePrintWithCurrentLable(const QString& printer, const Settings& settings,
        const QStringList& recordDatas, TUKRootGroupObjectView* canvasRoot);

    // Asks the start number of every top-level serial-numbered text and barcode that asks at print; false when
    // one was cancelled (then nothing is stored).
    static bool showSerializeDialogs(Label* label);
    // A separate copy of the current label, made in memory; the database is the current one.
    static TUKSTATUS openCopiedCurrentLabel(Label** label, Database** dataBase);
    static void closeCopiedCurrentLabel(Label* label);
    // The view tree of a label for printing: frame and page area both the label area at the origin.
    static std::shared_ptr<TUKRootGroupObjectView> loadWithRootGrouphLabelObjectPrint(Label* label, double scale);
    // A text spanning the label area, added to the label; its view at the scale.
    static TUKObjectViewPtr newDefaultTextView(double scale, Label* label);
    // The page in whole points for a label, and the job's orientation code.
    static QSizeF pageSize(Label* label, int* jobRotate);
    static QSizeF pageSize(float paperWidth, float paperHeight, float top, float bottom, float left, float right,
        int fold, int orientation, bool rotationFlag, int* jobRotate);

    // A print is running: document commands and a second print wait for it.
    static bool isPrinting();
};
