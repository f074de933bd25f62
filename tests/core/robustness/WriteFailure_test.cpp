// Regression: a failing low-level write under a large buffered write. The stream once took the
// failure for a huge byte count and copied far past the caller's buffer (seen as a crash in the
// database save when its first write failed).
#include "core/files/AtomicFile.h"
#include "core/files/FaultInjection.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// Bytes that end right before an inaccessible page, so any read past them faults at once.
class GuardedBytes {
public:
    explicit GuardedBytes(std::size_t size)
    {
        const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        mLength = (size + page - 1) / page * page + page;
        void* base = ::mmap(nullptr, mLength, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (base == MAP_FAILED)
            return;
        mBase = static_cast<char*>(base);
        ::mprotect(mBase + mLength - page, page, PROT_NONE);
        mData = mBase + mLength - page - size;
        std::memset(mData, 'z', size);
    }
    ~GuardedBytes()
    {
        if (mBase != nullptr)
            ::munmap(mBase, mLength);
    }
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;
    const char* data() const { return mData; }

private:
    char* mBase = nullptr;
    char* mData = nullptr;
    std::size_t mLength = 0;
};

TEST(WriteFailure, LargeWriteWhoseLowLevelWriteFailsReportsIt)
{
    char pattern[] = "/tmp/varnetta-writefail-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    const std::string target = folder + "/data.vqdb";
    std::ofstream(target, std::ios::binary) << "old";

    // Sizes of several of the stream's own buffers.
    for (std::size_t size : {std::size_t{8192 * 3 + 5}, std::size_t{(1u << 20) + 53}}) {
        for (long n : {1L, 2L}) {
            SCOPED_TRACE(testing::Message() << size << " bytes, write " << n);
            const GuardedBytes bytes(size);
            ASSERT_NE(bytes.data(), nullptr);
            AtomicFile file(target);
            ASSERT_EQ(file.open(), TUK_OK);
            FaultInjection::failAt(FaultInjection::Write, n);
            TUKSTATUS status = file.write(bytes.data(), size);
            if (status == TUK_OK)
                status = file.write(bytes.data(), size);
            if (status == TUK_OK)
                status = file.commit();
            else
                file.abort();
            EXPECT_FALSE(FaultInjection::armed(FaultInjection::Write));
            FaultInjection::reset();
            EXPECT_EQ(status, TUK_ERR_WRITE);
            std::ifstream in(target, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
        }
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
    std::filesystem::remove_all(folder);
}

} // namespace
