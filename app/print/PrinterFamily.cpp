// The file has the localisation tables' KEY=value format, so it is read with the same reader.
#include "app/print/PrinterFamily.h"

#include "app/base/TukBundle.h"

namespace {

// "0xF1E0" or "61920" -> the number; nothing outside 1 to 0xFFFF.
bool parseId(const QString& text, quint16* value)
{
    bool ok = false;
    // Base 0 takes the base from the prefix, so a leading zero means octal and "010" gives 8. The
    // test on the full uint comes before the cast: 0x1F1E0 is refused, not cut to 0xF1E0.
    const uint number = text.trimmed().toUInt(&ok, 0);
    if (!ok || number == 0 || number > 0xFFFF)
        return false;
    *value = static_cast<quint16>(number);
    return true;
}

} // namespace

const PrinterFamily& PrinterFamily::installed()
{
    // The first call reads the file; later changes to it show only after a restart.
    static const PrinterFamily family =
        fromFile(TukBundle::mainBundle().resourcePath(QStringLiteral("printer/Printers.txt")));
    return family;
}

PrinterFamily PrinterFamily::fromFile(const QString& path)
{
    PrinterFamily family;
    TukBundle table;
    if (!table.loadStrings(path))
        return family;
    const auto value = [&table](const char* key) {
        const QString k = QString::fromLatin1(key);
        return table.hasKey(k) ? table.localizedString(k) : QString();
    };
    quint16 id = 0;
    if (parseId(value("USBVendorID"), &id))
        family.vendorID = id;
    // An entry that does not parse is dropped and the following ones move up; id is written only
    // on success, so no earlier value is appended twice.
    for (const QString& part : value("USBProductIDs").split(u',', Qt::SkipEmptyParts))
        if (parseId(part, &id))
            family.productIDs.append(id);
    for (const QString& part : value("ModelNames").split(u',', Qt::SkipEmptyParts))
        family.modelNames.append(part.trimmed());
    return family;
}

bool PrinterFamily::isFamilyProduct(int modelNumber) const
{
    // The range is tested first, since the cast would turn 0x1F1E0 into 0xF1E0 and could match.
    return modelNumber > 0 && modelNumber <= 0xFFFF && productIDs.contains(static_cast<quint16>(modelNumber));
}
