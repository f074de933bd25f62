// A named pipe for tests of readers that must not wait on one.
#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace filestest {

// A FIFO that answers every reader that waits on it: whenever one has it open, the feeder writes what a reader
// of that file would take as its contents and closes, so a reader that blocks on the open gets going again, and
// is seen by what it read.
class FifoFeeder {
public:
    FifoFeeder(std::string path, std::string contents) : mPath(std::move(path)), mContents(std::move(contents))
    {
        mMade = ::mkfifo(mPath.c_str(), 0600) == 0;
        if (mMade)
            mThread = std::thread([this] { run(); });
    }
    ~FifoFeeder()
    {
        mStop = true;
        if (mThread.joinable())
            mThread.join();
        ::unlink(mPath.c_str());
    }
    bool made() const { return mMade; }

private:
    void run()
    {
        // A reader that looks at the FIFO and closes it may do so between this open and the write: the write then
        // fails with EPIPE instead of ending the whole test program by SIGPIPE.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        while (!mStop) {
            // Opens only while a reader has the FIFO open: the open a blocking reader waits in.
            const int fd = ::open(mPath.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            (void)::write(fd, mContents.data(), mContents.size());
            ::close(fd);
        }
    }

    std::string mPath;
    std::string mContents;
    bool mMade = false;
    std::atomic<bool> mStop{false};
    std::thread mThread;
};

} // namespace filestest
