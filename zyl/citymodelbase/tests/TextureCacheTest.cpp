/*
 * Checks a texture cache that is limited by bytes and shared between threads: reuse and eviction
 * order, conversion to RGBA, remembered failures, and waiting for a load that another thread has
 * begun. The fixture gives each test an empty folder registered as search folder, the write
 * helpers put small files there, and the tests ask for them by bare name. ProbedCache counts reads
 * and pauses and lets a test step in at both points. In the threaded tests Latch objects fix the
 * order of loader and waiter, so the expected counts are exact where that order is forced.
 */
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "LogCapture.h"
#include "DDSFileUtil.h"
#include "ImageUtil.h"
#include "PathResolver.h"
#include "TestUtil.h"
#include "TextureCache.h"

// POSIX leaves this declaration to the program. It is handed to posix_spawnp so that the child
// process inherits the environment.
extern char** environ;

using namespace zyl;

namespace {

using std::chrono::seconds;

// Generous bound for every cross-thread wait: a hang fails the test instead
// of blocking the run.
constexpr seconds WaitBound(20);

// Count-down latch with bounded waits.
class Latch {
public:
    // Single use: once the count has reached zero the latch stays open, and later waits return at
    // once.
    explicit Latch(int count) : m_count(count) {}
    void countDown()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The check for a positive count keeps extra calls harmless. A negative count would never
        // equal zero, and waiters would run into their time limit.
        if (m_count > 0 && --m_count == 0)
            m_done.notify_all();
    }
    bool waitFor(seconds bound)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The predicate is tested before sleeping and after each wake-up, so a count-down that
        // came first is not missed and a spurious wake-up does not pass. The result is false if
        // the bound expires with the count still above zero.
        return m_done.wait_for(lock, bound, [this] { return m_count == 0; });
    }
    // Counts down, then waits for the others.
    bool arriveAndWait(seconds bound)
    {
        countDown();
        return waitFor(bound);
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    // Read and changed only with m_mutex held, except in the constructor.
    int m_count;
};

// Widens byte by byte without decoding, which is right for ASCII text only.
std::wstring wide(const std::string& s)
{
    return std::wstring(s.begin(), s.end());
}

// Writes a w x h DDS file of one colour per image (bytes in the image's own
// order), with the given mip levels.
void writeDDS(const std::string& path, uint64_t w, uint64_t h, IImage::Format format, uint64_t levels,
              const unsigned char (&pixel)[4])
{
    // Every level gets the same colour, with its own side lengths: an 8 x 8 image with 4 levels
    // has sides 8, 4, 2 and 1.
    IImagePtr image = ImageUtil::CreateImage(w, h, format, levels);
    for (uint64_t level = 0; level < levels; ++level)
        for (uint64_t y = 0; y < IImage::LevelSide(h, level); ++y) {
            unsigned char* line = image->lineData(y, level);
            for (uint64_t x = 0; x < IImage::LevelSide(w, level); ++x)
                std::copy(pixel, pixel + 4, line + 4 * x);
        }
    DDSFileUtil::SaveTexture(image, wide(path));
}

// A w x h RGBA DDS texture whose pixels are (tag, tag, tag, 255), so
// 4 * w * h bytes once cached.
void writeTexture(const std::string& path, uint64_t w, uint64_t h, unsigned char tag = 7)
{
    const unsigned char pixel[4] = {tag, tag, tag, 255};
    writeDDS(path, w, h, IImage::RGBA, 1, pixel);
}

void writeBytes(const std::string& path, const std::string& bytes)
{
    // Binary mode writes the bytes unchanged. The stream closes when it leaves scope, so the file
    // is complete once the function returns.
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Runs ImageMagick's convert with an argument vector; true on exit code 0.
bool runConvert(std::vector<std::string> args)
{
    // By convention the first argument is the program's own name.
    args.insert(args.begin(), "convert");
    // The pointers refer to the strings in args, so args must not change from here until the
    // spawn. No shell is involved, hence characters such as # need no quoting.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(&a[0]);
    // The argument vector has to end with a null pointer.
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "convert", nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return false;
    // A child that ended by a signal counts as failure. So does exit code 127, which some systems
    // use when the program could not be started after the spawn itself had succeeded.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Takes the first four bytes as they are stored, so the image must not be null and its pixels must
// have four bytes.
std::vector<unsigned char> firstPixel(const IImageConstPtr& image)
{
    const unsigned char* p = image->lineData(0, 0);
    return std::vector<unsigned char>(p, p + 4);
}

int warningCount(const zyltest::LogCapture& capture, const std::string& prefix)
{
    int n = 0;
    for (const zyltest::CapturedEvent& e : capture.events())
        if (e.level == LogLevel::Warn && e.message.compare(0, prefix.size(), prefix) == 0)
            ++n;
    return n;
}

// The cache with its file reading counted and both seams observable:
// beforeRead runs ahead of each real read (with the 1-based read number),
// pause, when set, replaces the 10 ms pause (with the 1-based pause number).
class ProbedCache : public TextureCache {
public:
    ProbedCache(const PathResolver& resolver, uint64_t limit) : TextureCache(resolver, limit) {}

    // The three hooks are read without a lock, so set them before any other thread uses the cache.
    // An empty hook leaves the normal behaviour in place.
    std::function<void(int)> beforeRead;
    std::function<IImageConstPtr(const std::wstring&)> reader;
    std::function<void(int)> pause;
    // Atomic because several threads may read or pause at the same time.
    std::atomic<int> reads{0};
    std::atomic<int> pauses{0};

protected:
    IImageConstPtr readImage(const std::wstring& path) override
    {
        // The number comes from the increment itself, so each read gets its own. Loading the
        // counter afterwards could return the number of another thread's read.
        const int n = ++reads;
        if (beforeRead)
            beforeRead(n);
        return reader ? reader(path) : TextureCache::readImage(path);
    }
    void pauseForPendingLoad() override
    {
        // Counted before the hook runs, so a pause that is still going on is already included.
        const int n = ++pauses;
        if (pause)
            pause(n);
        else
            TextureCache::pauseForPendingLoad();
    }
};

class TextureCacheTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works with an
        // empty folder path.
        ASSERT_FALSE(dir.path().empty());
        resolver.push(wide(dir.path()));
    }
    std::string file(const std::string& name) const { return dir.path() + "/" + name; }

    TempDir dir;
    PathResolver resolver;
};

} // namespace

TEST_F(TextureCacheTest, RepeatedRequestsShareOneImageAndReadTheFileOnce)
{
    writeTexture(file("a.dds"), 4, 4);
    ProbedCache cache(resolver, 1 << 20);
    const IImageConstPtr first = cache.acquireTexture(L"a.dds");
    ASSERT_TRUE(first);
    // With the file gone, the second request can only succeed from memory.
    std::filesystem::remove(file("a.dds"));
    EXPECT_EQ(cache.acquireTexture(L"a.dds"), first);
    EXPECT_EQ(cache.reads, 1);
}

TEST_F(TextureCacheTest, EveryFileFormatComesAsRgba)
{
    // The same four bytes mean different colours: red in BGRA order, blue in RGBA order. A
    // conversion that is skipped, or applied to the wrong file, therefore shows up in the first
    // pixel.
    const unsigned char bgraRed[4] = {0, 0, 255, 255};
    const unsigned char rgbaBlue[4] = {0, 0, 255, 255};
    writeDDS(file("bgra.dds"), 4, 2, IImage::BGRA, 1, bgraRed);
    writeDDS(file("mips.dds"), 8, 8, IImage::RGBA, 4, rgbaBlue);
    // Pure red is exact in DXT1's 5:6:5 end colours.
    IImagePtr red = ImageUtil::CreateImage(8, 8, IImage::RGBA, 1);
    // In little-endian memory this value is the byte sequence FF 00 00 FF, which is the pixel
    // expected for dxt1.dds below.
    ImageUtil::Clear(red, uint32_t(0xFF0000FFu));
    DDSFileUtil::SaveTexture(ImageUtil::CompressImage(red, IImage::DXT1), wide(file("dxt1.dds")));

    struct Case {
        const wchar_t* name;
        uint64_t width, height, levels;
        std::vector<unsigned char> pixel;
    };
    std::vector<Case> cases = {
        {L"bgra.dds", 4, 2, 1, {255, 0, 0, 255}},
        {L"mips.dds", 8, 8, 4, {0, 0, 255, 255}},
        {L"dxt1.dds", 8, 8, 1, {255, 0, 0, 255}},
    };
    // A failed convert is reported but does not end the test, so the DDS cases are still checked.
    // The PNG32 prefix makes the tool write four channels.
    if (runConvert({"-size", "3x2", "xc:#00ff00", "PNG32:" + file("green.png")}))
        cases.push_back({L"green.png", 3, 2, 1, {0, 255, 0, 255}});
    else
        ADD_FAILURE() << "ImageMagick convert could not write the PNG fixture";

    TextureCache cache(resolver, 1 << 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name, c.name + wcslen(c.name)));
        const IImageConstPtr image = cache.acquireTexture(c.name);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->format(), IImage::RGBA);
        EXPECT_EQ(image->width(), c.width);
        EXPECT_EQ(image->height(), c.height);
        // The file with four mip levels must keep all of them, not just the largest.
        EXPECT_EQ(image->mipLevels(), c.levels);
        EXPECT_EQ(firstPixel(image), c.pixel);
    }
}

TEST_F(TextureCacheTest, EvictsTheLeastRecentlyUsedBeyondTheByteLimit)
{
    // 10 x 15 RGBA: 600 bytes each, two do not fit into 1000.
    writeTexture(file("a.dds"), 10, 15);
    writeTexture(file("b.dds"), 10, 15);
    ProbedCache cache(resolver, 1000);

    const IImageConstPtr a1 = cache.acquireTexture(L"a.dds");
    ASSERT_TRUE(a1);
    EXPECT_EQ(a1->sizeInBytes(), 600u);
    // The total would be 1200 bytes, so storing B pushes A out. The test still holds A through a1,
    // as eviction only drops the cache's own reference.
    ASSERT_TRUE(cache.acquireTexture(L"b.dds"));
    EXPECT_EQ(cache.reads, 2);

    const IImageConstPtr a2 = cache.acquireTexture(L"a.dds"); // A was evicted: read again, B goes
    EXPECT_EQ(cache.reads, 3);
    // The comparison is reliable because a1 keeps the old image alive; a new image cannot be given
    // the same address.
    EXPECT_NE(a2, a1);
    EXPECT_EQ(cache.acquireTexture(L"a.dds"), a2);
    EXPECT_EQ(cache.reads, 3);
    ASSERT_TRUE(cache.acquireTexture(L"b.dds"));
    EXPECT_EQ(cache.reads, 4);
}

TEST_F(TextureCacheTest, ARequestMakesAnEntryTheMostRecent)
{
    for (const char* name : {"a.dds", "b.dds", "c.dds"})
        writeTexture(file(name), 10, 10); // 400 bytes
    ProbedCache cache(resolver, 1000);
    const IImageConstPtr a = cache.acquireTexture(L"a.dds");
    cache.acquireTexture(L"b.dds");
    // This hit moves A ahead of B. Without it A would be the oldest entry and C would push out A
    // instead.
    EXPECT_EQ(cache.acquireTexture(L"a.dds"), a);
    const IImageConstPtr c = cache.acquireTexture(L"c.dds"); // 1200 bytes: B is the least recent
    EXPECT_EQ(cache.reads, 3);

    // These hits have to come before B is requested again, because loading B evicts something once
    // more.
    EXPECT_EQ(cache.acquireTexture(L"a.dds"), a);
    EXPECT_EQ(cache.acquireTexture(L"c.dds"), c);
    EXPECT_EQ(cache.reads, 3);
    cache.acquireTexture(L"b.dds");
    EXPECT_EQ(cache.reads, 4);
}

TEST_F(TextureCacheTest, AnImageOverTheLimitIsReturnedButNotKept)
{
    writeTexture(file("big.dds"), 10, 15);
    writeTexture(file("small.dds"), 2, 2);
    ProbedCache cache(resolver, 100);
    // 2 x 2 RGBA takes 16 bytes, well within the limit of 100, so it is cached until the big image
    // arrives.
    const IImageConstPtr small = cache.acquireTexture(L"small.dds");
    const IImageConstPtr big = cache.acquireTexture(L"big.dds");
    ASSERT_TRUE(big);
    EXPECT_EQ(big->sizeInBytes(), 600u);
    // Eviction emptied the cache: both are read again, and the small one fits.
    EXPECT_NE(cache.acquireTexture(L"big.dds"), big);
    // The fourth read. The small image fits again, so the next request for it is a hit and the
    // count stays at 4.
    EXPECT_NE(cache.acquireTexture(L"small.dds"), small);
    EXPECT_EQ(cache.reads, 4);
    EXPECT_NE(cache.acquireTexture(L"small.dds"), nullptr);
    EXPECT_EQ(cache.reads, 4);
}

TEST_F(TextureCacheTest, EmptyAndUnresolvableNamesGiveNothingAndAreNeverCached)
{
    ProbedCache cache(resolver, 1 << 20);
    // Captures from the lowest level on, so the check for no events also rules out debug output
    // for a missing file.
    zyltest::LogCapture capture(LogLevel::Trace);
    EXPECT_FALSE(cache.acquireTexture(L""));
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(cache.acquireTexture(L"later.dds"));
    // An unresolved name ends the request before readImage is reached.
    EXPECT_EQ(cache.reads, 0);
    EXPECT_TRUE(capture.events().empty());

    // Nothing negative was remembered: the file is found once it exists.
    writeTexture(file("later.dds"), 2, 2);
    EXPECT_TRUE(cache.acquireTexture(L"later.dds"));
    EXPECT_EQ(cache.reads, 1);
}

TEST_F(TextureCacheTest, AbsolutePathsNeedNoSearchFolder)
{
    writeTexture(file("abs.dds"), 2, 2, 42);
    TextureCache cache(PathResolver(), 1 << 20);
    const IImageConstPtr image = cache.acquireTexture(wide(file("abs.dds")));
    ASSERT_TRUE(image);
    EXPECT_EQ(firstPixel(image), (std::vector<unsigned char>{42, 42, 42, 255}));
    // The bare name still fails although the same file was just loaded by its full path: there is
    // no search folder to find it in.
    EXPECT_FALSE(cache.acquireTexture(L"abs.dds"));
}

TEST_F(TextureCacheTest, AFailedLoadIsReportedOnceAndEvictedInItsTurn)
{
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case broken[] = {
        {"broken.png", "not a png at all"},
        {"broken.jpg", std::string(64, '\xff')},
        {"broken.dds", "DDS but nothing else"},
        {"truncated.dds", ""}, // filled below
        {"picture.gif", "GIF89a"},
    };
    {
        // A DDS header that promises more pixels than the file holds.
        writeTexture(file("full.dds"), 16, 16);
        std::ifstream in(file("full.dds"), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The 16 x 16 image has 1024 bytes of pixels behind its header. Half of the file still
        // holds the whole header but less than half of the pixels.
        writeBytes(file("truncated.dds"), bytes.substr(0, bytes.size() / 2));
    }
    for (const Case& c : broken)
        if (!c.bytes.empty())
            writeBytes(file(c.name), c.bytes);
    writeTexture(file("a.dds"), 10, 15);
    writeTexture(file("b.dds"), 10, 15);

    for (const Case& c : broken) {
        SCOPED_TRACE(c.name);
        const std::wstring name = wide(c.name);
        const std::string message = std::string("Failed to open image file: ") + c.name;
        // A new cache for each case starts the counters at zero and carries over no entry from the
        // previous file.
        ProbedCache cache(resolver, 1000);
        zyltest::LogCapture capture(LogLevel::Warn);
        EXPECT_FALSE(cache.acquireTexture(name));
        // Answered by the remembered failure, hence no second read and no second warning.
        EXPECT_FALSE(cache.acquireTexture(name));
        EXPECT_EQ(cache.reads, 1);
        EXPECT_EQ(warningCount(capture, message), 1);

        // The failure is the least recent entry when A and B overflow the
        // cache, so it goes first (costing nothing) and A after it.
        cache.acquireTexture(L"a.dds");
        cache.acquireTexture(L"b.dds");
        EXPECT_FALSE(cache.acquireTexture(name));
        // The broken file, A, B and the broken file again make four. The second warning shows that
        // an evicted failure is tried and reported afresh.
        EXPECT_EQ(cache.reads, 4);
        EXPECT_EQ(warningCount(capture, message), 2);
    }
}

TEST_F(TextureCacheTest, AnImageThatCannotBecomeRgbaIsCachedAsAFailure)
{
    // The file has to exist for the name to resolve, but the reader hook below supplies the image
    // in place of its content.
    writeTexture(file("float.dds"), 2, 2);
    ProbedCache cache(resolver, 1 << 20);
    cache.reader = [](const std::wstring&) -> IImageConstPtr {
        return ImageUtil::CreateImage(2, 2, IImage::Float32, 1);
    };
    zyltest::LogCapture capture(LogLevel::Warn);
    EXPECT_FALSE(cache.acquireTexture(L"float.dds"));
    EXPECT_FALSE(cache.acquireTexture(L"float.dds"));
    EXPECT_EQ(cache.reads, 1);
    // The read itself worked, so the conversion is what gets reported, once for two requests, and
    // not a failure to open the file.
    EXPECT_EQ(warningCount(capture, "Conversion failed."), 1);
    EXPECT_EQ(warningCount(capture, "Failed to open image file"), 0);
}

TEST_F(TextureCacheTest, AWaiterReceivesTheImageOfTheThreadThatLoadsIt)
{
    writeTexture(file("a.dds"), 4, 4);
    ProbedCache cache(resolver, 1 << 20);
    // The sequence is: the loader enters its read, the main thread asks and begins its first
    // pause, that pause releases the loader, and the loader stores the image and signals that it
    // is done. The main thread then ends its pause and finds the image.
    Latch loadStarted(1), releaseLoad(1), loaderDone(1);
    // The first read holds until the second thread is polling; that thread's
    // first pause lasts until the loader has returned.
    cache.beforeRead = [&](int n) {
        if (n != 1)
            return;
        loadStarted.countDown();
        EXPECT_TRUE(releaseLoad.waitFor(WaitBound));
    };
    cache.pause = [&](int n) {
        if (n != 1)
            return;
        releaseLoad.countDown();
        EXPECT_TRUE(loaderDone.waitFor(WaitBound));
    };

    IImageConstPtr loaded;
    std::thread loader([&] {
        loaded = cache.acquireTexture(L"a.dds");
        loaderDone.countDown();
    });
    // The main thread must not ask before the loader is inside its read. Otherwise it could become
    // the first reader itself and block on a release that only its own pause would give.
    ASSERT_TRUE(loadStarted.waitFor(WaitBound));
    const IImageConstPtr waited = cache.acquireTexture(L"a.dds");
    loader.join();

    ASSERT_TRUE(loaded);
    EXPECT_EQ(waited, loaded);
    EXPECT_EQ(cache.reads, 1);
    // One pause is enough, since the image is there at the first check after it.
    EXPECT_EQ(cache.pauses, 1);
}

TEST_F(TextureCacheTest, AWaiterLoadsItselfAfterTenPollsAndTheLaterLoadStands)
{
    writeTexture(file("a.dds"), 4, 4);
    ProbedCache cache(resolver, 1 << 20);
    Latch loadStarted(1), releaseLoad(1);
    cache.beforeRead = [&](int n) {
        if (n != 1)
            return;
        loadStarted.countDown();
        EXPECT_TRUE(releaseLoad.waitFor(WaitBound));
    };
    cache.pause = [](int) {}; // the loader stays stuck for all ten polls

    IImageConstPtr slow;
    std::thread loader([&] { slow = cache.acquireTexture(L"a.dds"); });
    ASSERT_TRUE(loadStarted.waitFor(WaitBound));
    // After ten polls without a result this thread reads the file itself. That is read number 2,
    // which the beforeRead hook lets through while the first is still held.
    const IImageConstPtr own = cache.acquireTexture(L"a.dds");
    EXPECT_EQ(cache.pauses, 10);
    EXPECT_EQ(cache.reads, 2);
    // Only now may the loader finish, so its result is stored after the other thread's.
    releaseLoad.countDown();
    loader.join();

    ASSERT_TRUE(own);
    ASSERT_TRUE(slow);
    EXPECT_NE(own, slow);
    // The image stored last has replaced the earlier one, and it is returned without a further
    // read. Both pointers are held by the test, so they are certain to differ.
    EXPECT_EQ(cache.acquireTexture(L"a.dds"), slow);
    EXPECT_EQ(cache.reads, 2);
}

TEST_F(TextureCacheTest, AFailedLoadDoesNotEndTheWaiting)
{
    writeBytes(file("bad.png"), "broken");
    ProbedCache cache(resolver, 1 << 20);
    Latch loadStarted(1), releaseLoad(1), loaderDone(1);
    cache.beforeRead = [&](int n) {
        if (n != 1)
            return;
        loadStarted.countDown();
        EXPECT_TRUE(releaseLoad.waitFor(WaitBound));
    };
    cache.pause = [&](int n) {
        if (n != 1)
            return;
        // Lets the loader fail during the first pause. The nine pauses that follow return at once.
        releaseLoad.countDown();
        EXPECT_TRUE(loaderDone.waitFor(WaitBound));
    };
    zyltest::LogCapture capture(LogLevel::Warn);

    IImageConstPtr loaded;
    std::thread loader([&] {
        loaded = cache.acquireTexture(L"bad.png");
        loaderDone.countDown();
    });
    ASSERT_TRUE(loadStarted.waitFor(WaitBound));
    // The other thread's failure is already recorded after the first pause, yet the waiter polls
    // all ten times and then makes its own attempt. This gives the second read and the second
    // warning.
    EXPECT_FALSE(cache.acquireTexture(L"bad.png"));
    loader.join();

    EXPECT_FALSE(loaded);
    EXPECT_EQ(cache.pauses, 10);
    EXPECT_EQ(cache.reads, 2);
    EXPECT_EQ(warningCount(capture, "Failed to open image file: bad.png"), 2);
}

TEST_F(TextureCacheTest, ThreadsAskingForOneTextureAtOnceShareOneImage)
{
    writeTexture(file("shared.dds"), 64, 64);
    constexpr int Threads = 8;
    // Several rounds with a new cache each, because the threads meet differently from run to run.
    for (int round = 0; round < 5; ++round) {
        ProbedCache cache(resolver, 1 << 20); // real 10 ms polls
        Latch start(Threads);
        // Sized before the threads start. Each thread writes its own element, so no lock is
        // needed, and the elements are read only after the joins.
        std::vector<IImageConstPtr> results(Threads);
        std::vector<std::thread> threads;
        for (int t = 0; t < Threads; ++t)
            threads.emplace_back([&, t] {
                EXPECT_TRUE(start.arriveAndWait(WaitBound));
                results[t] = cache.acquireTexture(L"shared.dds");
            });
        for (std::thread& t : threads)
            t.join();

        ASSERT_TRUE(results[0]);
        for (const IImageConstPtr& r : results)
            EXPECT_EQ(r, results[0]);
        // Expects the load to finish within the ten polls of 10 ms, about 100 ms in total. A
        // waiter whose polls run out reads the file itself and raises the count.
        EXPECT_EQ(cache.reads, 1);
    }
}

TEST_F(TextureCacheTest, ConcurrentRequestsUnderEvictionGetTheirOwnTextures)
{
    constexpr int Textures = 12;
    constexpr int Threads = 6;
    constexpr int Requests = 300;
    // The colour tag equals the file number, so the first pixel tells which texture a request
    // really returned.
    for (int i = 0; i < Textures; ++i)
        writeTexture(file("t" + std::to_string(i) + ".dds"), 10, 10, i); // 400 B
    ProbedCache cache(resolver, 2000);                                   // five of twelve fit
    Latch start(Threads);
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t)
        threads.emplace_back([&, t] {
            EXPECT_TRUE(start.arriveAndWait(WaitBound));
            // Each thread has its own fixed start value, so the request sequences differ between
            // threads but repeat from run to run.
            unsigned state = 12345u + t;
            for (int r = 0; r < Requests; ++r) {
                // Two draws from one state make the choice: the first, 0 to 11, is taken modulo
                // one plus the second. With 7 and 3 the result is 7 % 4 = 3; with a second draw of
                // 0 it is always texture 0.
                state = state * 1103515245u + 12345u;
                // Skewed choice: low numbers are asked for more often.
                const int i = int((state >> 16) % Textures) % (1 + int((state >> 8) % Textures));
                const IImageConstPtr image = cache.acquireTexture(L"t" + std::to_wstring(i) + L".dds");
                // A fatal assertion inside the lambda ends this thread's requests only; the others
                // run on and are joined as usual.
                ASSERT_TRUE(image);
                ASSERT_EQ(image->sizeInBytes(), 400u);
                ASSERT_EQ(firstPixel(image),
                          (std::vector<unsigned char>{(unsigned char)i, (unsigned char)i, (unsigned char)i, 255}));
            }
        });
    for (std::thread& t : threads)
        t.join();

    // Afterwards the cache holds at most five textures: asking for all twelve
    // once more, least recent first, reads every one not cached; a second
    // pass in the same order then reads all twelve again (LRU thrash).
    const int before = cache.reads;
    for (int i = 0; i < Textures; ++i)
        cache.acquireTexture(L"t" + std::to_wstring(i) + L".dds");
    const int firstPass = cache.reads - before;
    // At most five requests can be hits, so at least 12 - 5 = 7 must read the file.
    EXPECT_GE(firstPass, Textures - 5);
    for (int i = 0; i < Textures; ++i)
        cache.acquireTexture(L"t" + std::to_wstring(i) + L".dds");
    // The first pass leaves textures 7 to 11 in the cache. Asking for 0 to 4 pushes them out, so
    // by the time 7 is requested it is gone, and the same happens to each later one: twelve reads.
    EXPECT_EQ(cache.reads - before - firstPass, Textures);
}
