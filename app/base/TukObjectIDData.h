// Object identifiers as they travel in notifications: 16 bytes of a tagTUKObjectID.
#pragma once

#include "core/base/TukTypes.h"

#include <QByteArray>

#include <cstring>
#include <optional>

inline QByteArray objectIDToData(const tagTUKObjectID& id)
{
    return QByteArray(reinterpret_cast<const char*>(id.bytes), sizeof id.bytes);
}

// Nothing for data of any other length.
inline std::optional<tagTUKObjectID> objectIDFromData(const QByteArray& data)
{
    tagTUKObjectID id;
    if (data.size() != static_cast<qsizetype>(sizeof id.bytes))
        return std::nullopt;
    std::memcpy(id.bytes, data.constData(), sizeof id.bytes);
    return id;
}
