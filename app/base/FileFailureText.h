// The lines of a file message that say why the system refused and what the user can do, from the system's
// error number or from what the label reader found. Empty when there is nothing more to say than the message.
#pragma once

#include "app/base/TukFileRead.h"
#include "core/files/FileReason.h"
#include "core/label/LabelOpenFailure.h"

#include <QDir>
#include <QSize>
#include <QString>

#include <string>

class FileFailureText {
public:
    // A file that could not be written (saved, exported, backed up); error is an errno value, 0 for none known.
    static QString forWrite(int error);
    // The same from the failing call's reason: a save through a link into another folder first names that
    // folder, the one that refused, since the named file's own folder may take files.
    static QString forWrite(const FileReason& why);
    // A file that could not be read; error is an errno value, 0 for none known.
    static QString forRead(int error);
    // The same for the file at path: one that is no regular file is called what it is (a device, a named pipe, a
    // socket, a folder), as its status says without opening it.
    static QString forReadAt(const QString& path, int error);
    // A file of the program's own folders that gave nothing (a pipe in a picture's place, a picture it cannot
    // read): its path and, indented below it, the first line of why.
    static QStringList forUnreadFileAt(const QString& path, const QString& why);
    // What stands at path when it is no regular file; empty when it is one, or when nothing can be told.
    static QString notRegularAt(const QString& path);
    // A file that could not be removed: why, from the failing call, and the folder it stopped at when that is not
    // the file itself (a folder where another disk is mounted is left, and named).
    static QString forRemove(const FileError& error, const QString& path);
    // A text file that the import or the record reader refused: why, from its first bytes (an encoding they do
    // not read, bytes that are no text, or none at all) or from the system, then what to do (the text of doKey).
    // askedUTF8: the user chose UTF-8, so a file in a code page is refused too. Empty when neither tells.
    // unreadEncoding, when given, tells whether those bytes are in an encoding no choice of the dialogs reads
    // (UTF-16, UTF-32): read from the one open this makes, never by a second look at the path.
    static QString forTextFile(const QString& path, bool askedUTF8, const char* doKey, bool* unreadEncoding = nullptr);
    // Whether a reader's reason says the bytes were read and found wrong (empty, no package, a name outside it).
    static bool isDamage(int error);
    // No room for the bytes: a full disk, the user's quota, or the file-size limit (ulimit -f), which the user mends
    // alike, by room or by a larger limit.
    static bool isDiskFull(int error);
    // Why a file the start makes or copies was not written, in one line; a full disk says what to free. The start's
    // files are the program's to place, so the advice for files the user places is left out.
    static QString forStartWrite(int error);
    // A file of the program's own that was not read: its path and, indented below it, one line of why: damaged
    // where the bytes were found wrong, else the first line of reasonOf(error).
    template <typename ReasonOf>
    static QStringList forUnreadFile(const QString& path, int error, ReasonOf reasonOf)
    {
        const QString why = isDamage(error) ? damagedWords() : reasonOf(error).section(QLatin1Char('\n'), 0, 0);
        QStringList lines{QDir::toNativeSeparators(path)};
        if (!why.isEmpty())
            lines << QStringLiteral("  ") + why;
        return lines;
    }
    // A label file that did not open; error is the system's reason for an unreadable one.
    static QString forLabel(LabelOpenFailure failure, int error);
    // The same for the label at path, whose name may be the reason it was not found.
    static QString forLabelAt(const QString& path, LabelOpenFailure failure, int error);
    // A label that could not be unpacked because the private work folder took no file.
    static QString forWorkFolder(int error);
    // A picture file that gave no picture: the message key (a refusal for its size is not "could not be found")
    // and the lines after its path; size is what the file's header says.
    static const char* pictureMessageKey(TukFileRead::PictureRefusal refusal);
    static QString forPicture(TukFileRead::PictureRefusal refusal, QSize size, int error = 0);

private:
    static QString damagedWords();
    // Why bytes that are neither UTF-16 nor UTF-32 did not read in the interface language's code page; empty when
    // they do.
    static QString forCodePage(const std::string& bytes, const char* doKey);
};
