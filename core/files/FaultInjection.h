// Test hook that makes the n-th low-level write, close, fsync or rename of a file writer fail.
// Consulted by AtomicFile (and through it the ZIP writer); unarmed it costs one compare per call. The failure
// carries the error number the system would give (EIO unless armed with another, e.g. ENOSPC for a full disk).
#pragma once

#include <cerrno>
#include <string>

struct FaultInjection {
    enum Point { Write = 0, Close, Fsync, Rename, PointCount };

    // Arms a point: the n-th call from now fails (n >= 1); 0 disarms it.
    static void failAt(Point point, long n, int error = EIO)
    {
        countdown()[point] = n;
        errors()[point] = error;
    }
    // Counts only the calls for files in folder (a path prefix), so the writes of other files, such as a
    // command's work copies, pass; empty counts every file.
    static void onlyIn(const std::string& folder) { scope() = folder; }

    static void reset()
    {
        for (int i = 0; i < PointCount; ++i)
            countdown()[i] = 0;
        scope().clear();
    }

    // True while an armed point has not fired yet, so a test can tell whether its fault was reached.
    static bool armed(Point point) { return countdown()[point] > 0; }

    // True when this call of the point, for the file at path, is the one to fail; errno is then the armed error.
    static bool hit(Point point, const std::string& path = std::string())
    {
        long& c = countdown()[point];
        if (c <= 0 || (!scope().empty() && path.compare(0, scope().size(), scope()) != 0) || --c != 0)
            return false;
        errno = errors()[point];
        return true;
    }

private:
    static std::string& scope()
    {
        static std::string folder;
        return folder;
    }
    static int* errors()
    {
        static int numbers[PointCount] = {};
        return numbers;
    }
    static long* countdown()
    {
        static long counters[PointCount] = {};
        return counters;
    }
};
