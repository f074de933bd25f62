// A list of paths whose files or folders are deleted when the list is destroyed.
#pragma once

#include <list>
#include <string>

class AutoDeleteFiles {
public:
    AutoDeleteFiles() = default;
    virtual ~AutoDeleteFiles();
    AutoDeleteFiles(const AutoDeleteFiles&) = delete;
    AutoDeleteFiles& operator=(const AutoDeleteFiles&) = delete;

    // False when the path is listed already; else it goes to the front.
    bool registerFile(const std::string& path);
    bool unregisterFile(const std::string& path);
    // Deletes every listed path; entries whose deletion fails stay. True when the list ends empty.
    bool deleteFiles();
    std::list<std::string> getFileList() const { return files_; }

private:
    std::list<std::string> files_; // newest first
};
