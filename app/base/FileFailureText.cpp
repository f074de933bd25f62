// Reasons in plain words for the errors a user can act on; any other is given as the system words it.
#include "app/base/FileFailureText.h"

#include "app/base/TukBundle.h"
#include "core/database/DbEncoding.h"
#include "core/database/DbText.h"
#include "core/files/FileReason.h"
#include "core/files/RegularFile.h"
#include "core/files/WorkFolder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// strerror answers in the locale's own encoding, hence fromLocal8Bit. forRemove and forWorkFolder
// wrap the same words in MESS_WHY_SYSTEMSAYS instead, as they set lines of their own around them.
QString systemWords(int error)
{
    return TukLocalizedString(TUK_KEY("MESS_WHY_SYSTEM")).arg(QString::fromLocal8Bit(std::strerror(error)));
}

} // namespace

// Numbers that the user mends in the same way share one text. An errno value is positive, so a
// negative number is one of FileReason's own and goes to forRead, which has the words for those;
// strerror would not know it.
QString FileFailureText::forWrite(int error)
{
    switch (error) {
    case 0:
        return QString();
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return TukLocalizedString(TUK_KEY("MESS_WHY_DISKFULL"));
    case EACCES:
    case EPERM:
        return TukLocalizedString(TUK_KEY("MESS_WHY_NOWRITE"));
    case EROFS:
        return TukLocalizedString(TUK_KEY("MESS_WHY_READONLY"));
    case ENOENT:
    case ENOTDIR:
        return TukLocalizedString(TUK_KEY("MESS_WHY_NOFOLDER"));
    case EMFILE:
    case ENFILE:
        return TukLocalizedString(TUK_KEY("MESS_WHY_TOOMANYFILES"));
    default:
        // What a read on the way found wrong with a file, not a system's word.
        return error < 0 ? forRead(error) : systemWords(error);
    }
}

// Puts the refusing folder in front of the plain reason: EACCES with a folder gives the
// MESS_WHY_LINKEDFOLDER text with that folder, a line break, then the MESS_WHY_NOWRITE text.
// Without an error or without a folder, the result is that of forWrite(int).
QString FileFailureText::forWrite(const FileReason& reason)
{
    const QString why = forWrite(reason.error());
    const std::string& folder = reason.refusingFolder();
    if (why.isEmpty() || folder.empty())
        return why;
    // This text names the folder and gives the reason in one, so it replaces the plain reason
    // instead of standing above it.
    if (reason.error() == FileReason::kForeignLink)
        return TukLocalizedString(TUK_KEY("MESS_WHY_FOREIGNLINKAT"))
            .arg(QDir::toNativeSeparators(QFile::decodeName(QByteArray::fromStdString(folder))));
    return TukLocalizedString(TUK_KEY("MESS_WHY_LINKEDFOLDER"))
               .arg(QDir::toNativeSeparators(QFile::decodeName(QByteArray::fromStdString(folder))))
        + QLatin1Char('\n') + why;
}

// The same three numbers lead to MESS_WHY_DISKFULL in forWrite(int); keep the two lists alike, or
// a start or work-folder message will differ from the one for a save.
bool FileFailureText::isDiskFull(int error)
{
    return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

QString FileFailureText::forStartWrite(int error)
{
    // Tested before forWrite, which would answer these numbers with the general disk-full text.
    if (isDiskFull(error))
        return TukLocalizedString(TUK_KEY("MESS_WHY_STARTDISKFULL"));
    // Section 0 to 0 is the text before the first line break: the reason stays and the advice
    // below it goes. A text of one line stays whole, and an empty one stays empty.
    return forWrite(error).section(QLatin1Char('\n'), 0, 0);
}

// Only reasons found in the bytes count. kNotRegularFile and kForeignLink are left out, so
// forUnreadFile words those through its reasonOf instead of calling the file damaged.
bool FileFailureText::isDamage(int error)
{
    return error == FileReason::kEmptyFile || error == FileReason::kBadPackage || error == FileReason::kNameOutside;
}

QString FileFailureText::damagedWords()
{
    return TukLocalizedString(TUK_KEY("MESS_WHY_UNREADDAMAGED"));
}

// FileReason's constants share this switch with errno values, so they must differ from them. A new
// constant needs a case here, also for the sake of forWrite(int), which passes negative numbers
// on; otherwise it reaches strerror as an unknown number. An errno value without a case, such as
// EIO, is given in the system's words.
QString FileFailureText::forRead(int error)
{
    switch (error) {
    case 0:
        return QString();
    case EACCES:
    case EPERM:
        return TukLocalizedString(TUK_KEY("MESS_WHY_NOREAD"));
    case ENOENT:
    case ENOTDIR:
        return TukLocalizedString(TUK_KEY("MESS_WHY_NOTTHERE"));
    case FileReason::kNotRegularFile:
        return TukLocalizedString(TUK_KEY("MESS_WHY_NOTREGULAR"));
    case ELOOP:
        return TukLocalizedString(TUK_KEY("MESS_WHY_LINKLOOP"));
    case EMFILE:
    case ENFILE:
        return TukLocalizedString(TUK_KEY("MESS_WHY_TOOMANYFILES"));
    case FileReason::kEmptyFile:
        return TukLocalizedString(TUK_KEY("MESS_WHY_EMPTY"));
    case FileReason::kBadPackage:
        return TukLocalizedString(TUK_KEY("MESS_WHY_BADPACKAGE"));
    case FileReason::kNameOutside:
        return TukLocalizedString(TUK_KEY("MESS_WHY_NAMEOUTSIDE"));
    case FileReason::kForeignLink:
        return TukLocalizedString(TUK_KEY("MESS_WHY_FOREIGNLINK"));
    default:
        return systemWords(error);
    }
}

QString FileFailureText::notRegularAt(const QString& path)
{
    // A status, not an open: a pipe is told without waiting for a writer.
    struct stat st {};
    // stat follows symbolic links, so a link is judged by what it points to. A failed stat gives
    // an empty text, just as a regular file does: the caller cannot tell the two apart and must
    // have other words ready.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QString();
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return TukLocalizedString(TUK_KEY("MESS_WHY_DEVICE"));
    if (S_ISFIFO(st.st_mode))
        return TukLocalizedString(TUK_KEY("MESS_WHY_PIPE"));
    if (S_ISSOCK(st.st_mode))
        return TukLocalizedString(TUK_KEY("MESS_WHY_SOCKET"));
    if (S_ISDIR(st.st_mode))
        return TukLocalizedString(TUK_KEY("MESS_WHY_FOLDERNOTFILE"));
    return QString();
}

// A why of "No picture.\nChoose another." at /a/b.png gives two lines, "/a/b.png" and "  No
// picture."; an empty why gives the path alone.
QStringList FileFailureText::forUnreadFileAt(const QString& path, const QString& why)
{
    QStringList lines{QDir::toNativeSeparators(path)};
    if (const QString first = why.section(QLatin1Char('\n'), 0, 0); !first.isEmpty())
        lines << QStringLiteral("  ") + first;
    return lines;
}

QString FileFailureText::forReadAt(const QString& path, int error)
{
    // The path is looked at again after the failed open, and something else may stand there by
    // now. When notRegularAt has nothing to tell, the general text of forRead is used.
    if (error == FileReason::kNotRegularFile)
        if (const QString what = notRegularAt(path); !what.isEmpty())
            return what;
    return forRead(error);
}

QString FileFailureText::forRemove(const FileError& error, const QString& path)
{
    const QString where = QDir::toNativeSeparators(QFile::decodeName(QByteArray::fromStdString(error.path)));
    // Both paths are cleaned first, so that /a//b/ and /a/b count as the same place. The
    // comparison is by text alone: links are not resolved, and a relative path differs from its
    // absolute form.
    const bool elsewhere = !error.path.empty() && QDir::cleanPath(QFile::decodeName(QByteArray::fromStdString(error.path)))
        != QDir::cleanPath(path);
    QString why;
    switch (error.error) {
    case EACCES:
    case EPERM:
        why = TukLocalizedString(TUK_KEY("MESS_WHY_NOREMOVE"));
        break;
    case EROFS:
        why = TukLocalizedString(TUK_KEY("MESS_WHY_READONLYREMOVE"));
        break;
    case EXDEV:
        // Returns at once because this text already names the folder; the MESS_WHY_STOPPEDAT line
        // below would name it a second time. The foreign-link case does the same.
        return TukLocalizedString(TUK_KEY("MESS_WHY_MOUNTLEFT")).arg(where);
    case ENOENT:
    case ENOTDIR:
        // The text is shared with forRead, and only its first line, the reason, is taken over for
        // a removal.
        why = TukLocalizedString(TUK_KEY("MESS_WHY_NOTTHERE")).section(QLatin1Char('\n'), 0, 0);
        break;
    case FileReason::kForeignLink:
        return TukLocalizedString(TUK_KEY("MESS_WHY_FOREIGNLINKAT")).arg(where);
    default:
        // There is no case for 0 here, unlike in forRead and forWrite, so call this only after a
        // removal that failed.
        why = TukLocalizedString(TUK_KEY("MESS_WHY_SYSTEMSAYS")).arg(QString::fromLocal8Bit(std::strerror(error.error)));
        break;
    }
    if (elsewhere)
        why = TukLocalizedString(TUK_KEY("MESS_WHY_STOPPEDAT")).arg(where) + QLatin1Char('\n') + why;
    return why;
}

QString FileFailureText::forLabelAt(const QString& path, LabelOpenFailure failure, int error)
{
    // A name with bytes that are not UTF-8 comes from the file panel with those bytes replaced, so the file is
    // not found by it although it is there.
    if (failure == LabelOpenFailure::NotThere && path.contains(QChar::ReplacementCharacter))
        return TukLocalizedString(TUK_KEY("MESS_WHY_BADNAME"));
    // Asking for a name that ends in ".vq" is no help when the file's name does.
    if (failure == LabelOpenFailure::NotALabel && path.endsWith(QLatin1String(".vq"), Qt::CaseInsensitive))
        return TukLocalizedString(TUK_KEY("MESS_WHY_NOTLABELNAMED"));
    // forLabel has no path and could only say that the file is not a regular one; forReadAt can
    // say whether it is a device, a pipe, a socket or a folder.
    if (failure == LabelOpenFailure::Unreadable && error == FileReason::kNotRegularFile)
        return forReadAt(path, error);
    return forLabel(failure, error);
}

// Checks run from the general to the particular: the open, an empty file, UTF-16 or UTF-32, zero
// bytes, and last the encoding the user chose. An earlier finding hides the later ones, so their
// order decides what the user is told.
QString FileFailureText::forTextFile(const QString& path, bool askedUTF8, const char* doKey, bool* unreadEncoding)
{
    // The import's size limit keeps this read small; it is whole, as a byte a code page does not have may lie
    // anywhere. A file that is no regular file, or that does not open, is told by its open.
    if (unreadEncoding != nullptr)
        *unreadEncoding = false;
    const FileResult<int> opened = RegularFile::open(QFile::encodeName(path).constData());
    if (!opened)
        return forReadAt(path, opened.error().error);
    // The descriptor belongs to this method from here on; it is closed right after the loop,
    // before the first return that follows.
    const int fd = opened.value();
    std::string bytes;
    char buffer[65536];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    // The loop ends with n at 0 at the end of the file and at -1 on a failed read, so a file is
    // called empty only when its end was really reached.
    if (bytes.empty() && n == 0)
        return forRead(FileReason::kEmptyFile);
    const char* why = nullptr;
    // Asked before the search for zero bytes: plain letters in UTF-16 hold them ("A" is 41 00),
    // and such a file would otherwise be reported as no text at all.
    const dbencoding::Unread unread = dbencoding::unreadEncoding(bytes.data(), bytes.size());
    // Set only now; the returns above, for a file that did not open or was empty, leave it false.
    if (unreadEncoding != nullptr)
        *unreadEncoding = unread != dbencoding::Unread::None;
    switch (unread) {
    case dbencoding::Unread::UTF16:
        why = TUK_KEY("MESS_WHY_UTF16");
        break;
    case dbencoding::Unread::UTF32:
        why = TUK_KEY("MESS_WHY_UTF32");
        break;
    case dbencoding::Unread::None:
        if (bytes.find('\0') != std::string::npos)
            why = TUK_KEY("MESS_WHY_NOTTEXT");
        else if (askedUTF8 && !dbtext::isValidUTF8(bytes.data(), bytes.size()))
            return TukLocalizedString(TUK_KEY("MESS_WHY_NOTUTF8"));
        else if (!askedUTF8)
            return forCodePage(bytes, doKey);
        break;
    }
    // No key is set when the user chose UTF-8 and the bytes are valid UTF-8 without a zero byte:
    // the content explains nothing.
    if (why == nullptr)
        return QString();
    return TukLocalizedString(why) + QLatin1Char('\n') + TukLocalizedString(doKey);
}

// The interface language's code page reads only some byte sequences (a multi-byte one such as Shift-JIS least):
// a file of another language's code page is refused by its bytes, which the user is told.
QString FileFailureText::forCodePage(const std::string& bytes, const char* doKey)
{
    const HUXLANGUAGEID language = dbencoding::defaultLanguage();
    // page is kept beside code because decode gets a pointer to code, while the name shown below
    // must be that of the page first asked for.
    const CHARCODE page = StringEncode::getANSICode(language);
    CHARCODE code = page;
    dbencoding::Decoded decoded;
    // Only the status matters here; the decoded text is dropped.
    if (dbencoding::decode(bytes.data(), bytes.size(), &code, language, decoded) == TUK_OK)
        return QString();
    QString name;
    // A page without a case of its own is shown as 1252, so a new interface language with another
    // code page needs a case here.
    switch (page) {
    case CHARCODE_CP932:
        name = QStringLiteral("932, Shift-JIS");
        break;
    case CHARCODE_CP936:
        name = QStringLiteral("936, GBK");
        break;
    case CHARCODE_CP1250:
        name = QStringLiteral("1250");
        break;
    case CHARCODE_CP1251:
        name = QStringLiteral("1251");
        break;
    default:
        name = QStringLiteral("1252");
        break;
    }
    // Reached only after the code page refused the bytes. Valid UTF-8 then points to the wrong
    // choice of encoding and gets its own text, without the advice of doKey.
    if (dbtext::isValidUTF8(bytes.data(), bytes.size()))
        return TukLocalizedString(TUK_KEY("MESS_WHY_UTF8NOTANSI")).arg(name);
    return TukLocalizedString(TUK_KEY("MESS_WHY_NOTCODEPAGE")).arg(name) + QLatin1Char('\n')
        + TukLocalizedString(doKey);
}

// error is used only for Unreadable and NoWorkSpace; for the other failures the kind alone decides
// the text.
QString FileFailureText::forLabel(LabelOpenFailure failure, int error)
{
    switch (failure) {
    case LabelOpenFailure::None:
        return QString();
    case LabelOpenFailure::NotThere:
        return TukLocalizedString(TUK_KEY("MESS_WHY_NOTTHERE"));
    case LabelOpenFailure::Unreadable:
        return forRead(error);
    case LabelOpenFailure::Empty:
        return forRead(FileReason::kEmptyFile);
    case LabelOpenFailure::NotALabel:
        return TukLocalizedString(TUK_KEY("MESS_WHY_NOTLABEL"));
    case LabelOpenFailure::Damaged:
        return TukLocalizedString(TUK_KEY("MESS_WHY_DAMAGED"));
    case LabelOpenFailure::NewerVersion:
        return TukLocalizedString(TUK_KEY("MESS_WHY_NEWER"));
    case LabelOpenFailure::NoWorkSpace:
        return forWorkFolder(error);
    }
    // The switch has no default, so a compiler can warn of an enumerator without a case; a value
    // that matches none ends here with an empty text.
    return QString();
}

// The label file is fine; the folder it is unpacked into is not: name that folder, not the file.
QString FileFailureText::forWorkFolder(int error)
{
    std::string root;
    // When the work folder's root cannot be told, the system's temporary folder is named in its
    // place.
    const QString folder = WorkFolder::rootPath(root) == TUK_OK
        ? QDir::toNativeSeparators(QString::fromStdString(root))
        : QDir::toNativeSeparators(QString::fromStdString(WorkFolder::systemTempFolder()));
    if (isDiskFull(error))
        return TukLocalizedString(TUK_KEY("MESS_WHY_WORKFULL")).arg(folder);
    // The system's words go in just before the last line: a text of lines A and B becomes A, the
    // system's words, B. A text of a single line would come after them. split gives at least one
    // line, so the insert position is not negative.
    QStringList lines = TukLocalizedString(TUK_KEY("MESS_WHY_WORKFOLDER")).arg(folder).split(QLatin1Char('\n'));
    if (error != 0)
        lines.insert(lines.size() - 1,
            TukLocalizedString(TUK_KEY("MESS_WHY_SYSTEMSAYS")).arg(QString::fromLocal8Bit(std::strerror(error))));
    return lines.join(QLatin1Char('\n'));
}

// Returns a key, not a text, so the caller still has to localize it. Both size refusals share one
// key; forPicture tells them apart.
const char* FileFailureText::pictureMessageKey(TukFileRead::PictureRefusal refusal)
{
    using R = TukFileRead::PictureRefusal;
    return refusal == R::TooManyBytes || refusal == R::TooManyPixels ? TUK_KEY("MESS_ERR_IMAGESIZE")
                                                                    : TUK_KEY("MESS_ERR_NONEIMAGEFILE");
}

// error matters only for Missing and size only for TooManyPixels; a refusal without a case gives
// an empty text.
QString FileFailureText::forPicture(TukFileRead::PictureRefusal refusal, QSize size, int error)
{
    switch (refusal) {
    case TukFileRead::PictureRefusal::Missing:
        return forRead(error);
    case TukFileRead::PictureRefusal::NotPicture:
        return TukLocalizedString(TUK_KEY("MESS_WHY_NOTPICTURE"));
    case TukFileRead::PictureRefusal::TooManyBytes:
        // The limit is shown in units of 1024 * 1024 bytes: 20971520 would read as 20.
        return TukLocalizedString(TUK_KEY("MESS_WHY_IMAGEBYTES"))
            .arg(TukFileRead::kMaxPictureBytes / (1024 * 1024));
    case TukFileRead::PictureRefusal::TooManyPixels:
        return TukLocalizedString(TUK_KEY("MESS_WHY_IMAGEPIXELS")).arg(size.width()).arg(size.height());
    default:
        return QString();
    }
}
