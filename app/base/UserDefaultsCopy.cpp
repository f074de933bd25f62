// The window settings held in memory and written whole by the program's own writer; see UserDefaultsCopy.h.
#include "app/base/UserDefaultsCopy.h"

#include "core/files/AtomicFile.h"
#include "core/files/FileReason.h"
#include "core/files/FileSystem.h"
#include "core/files/RegularFile.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>

#include <cerrno>
#include <memory>
#include <utility>

namespace {

// Keeps settings as a map in memory and reads and writes them as INI text in the forms of
// QSettings. open parses the source into the map, value and setValue touch the map alone, and sync
// has write turn it into text and replace the target through an AtomicFile. While a Batch lives,
// sync only notes the object, and the last Batch to end writes it. The target, the held sync and
// the last failure are process-wide statics without a lock. An object whose target is empty writes
// nothing.
QString& openedTarget()
{
    static QString target;
    return target;
}

// Counts the living Batch objects, so they may nest. The pending object is not owned here and must
// outlive the last batch, whose destructor writes it.
struct HeldDefaultsSyncs {
    int batches = 0;
    UserDefaultsCopy* pending = nullptr; // the values whose write waits for the last batch to end
};

HeldDefaultsSyncs& heldDefaultsSyncs()
{
    static HeldDefaultsSyncs h;
    return h;
}

// Empty until a write fails, and emptied again by a write that succeeds or finds the file up to
// date.
std::optional<UserDefaultsCopy::Failure>& defaultsFailure()
{
    static std::optional<UserDefaultsCopy::Failure> f;
    return f;
}

// QSettings' INI forms, which its own files hold: a key's letters, digits and "_-." as they are, a slash as a
// backslash, anything else as %XX or %UXXXX.
constexpr char kIniHexDigits[] = "0123456789ABCDEF";

// A space becomes %20, U+00E9 becomes %E9 and U+3042 becomes %U3042. The equals sign turns into
// %3D, so iniValues can end a key at the first one it meets.
void appendIniKey(const QString& key, QByteArray& out)
{
    for (const QChar qch : key) {
        uint ch = qch.unicode();
        if (ch == '/') {
            out += '\\';
        } else if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' ||
            ch == '-' || ch == '.') {
            out += static_cast<char>(ch);
        } else if (ch <= 0xFF) {
            out += '%';
            out += kIniHexDigits[ch / 16];
            out += kIniHexDigits[ch % 16];
        } else {
            out += "%U";
            char code[4];
            // Filled from the last place, because the remainder gives the lowest digit first.
            for (int j = 3; j >= 0; --j) {
                code[j] = kIniHexDigits[ch % 16];
                ch >>= 4;
            }
            out.append(code, 4);
        }
    }
}

// Gives -1 for a character that is no hex digit, so callers must test the result before shifting
// it into a code.
int iniHexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Undoes appendIniKey. An escape that is cut short or has a wrong digit, such as %4 at the end or
// %zz, stays in the key as plain text.
QString iniKeyOf(const QByteArray& text)
{
    QString key;
    QByteArray plain; // bytes outside the escapes, read as UTF-8 together
    const auto flush = [&] {
        key += QString::fromUtf8(plain);
        plain.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '\\') {
            // The U is no hex digit, so the four-digit form cannot be confused with the two-digit
            // one tested below. The length is checked first, which keeps the reads inside the
            // text.
            plain += '/';
        } else if (c == '%' && i + 5 < text.size() && text.at(i + 1) == 'U' && iniHexValue(text.at(i + 2)) >= 0 &&
            iniHexValue(text.at(i + 3)) >= 0 && iniHexValue(text.at(i + 4)) >= 0 && iniHexValue(text.at(i + 5)) >= 0) {
            // The bytes collected so far go in before the decoded character, which keeps the order
            // and lets a UTF-8 sequence be decoded in one piece.
            flush();
            key += QChar(static_cast<char16_t>(iniHexValue(text.at(i + 2)) << 12 | iniHexValue(text.at(i + 3)) << 8 |
                iniHexValue(text.at(i + 4)) << 4 | iniHexValue(text.at(i + 5))));
            i += 5;
        } else if (c == '%' && i + 2 < text.size() && iniHexValue(text.at(i + 1)) >= 0 &&
            iniHexValue(text.at(i + 2)) >= 0) {
            flush();
            key += QChar(static_cast<char16_t>(iniHexValue(text.at(i + 1)) << 4 | iniHexValue(text.at(i + 2))));
            i += 2;
        } else {
            plain += c;
        }
    }
    flush();
    return key;
}

// A value as QSettings turns it into text before escaping it.
QString iniValueText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return QStringLiteral("@Invalid()");
    case QMetaType::QByteArray:
        // Latin-1 maps each byte to the character of the same number, so arbitrary bytes pass
        // through a QString and toLatin1 in iniValueOf gets them back.
        return QStringLiteral("@ByteArray(") + QString::fromLatin1(value.toByteArray()) + QLatin1Char(')');
    case QMetaType::QRect: {
        const QRect r = value.toRect();
        return QStringLiteral("@Rect(%1 %2 %3 %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }
    case QMetaType::QSize:
        return QStringLiteral("@Size(%1 %2)").arg(value.toSize().width()).arg(value.toSize().height());
    case QMetaType::QPoint:
        return QStringLiteral("@Point(%1 %2)").arg(value.toPoint().x()).arg(value.toPoint().y());
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double: {
        // Numbers and booleans lose their type here: an int 12 is written as 12 and comes back as
        // a string, which the reader of the value has to convert.
        QString text = value.toString();
        if (text.contains(QChar::Null))
            return QStringLiteral("@String(") + text + QLatin1Char(')');
        // A leading @ marks a typed form, so a plain text @home is written as @@home and
        // iniValueOf takes one off again.
        if (text.startsWith(QLatin1Char('@')))
            text.prepend(QLatin1Char('@'));
        return text;
    }
    default: {
        QByteArray bytes;
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        // The stream version must match the one in iniValueOf, and changing it would make values
        // already written unreadable.
        stream.setVersion(QDataStream::Qt_4_0);
        stream << value;
        return QStringLiteral("@Variant(") + QString::fromLatin1(bytes) + QLatin1Char(')');
    }
    }
}

QVariant iniValueOf(const QString& text)
{
    if (!text.startsWith(QLatin1Char('@')))
        return text;
    // Tested before the typed forms, as a doubled @ means that the rest is plain text, whatever it
    // looks like.
    if (text.startsWith(QLatin1String("@@")))
        return text.mid(1);
    if (!text.endsWith(QLatin1Char(')')))
        return text;
    // The prefix has 11 characters and the closing bracket is one more, hence 12 off the length.
    // The forms below count the same way with their own prefixes.
    if (text.startsWith(QLatin1String("@ByteArray(")))
        return text.mid(11, text.size() - 12).toLatin1();
    if (text.startsWith(QLatin1String("@String(")))
        return text.mid(8, text.size() - 9);
    if (text.startsWith(QLatin1String("@Variant("))) {
        QByteArray bytes = text.mid(9, text.size() - 10).toLatin1();
        QDataStream stream(&bytes, QIODevice::ReadOnly);
        stream.setVersion(QDataStream::Qt_4_0);
        QVariant value;
        stream >> value;
        // Damaged stream data gives an invalid value, which iniValues treats as no entry for the
        // key.
        return stream.status() == QDataStream::Ok ? value : QVariant();
    }
    if (text == QLatin1String("@Invalid()"))
        return QVariant();
    // The geometry QSettings writes as numbers in words.
    for (const auto& [prefix, count] : {std::pair{QLatin1String("@Rect("), 4}, std::pair{QLatin1String("@Size("), 2},
             std::pair{QLatin1String("@Point("), 2}}) {
        if (!text.startsWith(prefix))
            continue;
        // For @Rect(10 20 300 200) the words are 10, 20, 300 and 200: position, then width and
        // height. A wrong count leaves the value as text, and a word that is no number counts as
        // 0.
        const QStringList words =
            text.mid(prefix.size(), text.size() - prefix.size() - 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() != count)
            return text;
        int n[4] = {};
        for (int i = 0; i < count; ++i)
            n[i] = words.at(i).toInt();
        if (count == 4)
            return QRect(n[0], n[1], n[2], n[3]);
        return prefix == QLatin1String("@Size(") ? QVariant(QSize(n[0], n[1])) : QVariant(QPoint(n[0], n[1]));
    }
    return text;
}

bool isIniHexDigit(uint ch)
{
    // The range is tested before the cast, as U+0131 cut down to a char would pass for the digit
    // 1.
    return ch < 0x80 && iniHexValue(static_cast<char>(ch)) >= 0;
}

// The escaped form: C escapes, control characters (and for bytes, all above 0x7E) as \x, the text quoted when it
// holds a separator or starts or ends with a space.
void appendIniString(const QString& text, QByteArray& out)
{
    const bool bytes = text.startsWith(QLatin1String("@ByteArray(")) || text.startsWith(QLatin1String("@Variant("));
    // The buffer already holds the key and perhaps earlier list items, so the quoting below looks
    // only at what this call added.
    const qsizetype start = out.size();
    bool quote = false;
    bool hexFollows = false; // a hex digit after \x.. or \0 would read as part of it
    for (const QChar qch : text) {
        const uint ch = qch.unicode();
        if (ch == ';' || ch == ',' || ch == '=')
            quote = true;
        // Character 1 followed by the letter A is written as \x1\x41; a bare A would make it \x1A,
        // a single character. The flag stays set, since the digit is now a \x escape itself.
        if (hexFollows && isIniHexDigit(ch)) {
            out += "\\x" + QByteArray::number(ch, 16);
            continue;
        }
        hexFollows = false;
        switch (ch) {
        case '\0':
            out += "\\0";
            hexFollows = true;
            break;
        case '\a': out += "\\a"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\v': out += "\\v"; break;
        case '"':
        case '\\':
            out += '\\';
            out += static_cast<char>(ch);
            break;
        default:
            if (ch <= 0x1F || (ch >= 0x7F && bytes)) {
                out += "\\x" + QByteArray::number(ch, 16);
                hexFollows = true;
            } else if (!bytes) {
                out += QString(qch).toUtf8();
            } else {
                out += static_cast<char>(ch);
            }
        }
    }
    // Without quotes iniStringsOf would cut at a semicolon, split at a comma and trim the outer
    // spaces. An empty text adds nothing, and the test of start guards the two reads.
    if (quote || (start < out.size() && (out.at(start) == ' ' || out.at(out.size() - 1) == ' '))) {
        out.insert(start, '"');
        out += '"';
    }
}

void appendIniValue(const QVariant& value, QByteArray& out)
{
    // A list's items are escaped one by one and joined by commas. A list of one item has no comma,
    // so it reads back as a single value.
    if (value.typeId() != QMetaType::QStringList && value.typeId() != QMetaType::QVariantList) {
        appendIniString(iniValueText(value), out);
        return;
    }
    const QVariantList items = value.toList();
    // An empty list would look like an empty string, so it gets the form that iniValueOf reads as
    // no value.
    if (items.isEmpty()) {
        out += "@Invalid()";
        return;
    }
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0)
            out += ", ";
        appendIniString(iniValueText(items.at(i)), out);
    }
}

// The unescaped strings of a value; more than one when it is a list (a comma outside quotes). Spaces around an
// item are dropped, but not those in quotes.
QStringList iniStringsOf(const QByteArray& bytes, bool& isList)
{
    const QString text = QString::fromUtf8(bytes);
    QStringList strings;
    QString current;
    qsizetype keep = 0; // how much of current stays: up to its last character that is no space outside quotes
    bool quoted = false;
    isList = false;
    const auto add = [&](QChar c, bool kept) {
        // Leading spaces are dropped, but not those that came from quotes or an escape, which kept
        // marks.
        if (current.isEmpty() && !kept && c.isSpace())
            return;
        current += c;
        if (kept || !c.isSpace())
            keep = current.size();
    };
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c == u'"') {
            // Quotes only switch the state and are not part of the text. What was gathered up to
            // here, spaces included, is safe from the trimming.
            quoted = !quoted;
            keep = current.size();
            ++i;
            continue;
        }
        // Outside quotes a semicolon starts a comment, so the rest of the line is ignored.
        if (!quoted && c == u';')
            break;
        if (!quoted && c == u',') {
            current.truncate(keep);
            strings << current;
            current.clear();
            keep = 0;
            isList = true;
            ++i;
            continue;
        }
        // A backslash that is the last character has nothing to escape and is added as it stands.
        if (c == u'\\' && i + 1 < n) {
            const QChar e = text.at(i + 1);
            i += 2;
            switch (e.unicode()) {
            case 'a': add(QChar(u'\a'), true); break;
            case 'b': add(QChar(u'\b'), true); break;
            case 'f': add(QChar(u'\f'), true); break;
            case 'n': add(QChar(u'\n'), true); break;
            case 'r': add(QChar(u'\r'), true); break;
            case 't': add(QChar(u'\t'), true); break;
            case 'v': add(QChar(u'\v'), true); break;
            case 'x': {
                uint code = 0;
                // Takes as many hex digits as follow, with no limit of two, which is why
                // appendIniString escapes a digit after such a code.
                while (i < n && text.at(i).unicode() < 0x80 && iniHexValue(static_cast<char>(text.at(i).unicode())) >= 0) {
                    code = code * 16 + static_cast<uint>(iniHexValue(static_cast<char>(text.at(i).unicode())));
                    ++i;
                }
                add(QChar(static_cast<char16_t>(code)), true);
                break;
            }
            default:
                // An octal code: \0 gives the null character and \101 gives 65, the letter A.
                if (e >= u'0' && e <= u'7') {
                    uint code = e.unicode() - '0';
                    while (i < n && text.at(i) >= u'0' && text.at(i) <= u'7') {
                        code = code * 8 + (text.at(i).unicode() - '0');
                        ++i;
                    }
                    add(QChar(static_cast<char16_t>(code)), true);
                } else {
                    add(e, true); // \" \' \? \\ and any other
                }
            }
            continue;
        }
        add(c, quoted);
        ++i;
    }
    current.truncate(keep);
    // The last item is added even when empty, so the result has at least one string.
    strings << current;
    return strings;
}

} // namespace

// Groups keys by the part before their first slash: zoom goes to [General], Window/size to
// [Window] as size, and a/b/c to [a] with the rest as its key. QMap keeps the keys sorted, so
// equal values give equal bytes, which write relies on for its comparison.
QByteArray UserDefaultsCopy::iniText(const QMap<QString, QVariant>& values)
{
    // Sections in order, [General] first: the keys without a slash.
    QMap<QString, QList<std::pair<QString, QVariant>>> sections;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (!it.value().isValid())
            continue;
        const qsizetype slash = it.key().indexOf(QLatin1Char('/'));
        // A key that begins with a slash has no section name, so it stays whole under [General].
        if (slash <= 0)
            sections[QString()].append({it.key(), it.value()});
        else
            sections[it.key().left(slash)].append({it.key().mid(slash + 1), it.value()});
    }
    QByteArray out;
    for (auto it = sections.cbegin(); it != sections.cend(); ++it) {
        if (!out.isEmpty())
            out += '\n';
        out += '[';
        // A section really named General is written as %General, to keep it apart from the keys
        // that have no section.
        if (it.key().isEmpty())
            out += "General";
        else if (it.key().compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
            out += "%General";
        else
            appendIniKey(it.key(), out);
        out += "]\n";
        for (const auto& [key, value] : it.value()) {
            appendIniKey(key, out);
            out += '=';
            appendIniValue(value, out);
            out += '\n';
        }
    }
    return out;
}

// Reads the text line by line, remembering the current section. Lines it cannot use are skipped
// rather than failing the whole text, and of two lines with the same key the later one wins.
QMap<QString, QVariant> UserDefaultsCopy::iniValues(const QByteArray& text)
{
    QMap<QString, QVariant> values;
    QString section;
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype end = text.indexOf('\n', at);
        if (end < 0)
            end = text.size();
        QByteArray line = text.mid(at, end - at);
        at = end + 1;
        // A backslash at the end of a line carries the value on.
        while (line.endsWith('\\') && at < text.size()) {
            qsizetype next = text.indexOf('\n', at);
            if (next < 0)
                next = text.size();
            line.chop(1);
            line += text.mid(at, next - at);
            at = next + 1;
        }
        // This also takes off the carriage return of a line that ends in CR LF.
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            const qsizetype close = line.indexOf(']');
            // Without a closing bracket the rest of the line is the name, so [Window and [Window]
            // open the same section.
            const QString name = iniKeyOf(line.mid(1, (close < 0 ? line.size() : close) - 1).trimmed());
            if (name.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
                section.clear();
            else if (name.compare(QLatin1String("%General"), Qt::CaseInsensitive) == 0)
                section = QStringLiteral("General");
            else
                section = name;
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        // Skips a line with no equals sign or with nothing before it.
        if (equals <= 0)
            continue;
        const QString key = iniKeyOf(line.left(equals).trimmed());
        if (key.isEmpty())
            continue;
        bool isList = false;
        const QStringList strings = iniStringsOf(line.mid(equals + 1), isList);
        QVariant value;
        if (isList) {
            QVariantList items;
            bool allStrings = true;
            for (const QString& s : strings) {
                items << iniValueOf(s);
                allStrings = allStrings && items.last().typeId() == QMetaType::QString;
            }
            // Items that are all plain text make a QStringList; one typed item, such as a point,
            // makes it a QVariantList that keeps the types.
            value = allStrings ? QVariant(QVariant(items).toStringList()) : QVariant(items);
        } else {
            value = iniValueOf(strings.value(0));
        }
        const QString full = section.isEmpty() ? key : section + QLatin1Char('/') + key;
        // An entry without a value also undoes an earlier line for the same key.
        if (value.isValid())
            values.insert(full, value);
        else
            values.remove(full);
    }
    return values;
}

// An unnamed or missing source gives an empty map that can still be written. A source that fails
// for another known reason clears the object's target, so write leaves the file alone, and its
// error goes to unread, which may be null.
UserDefaultsCopy* UserDefaultsCopy::open(const QString& target, const std::string& source, qint64 largest, int* unread)
{
    auto* defaults = new UserDefaultsCopy(target);
    std::string bytes;
    FileReason why;
    if (!source.empty() && RegularFile::readWhole(source.c_str(), static_cast<std::size_t>(largest), bytes, &why)) {
        defaults->mValues = iniValues(QByteArray::fromStdString(bytes));
        defaults->mOnDisk = QByteArray::fromStdString(bytes);
    } else if (!source.empty() && why.known() && why.error() != ENOENT) {
        // Its bytes are unknown, so what it holds may be the user's own: it stays as it is.
        defaults->mTarget.clear();
        if (unread != nullptr)
            *unread = why.error();
    }
    // Set only while this object may write, so an unreadable source leaves the earlier recorded
    // target in place.
    if (!defaults->mTarget.isEmpty())
        openedTarget() = target;
    return defaults;
}

QVariant UserDefaultsCopy::value(const QString& key) const
{
    return mValues.value(key);
}

// An invalid value removes the key. The change stays in memory until sync.
void UserDefaultsCopy::setValue(const QString& key, const QVariant& value)
{
    if (value.isValid())
        mValues.insert(key, value);
    else
        mValues.remove(key);
}

void UserDefaultsCopy::sync()
{
    if (heldDefaultsSyncs().batches > 0) {
        // The write takes the values as they are when the last batch ends, so changes made after
        // this sync are included.
        heldDefaultsSyncs().pending = this;
        return;
    }
    write();
}

void UserDefaultsCopy::write()
{
    if (mTarget.isEmpty())
        return;
    const QByteArray bytes = iniText(mValues);
    // The same text is not written twice. The size on disk is checked as well, so a file that was
    // deleted or changed in length since is written again.
    if (mOnDisk && *mOnDisk == bytes && QFileInfo(mTarget).size() == bytes.size()) {
        defaultsFailure().reset();
        return;
    }
    const QString folder = QFileInfo(mTarget).absolutePath();
    // The file's folder, made where it is missing: only names of its own path, never where another user's link
    // leads.
    if (const FileResult<OpenFolder> made = FileSystem::openFolder(QFile::encodeName(folder).toStdString(), true);
        !made) {
        defaultsFailure() = Failure{mTarget, QFile::decodeName(QByteArray::fromStdString(made.error().path)),
            made.error().error};
        return;
    }
    AtomicFile file(QFile::encodeName(mTarget).toStdString());
    // The order matters: the new contents are written in full before commit, and the first step
    // that fails skips the others.
    if (file.open() == TUK_OK && file.write(bytes.constData(), static_cast<std::size_t>(bytes.size())) == TUK_OK
        && file.commit() == TUK_OK) {
        defaultsFailure().reset();
        mOnDisk = bytes;
        return;
    }
    // After a failed write the contents on disk count as unknown, so the next write tries again
    // instead of trusting the comparison.
    mOnDisk.reset();
    // Each write replaces the whole file, so only the last one's outcome is what the user's file holds.
    const std::string& refusing = file.refusingFolder();
    // Names the folder that refused, or the file's own folder if none is given. An error of 0
    // means that no reason was recorded.
    defaultsFailure() = Failure{mTarget,
        refusing.empty() ? folder : QFile::decodeName(QByteArray::fromStdString(refusing)),
        file.failure() ? file.failure()->error : 0};
}

QString UserDefaultsCopy::target()
{
    return openedTarget();
}

UserDefaultsCopy::Batch::Batch()
{
    ++heldDefaultsSyncs().batches;
}

// An inner batch only lowers the count; the outermost one writes, and only if a sync was asked for
// meanwhile.
UserDefaultsCopy::Batch::~Batch()
{
    if (--heldDefaultsSyncs().batches > 0 || heldDefaultsSyncs().pending == nullptr)
        return;
    // The slot is emptied before the write, so a later batch without a sync does not write the
    // object again.
    UserDefaultsCopy* defaults = std::exchange(heldDefaultsSyncs().pending, nullptr);
    defaults->write();
}

std::optional<UserDefaultsCopy::Failure> UserDefaultsCopy::lastFailure()
{
    return defaultsFailure();
}
