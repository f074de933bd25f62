// The label printer family as installed (printer/Printers.txt): the maker's USB vendor identifier, the four
// USB product identifiers, which are also the models' PPD model numbers, and the four model names in the order
// of printer types 1 to 4. Read only; the program never writes them.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct PrinterFamily {
    quint16 vendorID = 0;
    QList<quint16> productIDs;
    QStringList modelNames;

    // The installed settings, read once.
    static const PrinterFamily& installed();
    // The settings of one file; an unreadable file or value leaves that part empty (vendor 0).
    static PrinterFamily fromFile(const QString& path);

    bool isFamilyProduct(int modelNumber) const;
};
