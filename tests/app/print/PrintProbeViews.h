// Views for the print tests that write what their page shows as plain text, so pdftotext reads it back: the
// record they show (field 1 of the print database, else the record index) and a serial number of their own;
// a chosen record can fail its refresh like a picture (1000) or a barcode (2000) that cannot be made.
#pragma once

#include "app/canvas/TUKRootGroupObjectView.h"
#include "app/canvas/TUKTextObjectView.h"
#include "app/canvas/text/AttributedTukString.h"
#include "core/database/Database.h"
#include "core/database/DatabaseTable.h"
#include "core/label/TextLabelObject.h"

#include <QFont>
#include <QMap>
#include <QPainter>

namespace printtest {

inline void drawProbeText(QPainter& painter, const QString& text)
{
    painter.save();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(9);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(2, 12), text);
    painter.restore();
}

class ProbeView : public TUKObjectView {
public:
    ProbeView(LabelObject* object, bool usesFields, bool serialOn)
        : TUKObjectView(object), mUsesFields(usesFields), mSerialOn(serialOn)
    {
    }

    bool isConnectDataBase() const override { return mUsesFields; }
    bool isEnableSerial() const override { return mSerialOn; }
    int updataImageWithScale(double) override { return failing.value(selectDBRecord(), 0); }
    void countUpSerialNumber(bool) override { ++serial; }
    void backupSerialNumber(TukSerialSnapshots& snapshot) override { snapshot.append({serial, objectID()}); }
    void restoreSerialNumber(const TukSerialSnapshots& snapshot, bool) override
    {
        for (const TukSerialSnapshot& entry : snapshot)
            if (entry.objectID == objectID())
                serial = entry.startNumber;
    }

    QString shown() const
    {
        TUKRootGroupObjectView* root = rootGroupView();
        const Database* database = root != nullptr ? root->printDataBase() : nullptr;
        const DatabaseTable* table = database != nullptr ? database->getDatabaseTableAtIndex(0) : nullptr;
        if (table != nullptr) {
            const char* cell = table->getCell(static_cast<int>(selectDBRecord()), 1);
            return QString::fromUtf8(cell != nullptr ? cell : "-");
        }
        return QStringLiteral("R%1").arg(selectDBRecord());
    }

    void paint(QPainter& painter, TukDrawTarget) override
    {
        drawProbeText(painter, QStringLiteral("%1 S%2").arg(shown()).arg(serial));
    }

    unsigned int serial = 0;
    QMap<std::int64_t, int> failing; // record index -> refresh result

private:
    bool mUsesFields;
    bool mSerialOn;
};

// The default text of a print from a text file: shows its own text, or field 1 of the line's database.
class FileProbeView : public TUKTextObjectView {
public:
    explicit FileProbeView(TextLabelObject* object) : TUKTextObjectView(object) {}

    bool isConnectDataBase() const override { return usesFields; }
    int updataImageWithScale(double) override { return failing.value(shown(), 0); }

    QString shown() const
    {
        TUKRootGroupObjectView* root = rootGroupView();
        const Database* line = root != nullptr ? root->filePrintDataBase() : nullptr;
        if (const DatabaseTable* table = line != nullptr ? line->getDatabaseTableAtIndex(0) : nullptr) {
            const char* cell = table->getCell(0, 1);
            return QStringLiteral("F:") + QString::fromUtf8(cell != nullptr ? cell : "-");
        }
        const auto text = AttributedTukString::stringWithTukString(*typedObject()->getAttributeTextRef());
        return text.has_value() ? text->string().simplified() : QString();
    }

    void paint(QPainter& painter, TukDrawTarget) override { drawProbeText(painter, shown()); }

    bool usesFields = false;
    QMap<QString, int> failing; // shown text -> refresh result
};

// Draws an "F" filling its frame: its heavy corner is the top left of the label.
class InkProbeView : public TUKObjectView {
public:
    explicit InkProbeView(LabelObject* object) : TUKObjectView(object) {}

    void paint(QPainter& painter, TukDrawTarget) override
    {
        const double w = frame().width();
        const double h = frame().height();
        painter.save();
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawRect(QRectF(0, 0, w * 0.25, h));
        painter.drawRect(QRectF(0, 0, w, h * 0.25));
        painter.drawRect(QRectF(0, h * 0.5, w * 0.5, h * 0.2));
        painter.restore();
    }
};

} // namespace printtest
