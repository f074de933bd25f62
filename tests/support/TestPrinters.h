// How a failed expectation shows the program's strings: as text, not as the bytes of the object. Every test
// source sees this header (the test targets include it first), since GoogleTest finds a printer only where the
// comparison is compiled.
#pragma once

#include "core/text/TUKString.h"

#include <ostream>

inline void PrintTo(const TUKString& text, std::ostream* out)
{
    *out << "TUKString(\"" << (text.getStrings() != nullptr ? text.getStrings() : "") << "\", "
         << text.getAttributeCount() << " attributes)";
}

#ifdef QT_CORE_LIB
#include <QByteArray>
#include <QDebug>
#include <QLatin1String>
#include <QString>
#include <QStringView>
#include <QVariant>

inline void PrintTo(QStringView text, std::ostream* out)
{
    *out << '"' << text.toUtf8().constData() << '"';
}

inline void PrintTo(const QString& text, std::ostream* out)
{
    if (text.isNull())
        *out << "QString()";
    else
        PrintTo(QStringView(text), out);
}

inline void PrintTo(QLatin1String text, std::ostream* out)
{
    PrintTo(QString(text), out);
}

// Bytes as text where they are printable; the rest escaped, so a stray byte shows where it is.
inline void PrintTo(const QByteArray& bytes, std::ostream* out)
{
    static const char digits[] = "0123456789abcdef";
    *out << "b\"";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '"' || byte == '\\')
            *out << '\\' << c;
        else if (byte >= 0x20 && byte < 0x7f)
            *out << c;
        else
            *out << "\\x" << digits[byte >> 4] << digits[byte & 0xf];
    }
    *out << '"';
}

// A value of any type as Qt's debug stream shows it: its type and its value.
inline void PrintTo(const QVariant& value, std::ostream* out)
{
    QString text;
    QDebug(&text).nospace() << value;
    *out << text.toUtf8().constData();
}
#endif
