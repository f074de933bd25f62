// Test hook that makes the n-th low-level write, close, fsync or rename of a file writer fail.
// Consulted by AtomicFile (and through it the ZIP writer); unarmed it costs one compare per call.
#pragma once

struct FaultInjection {
    enum Point { Write = 0, Close, Fsync, Rename, PointCount };

    // Arms a point: the n-th call from now fails (n >= 1); 0 disarms it.
    static void failAt(Point point, long n) { countdown()[point] = n; }

    static void reset()
    {
        for (int i = 0; i < PointCount; ++i)
            countdown()[i] = 0;
    }

    // True while an armed point has not fired yet, so a test can tell whether its fault was reached.
    static bool armed(Point point) { return countdown()[point] > 0; }

    // True when this call of the point is the one to fail.
    static bool hit(Point point)
    {
        long& c = countdown()[point];
        if (c <= 0)
            return false;
        return --c == 0;
    }

private:
    static long* countdown()
    {
        static long counters[PointCount] = {};
        return counters;
    }
};
