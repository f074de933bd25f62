// Small helpers shared by the record writers and readers: stop at the first non-zero status, move
// 32-bit codes through their integer form, and read strings into owned fields.
#pragma once

#include "core/base/FiniteGeometry.h"
#include "core/base/OwnedString.h"
#include "core/base/Serializer.h"
#include "core/base/TukStatus.h"

#include <cstdint>

#define TUK_TRY(expr)                                                                                        \
    do {                                                                                                     \
        if (TUKSTATUS tukTryStatus_ = (expr); tukTryStatus_ != TUK_OK)                                       \
            return tukTryStatus_;                                                                            \
    } while (0)

namespace RecordIO {

template <class E> inline TUKSTATUS writeCode(Serializer& s, E value)
{
    int v = static_cast<int>(value);
    return s.write(v);
}

template <class E> inline TUKSTATUS readCode(Serializer& s, E& value)
{
    int v = 0;
    TUK_TRY(s.read(v));
    value = static_cast<E>(v);
    return TUK_OK;
}

// Geometry from a file or the clipboard: a value that is not a finite number fails the read (the target is left
// alone); a size below zero is read as zero; a value beyond FiniteGeometry::kMaxLength is read as that bound.
inline TUKSTATUS readPosition(Serializer& s, float& value)
{
    float v = 0;
    TUK_TRY(s.read(v));
    return FiniteGeometry::assignPosition(value, v) ? TUK_OK : TUK_ERR_GENERAL;
}

inline TUKSTATUS readSize(Serializer& s, float& value)
{
    float v = 0;
    TUK_TRY(s.read(v));
    return FiniteGeometry::assignSize(value, v) ? TUK_OK : TUK_ERR_GENERAL;
}

// A label's paper side and margin from a file: one below zero is refused as well, as no writer puts one out, and
// so is a paper side beyond FiniteGeometry::kMaxPaperSide, which no label is made with (held at a bound it would
// print as a page of metres); Label::loadSerializeData then refuses a paper of no size or margins that leave no
// room on it.
inline TUKSTATUS readPaperSide(Serializer& s, float& value)
{
    float v = 0;
    TUK_TRY(s.read(v));
    return FiniteGeometry::paperSideInBound(v) && FiniteGeometry::assignPaperSide(value, v) ? TUK_OK
                                                                                            : TUK_ERR_GENERAL;
}

inline TUKSTATUS readMargin(Serializer& s, float& value)
{
    float v = 0;
    TUK_TRY(s.read(v));
    return FiniteGeometry::assignMargin(value, v) ? TUK_OK : TUK_ERR_GENERAL;
}

// An object's size from a file or the clipboard: below zero it is refused as well, since no writer puts one out
// and reading it as zero would bring back an object nobody can see or select.
inline TUKSTATUS readObjectSize(Serializer& s, float& value)
{
    float v = 0;
    TUK_TRY(s.read(v));
    return !(v < 0) && FiniteGeometry::assignSize(value, v) ? TUK_OK : TUK_ERR_GENERAL;
}

// A rotation from a file or the clipboard: a whole number of quarter turns, brought within 0 to 270; an angle
// between quarter turns fails the read (the target is left alone).
template <class E> inline TUKSTATUS readRotation(Serializer& s, E& value)
{
    int v = 0;
    TUK_TRY(s.read(v));
    int turn = 0;
    if (!FiniteGeometry::assignRotation(turn, v))
        return TUK_ERR_GENERAL;
    value = static_cast<E>(turn);
    return TUK_OK;
}

// A string read replaces the owned field; a zero-length string leaves it null.
inline TUKSTATUS readOwned(Serializer& s, char*& field)
{
    char* text = nullptr;
    TUK_TRY(s.read(text));
    copyLPTSTR(field, text);
    return TUK_OK;
}

inline TUKSTATUS writeOwned(Serializer& s, char* const& field)
{
    return s.write(field);
}

// Bytes that Serializer::write(char* const&) puts out for the text: the count and the UTF-16LE bytes.
inline unsigned long stringSize(char* const& text)
{
    return 4ul + (text ? Serializer::getStringBytes(text) : 0u);
}

// Runs a record's writer over a caller's buffer of capacity size.
template <class R> inline TUKSTATUS writeToBuffer(R& record, void* const& buffer, unsigned long const& size)
{
    Serializer writer(buffer, size, 1);
    return record.serialize(writer);
}

} // namespace RecordIO
