// The outcome of a file operation: its value, or why it failed and where. A result a caller may not drop: a write
// that failed unseen is a user's work lost without a word.
#pragma once

#include <cerrno>
#include <optional>
#include <string>
#include <utility>
#include <variant>

// Why a file operation failed: the system's errno, or one of FileReason's reasons (negative), and the path where
// it stopped: the file, or the folder on the way, that refused. Beyond a link that path is where the link led.
// A failure always has a reason: 0, which says success, is taken as EIO (the system gave none).
struct FileError {
    FileError(int errorNumber, std::string where) : error(errorNumber != 0 ? errorNumber : EIO), path(std::move(where)) {}
    int error;
    std::string path;
};

template <typename T>
class [[nodiscard]] FileResult {
public:
    FileResult(T value) : mValue(std::in_place_index<0>, std::move(value)) {}
    FileResult(FileError error) : mValue(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return mValue.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() { return std::get<0>(mValue); }
    const T& value() const { return std::get<0>(mValue); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() { return value(); }
    const FileError& error() const { return std::get<1>(mValue); }
    // 0 when it succeeded.
    int errorNumber() const { return ok() ? 0 : error().error; }

private:
    std::variant<T, FileError> mValue;
};

template <>
class [[nodiscard]] FileResult<void> {
public:
    FileResult() = default;
    FileResult(FileError error) : mError(std::move(error)) {}

    bool ok() const { return !mError.has_value(); }
    explicit operator bool() const { return ok(); }
    const FileError& error() const { return *mError; }
    int errorNumber() const { return ok() ? 0 : mError->error; }

private:
    std::optional<FileError> mError;
};

using FileStatus = FileResult<void>;
