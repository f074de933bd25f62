// Label-type package writer over Serializer, AtomicFile and the ZIP packer.
#include "core/labeltype/LabelTypeWriter.h"

#include "core/base/FiniteGeometry.h"
#include "core/base/Serializer.h"
#include "core/files/AtomicFile.h"
#include "core/files/FileManager.h"
#include "core/files/FileSystem.h"
#include "core/files/WorkFolder.h"
#include "core/files/ZipPackage.h"
#include "core/text/StringEncode.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A name as zero-padded UTF-16LE of width bytes; false when it does not fit or is not UTF-8.
bool encodeName(char const* name, unsigned width, unsigned char* out)
{
    // Clearing the whole field first supplies the padding: "AB" in an 8-byte field becomes 41 00
    // 42 00 00 00 00 00.
    std::memset(out, 0, width);
    if (name == nullptr || name[0] == '\0')
        return true;
    std::u32string text;
    std::string bytes;
    // The limit applies to the encoded bytes, not to the UTF-8 length. A name may fill the field
    // with no terminator, since readName also stops at the field's width.
    if (!StringEncode::decode(name, std::strlen(name), CHARCODE_UTF8, text)
        || !StringEncode::encode(text, CHARCODE_UTF16LE, bytes) || bytes.size() > width)
        return false;
    std::memcpy(out, bytes.data(), bytes.size());
    return true;
}

TUKSTATUS writeName(Serializer& writer, char const* name, unsigned width)
{
    unsigned char field[64];
    // The width test has to come first, because encodeName clears width bytes of the buffer before
    // it looks at the name.
    if (width > sizeof field || !encodeName(name, width, field))
        return TUK_ERR_BADARG;
    return writer.write(static_cast<void*>(field), width, 0);
}

TUKSTATUS writeFields(Serializer& w, _LABEL const& label)
{
    // A type the reader would refuse is never written.
    if (!FiniteGeometry::paperHasRoom(label.paperWidth, label.paperHeight, label.leftMargin, label.rightMargin,
            label.topMargin, label.bottomMargin))
        return TUK_ERR_BADARG;
    // From here the order and widths must mirror readLabelData, which compares these four bytes
    // first. Each later write runs only while s is TUK_OK, so the first failure ends the output
    // and is the status returned.
    TUKSTATUS s = w.write(const_cast<char*>("DQV."), 4, 0);
    unsigned char const bytes1[2] = {label.version, label.category};
    for (unsigned char b : bytes1)
        if (s == TUK_OK)
            s = w.write(b);
    if (s == TUK_OK)
        s = w.write(label.paperWidth);
    if (s == TUK_OK)
        s = w.write(label.paperHeight);
    unsigned char const bytes2[5] = {label.leftMargin, label.rightMargin, label.topMargin, label.bottomMargin,
                                     label.rotation};
    for (unsigned char b : bytes2)
        if (s == TUK_OK)
            s = w.write(b);
    if (s == TUK_OK)
        s = w.write(const_cast<unsigned char*>(label.reserved), 2, 0);
    if (s == TUK_OK)
        s = w.write(label.densityCount);
    // The loops follow the lists while the reader follows the stored counts, so callers compare
    // the two beforehand.
    for (_DENSITY_OFFSET const& record : label.density) {
        if (s == TUK_OK)
            s = writeName(w, record.name, 64);
        if (s == TUK_OK)
            s = w.write(record.count);
        if (s == TUK_OK)
            s = w.write(record.value1);
        if (s == TUK_OK)
            s = w.write(record.value2);
        for (_TBL_DENSITY const& entry : record.entries) {
            if (s == TUK_OK)
                s = writeName(w, entry.name, 8);
            // The reader takes a char and casts it back to int8_t, so an offset of -3 survives
            // whether or not plain char is signed.
            for (int i = 0; i < 3 && s == TUK_OK; ++i)
                s = w.write(static_cast<char>(entry.offset[i]));
        }
    }
    return s;
}

} // namespace

TUKSTATUS LabelTypeWriter::writeLabelData(char const* path, _LABEL const& label)
{
    // A count of 4 stored over three records would send the reader past the last one. Checking
    // before the file is opened means a mismatched label never reaches the disk.
    if (path == nullptr || label.densityCount != label.density.size())
        return TUK_ERR_BADARG;
    for (_DENSITY_OFFSET const& record : label.density)
        if (record.count != record.entries.size())
            return TUK_ERR_BADARG;
    AtomicFile file(path);
    TUKSTATUS status = file.open();
    if (status != TUK_OK)
        return status;
    {
        // The inner block ends the writer's life before the stream is committed or aborted.
        Serializer writer(static_cast<void*>(file.file()), 1);
        status = writeFields(writer, label);
    }
    if (status != TUK_OK) {
        file.abort();
        return status;
    }
    return file.commit();
}

TUKSTATUS LabelTypeWriter::writePackage(char const* zipPath, Package const& package)
{
    if (zipPath == nullptr)
        return TUK_ERR_BADARG;
    _LABEL const& label = package.label;
    if (label.densityCount != label.density.size())
        return TUK_ERR_BADARG;
    for (_DENSITY_OFFSET const& record : label.density)
        if (record.count != record.entries.size())
            return TUK_ERR_BADARG;
    WorkFolder work;
    if (!work.ok())
        return work.status();
    // Made, written and packed relative to the work folder held, wherever its path leads now.
    FileResult<OpenFolder> const contents = work.folder().folder("VQD_Contents", true);
    if (!contents)
        return TUK_ERR_WRITE;

    FileResult<int> const made = contents->createFile("LabelData.bin", O_WRONLY, 0666);
    if (!made)
        return TUK_ERR_WRITE;
    // On success the stream owns the descriptor and fclose closes it; on failure the descriptor is
    // still ours to close.
    std::FILE* file = ::fdopen(made.value(), "w");
    if (file == nullptr) {
        ::close(made.value());
        return TUK_ERR_WRITE;
    }
    TUKSTATUS status = TUK_OK;
    {
        Serializer writer(static_cast<void*>(file), 1);
        status = writeFields(writer, label);
    }
    // Buffered bytes may fail only when they are flushed, and ferror also catches an error from an
    // earlier write.
    bool const written = std::fflush(file) == 0 && std::ferror(file) == 0;
    // fclose stands first in the condition so that it runs even after a failed write; an earlier
    // error status is kept over TUK_ERR_WRITE.
    if ((std::fclose(file) != 0 || !written) && status == TUK_OK)
        status = TUK_ERR_WRITE;
    if (status != TUK_OK)
        return status;

    // loadLabelName picks a line by language code minus one, so code 3 reads the third line and
    // the order given must be kept.
    std::string names;
    for (std::string const& line : package.nameLines)
        names += line + "\n";
    if (!contents->writeNewFile("LabelName.txt", names.data(), names.size()))
        return TUK_ERR_WRITE;
    // A missing picture does not stop loading: the loader sets a picture path only when the entry
    // exists.
    if (!package.image.empty() && !contents->writeNewFile("LabelImage.png", package.image.data(), package.image.size()))
        return TUK_ERR_WRITE;
    if (!package.thumbnail.empty()
        && !contents->writeNewFile("LabelThumbnail.png", package.thumbnail.data(), package.thumbnail.size()))
        return TUK_ERR_WRITE;
    // Packing comes last, once the label data stream is closed and its bytes have left the stdio
    // buffer.
    return ZipPackage::pack(contents.value(), zipPath, nullptr);
}
