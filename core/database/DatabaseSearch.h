// Searching a text in every database file below a folder, on a thread of its own: each database with a hit is
// handed to the caller with its hit lines, and the search can be cancelled between files.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// One database that holds the text: its path relative to the searched folder, its name and one line per
// matching cell, "<record number> : FLDnn : <field name> : <cell>", in record and field order.
struct DatabaseSearchHit {
    std::string relativePath;
    std::string databaseName;
    std::vector<std::string> lines;
};

class DatabaseSearch {
public:
    using HitHandler = std::function<void(DatabaseSearchHit hit)>;
    using DoneHandler = std::function<void(bool cancelled)>;

    // The folder and the text are copied: the search never reads the caller's state. The handlers are called on
    // the search's thread; once cancelled, no further file is read and no further hit is handed on.
    DatabaseSearch(std::string folder, std::string text, HitHandler onHit, DoneHandler onDone);
    // Cancels and waits for the thread (at most the file in hand).
    ~DatabaseSearch();
    DatabaseSearch(const DatabaseSearch&) = delete;
    DatabaseSearch& operator=(const DatabaseSearch&) = delete;

    void start();
    void cancel();
    bool cancelled() const { return mCancel->load(); }
    const std::string& folder() const { return mFolder; }

    // The whole walk on the calling thread: plain files below the folder (no symbolic links followed or
    // read), relative paths not beginning with ".", extension exactly ".vqdb"; stops before a file once
    // cancel is set. Answers false when it was cancelled.
    static bool walk(const std::string& folder, const std::string& text, const std::atomic<bool>& cancel,
                     const HitHandler& onHit);
    // The hit lines of one database file; false when it does not load.
    static bool searchFile(const std::string& path, const std::string& text, DatabaseSearchHit& hit);

    // Called before each file is read, with its number from 0 (tests hold the walk at a chosen file).
    static void setFileHook(std::function<void(std::size_t)> hook);

private:
    std::string mFolder;
    std::string mText;
    HitHandler mOnHit;
    DoneHandler mOnDone;
    std::shared_ptr<std::atomic<bool>> mCancel;
    std::thread mThread;
};
