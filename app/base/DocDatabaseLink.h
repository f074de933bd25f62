// What the interface document manager asks of the core's current database.
#pragma once

#include "core/base/TukStatus.h"
#include "core/files/FileReason.h"

#include <QString>

// Strings cross as QStrings: a null QString stands for the core's null pointer.
class DocDatabaseLink {
public:
    virtual ~DocDatabaseLink() = default;

    virtual bool hasDatabase() const = 0;
    virtual QString databasePath() const = 0;
    virtual void setDatabasePath(const QString& path) = 0;
    virtual QString databaseName() const = 0;
    virtual void setDatabaseName(const QString& name) = 0;
    virtual unsigned char getSaved() const = 0;
    virtual void setSaved(unsigned char unsaved) = 0;
    // Writes the current database with every record (version "1.0.0", comma dialect, file type 16).
    virtual TUKSTATUS saveDatabase(const QString& path) = 0;
    // Why the last saveDatabase did not write its file; none known after a save that succeeded.
    virtual FileReason lastDatabaseSaveReason() const { return FileReason(); }
};
