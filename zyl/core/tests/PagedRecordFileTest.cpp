/*
 * Checks a paged file of 16-byte records: appending, reading back, overwriting, reopening once the
 * end outgrows the cache, and removal of the file. Record contents are computed from the record
 * number, so a read is compared with a freshly computed value and no copy of the data is kept.
 * Create has to succeed before Extend can add anything, and the tests each work in their own
 * scratch folder.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "PagedRecordFile.h"
#include "ScratchFolder.h"

using namespace zyl;
namespace fs = std::filesystem;

namespace {

struct Rec {
    uint32_t a, b, c, d;
};

Rec Value(uint32_t i)
{
    return {i, ~i, i * 7u, 0xabcd1234u ^ i};
}

using TempDir = plenviatest::ScratchFolder;

} // namespace

TEST(PagedRecordFile, PagesFillAndReadBack)
{
    TempDir dir;
    fs::path file = dir.fsPath() / "records";
    {
        // This inner scope ends the object's life before the last check, which needs its
        // destructor to have run.
        PagedRecordFile f(2);
        ASSERT_TRUE(f.Create(file.wstring(), true));
        for (uint32_t i = 0; i < PagedRecordFile::RecordsPerPage; ++i) {
            Rec v = Value(i);
            ASSERT_TRUE(f.Extend(i, &v));
        }
        EXPECT_EQ(f.RecordCount(), 65536u);
        // A page holds 65536 records numbered from 0, so record 65536 is the first one on the
        // second page.
        Rec v = Value(65536);
        ASSERT_TRUE(f.Extend(65536, &v));
        EXPECT_EQ(f.RecordCount(), 65537u);
        Rec out;
        ASSERT_TRUE(f.Get(65536, &out));
        EXPECT_EQ(std::memcmp(&out, &v, 16), 0);
        ASSERT_TRUE(f.Get(12345, &out));
        Rec e = Value(12345);
        EXPECT_EQ(std::memcmp(&out, &e, 16), 0);
        EXPECT_FALSE(f.Get(65537, &out));
        // Overwrite in place.
        Rec w{1, 2, 3, 4};
        ASSERT_TRUE(f.Put(7, &w));
        ASSERT_TRUE(f.Get(7, &out));
        EXPECT_EQ(out.c, 3u);
        EXPECT_TRUE(fs::exists(file));
    }
    // A temporary file goes with its object.
    EXPECT_FALSE(fs::exists(file));
}

TEST(PagedRecordFile, ReopensOnceWhenTheEndOutgrowsTheCacheAndKeepsEveryRecord)
{
    TempDir dir;
    fs::path file = dir.fsPath() / "big";
    PagedRecordFile f(20);
    ASSERT_TRUE(f.Create(file.wstring(), true));
    // 20 pages of 65536 records plus 1000 give 1311720, so the single reopening must fall within
    // the last 1000 appends.
    const uint32_t n = 20 * PagedRecordFile::RecordsPerPage + 1000;
    for (uint32_t i = 0; i < n; ++i) {
        Rec v = Value(i);
        ASSERT_TRUE(f.Extend(i, &v));
        if (i == 20 * PagedRecordFile::RecordsPerPage - 1) {
            EXPECT_EQ(f.ReopenCount(), 0);
        }
    }
    EXPECT_EQ(f.ReopenCount(), 1);
    for (uint32_t i = 0; i < n; i += 997) {
        Rec out, e = Value(i);
        ASSERT_TRUE(f.Get(i, &out)) << i;
        ASSERT_EQ(std::memcmp(&out, &e, 16), 0) << i;
    }
    Rec last, e = Value(n - 1);
    ASSERT_TRUE(f.Get(n - 1, &last));
    EXPECT_EQ(std::memcmp(&last, &e, 16), 0);
    // Extending one record at a time in a row adds records up to r.
    Rec fill{9, 9, 9, 9};
    // The last record was n - 1, so this call adds the six records n to n + 5.
    ASSERT_TRUE(f.Extend(n + 5, &fill));
    EXPECT_EQ(f.RecordCount(), n + 6);
}

TEST(PagedRecordFile, CreateFailsWithoutLeavingAFile)
{
    TempDir dir;
    PagedRecordFile f(2);
    EXPECT_FALSE(f.Create((dir.fsPath() / "missing" / "x").wstring(), true));
    Rec v = Value(0);
    EXPECT_FALSE(f.Extend(0, &v));
    EXPECT_TRUE(fs::is_empty(dir.fsPath()));
}
