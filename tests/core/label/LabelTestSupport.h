// Shared helpers of the label model tests: a private home folder for the settings, and byte images of
// records written to memory and to a file.
#pragma once

#include "support/TestEnvironment.h"
#include "core/base/Serializer.h"
#include "core/base/TukStatus.h"
#include "core/database/DatabaseManager.h"
#include "core/settings/AppSettingManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

// A fresh home and XDG folders for the test, so the settings manager reads and writes nothing of the user's.
class PrivateHome {
public:
    PrivateHome()
    {
        mRoot = testenv::makeTempFolder("varnetta-label");
        EXPECT_FALSE(mRoot.empty());
        mEnvironment.save({"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "VARNETTA_SHARE_DIR"});
        setenv("HOME", mRoot.c_str(), 1);
        setenv("XDG_DATA_HOME", (mRoot + "/data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (mRoot + "/config").c_str(), 1);
        // No installed resources: the settings manager starts from its built-in defaults.
        setenv("VARNETTA_SHARE_DIR", (mRoot + "/no-installation").c_str(), 1);
    }
    ~PrivateHome()
    {
        AppSettingManager::DeleteInstance();
        DatabaseManager::DeleteInstance();
        mEnvironment.restore();
        std::error_code ec;
        std::filesystem::remove_all(mRoot, ec);
    }
    std::string const& root() const { return mRoot; }

private:
    std::string mRoot;
    testenv::SavedEnvironment mEnvironment;
};

// The record through its size query and a buffer of exactly that size; the status goes to *status.
template <class R> Bytes writeToMemory(R& record, TUKSTATUS* status = nullptr)
{
    unsigned long size = 0;
    TUKSTATUS st = record.serialize(nullptr, size);
    Bytes bytes(size);
    if (st == TUK_OK) {
        void* buffer = bytes.data();
        if (size == 0)
            buffer = &size; // never null: a null buffer asks for the size
        st = record.serialize(buffer, size);
    }
    if (status)
        *status = st;
    EXPECT_EQ(st, TUK_OK);
    return bytes;
}

// The status of writing the record into a buffer one byte shorter than its size query.
template <class R> TUKSTATUS writeOneShort(R& record)
{
    unsigned long size = 0;
    EXPECT_EQ(record.serialize(nullptr, size), TUK_OK);
    Bytes bytes(size + 1);
    unsigned long shortSize = size - 1;
    void* buffer = bytes.data();
    return record.serialize(buffer, shortSize);
}

// A file in the private home, written and read through the Serializer's file mode.
class RecordFile {
public:
    explicit RecordFile(std::string path) : mPath(std::move(path)) {}
    ~RecordFile() { std::remove(mPath.c_str()); }

    // Writes with the writer given the file Serializer; returns the file's bytes.
    template <class F> Bytes write(F&& writer)
    {
        FILE* f = std::fopen(mPath.c_str(), "wb");
        EXPECT_NE(f, nullptr);
        {
            void* handle = f;
            Serializer s(handle, 1);
            EXPECT_EQ(writer(s), TUK_OK);
        }
        std::fclose(f);
        return contents();
    }
    template <class F> auto read(F&& reader)
    {
        FILE* f = std::fopen(mPath.c_str(), "rb");
        EXPECT_NE(f, nullptr);
        void* handle = f;
        Serializer s(handle, 0);
        auto result = reader(s);
        std::fclose(f);
        return result;
    }
    Bytes contents() const
    {
        Bytes out;
        FILE* f = std::fopen(mPath.c_str(), "rb");
        if (!f)
            return out;
        int c;
        while ((c = std::fgetc(f)) != EOF)
            out.push_back(static_cast<unsigned char>(c));
        std::fclose(f);
        return out;
    }

private:
    std::string mPath;
};

