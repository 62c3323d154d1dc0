// Compressed ("SFZ0") bodies: whole-body compression and decompression
// (libdeflate) against zlib, both ways, and the switch to zlib streaming at
// the whole-body limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <zlib.h>

#include "SffTestSupport.h"
#include "sff/deflating_output_stream.h"
#include "sff/inflating_input_stream.h"
#include "sff/sff_buff_is.h"
#include "sff/sff_byte_buffer.h"
#include "sff/sff_reader.h"
#include "sff/sff_writer.h"

namespace {

using sfftest::Bytes;
using sfftest::cat;
using sfftest::MemorySink;
using sfftest::Recorder;

// A memory source that is not an sff_buff_is and delivers at most `step`
// bytes per read, as a file or pipe may.
class ChunkedSource : public sff_input_stream {
public:
    ChunkedSource(const Bytes& data, uint64_t step) : m_data(data), m_step(step) {}
    void rewind() override { m_pos = 0; }
    uint64_t read(void* to, uint64_t n) override
    {
        n = std::min({n, m_step, uint64_t(m_data.size() - m_pos)});
        std::copy(m_data.begin() + m_pos, m_data.begin() + m_pos + n, static_cast<unsigned char*>(to));
        m_pos += n;
        return n;
    }

private:
    const Bytes& m_data;
    uint64_t m_step;
    size_t m_pos = 0;
};

Bytes tile(bool compress, uint32_t vertices)
{
    MemorySink sink;
    {
        sff_writer w(&sink, compress);
        if (vertices) {
            sfftest::writeSampleTile(w, vertices);
        } else {
            w.begin_model();
            w.end_group();
        }
    }
    return sink.bytes;
}

Bytes zlibCompress(const Bytes& plain, int level)
{
    uLongf n = compressBound(plain.size());
    Bytes z(n);
    if (compress2(z.data(), &n, plain.data(), plain.size(), level) != Z_OK)
        throw std::runtime_error("compress2");
    z.resize(n);
    return z;
}

Bytes zlibUncompress(const unsigned char* z, size_t n, size_t expected)
{
    Bytes out(expected + 1);
    uLongf got = out.size();
    if (uncompress(out.data(), &got, z, n) != Z_OK)
        throw std::runtime_error("uncompress");
    out.resize(got);
    return out;
}

std::vector<std::string> calls(const Bytes& file, uint64_t wholeLimit = sff_whole_body_limit)
{
    sff_buff_is in(file.data(), file.size());
    sff_reader reader(&in, wholeLimit);
    Recorder r;
    reader.read(r);
    return r.calls;
}

// Decompresses through inflate_whole when it accepts, else through read().
Bytes inflated(sff_input_stream& source, uint64_t wholeLimit, bool* whole)
{
    inflating_input_stream in(&source, wholeLimit);
    const unsigned char* body = nullptr;
    uint64_t size = 0;
    *whole = in.inflate_whole(&body, &size);
    if (*whole) {
        unsigned char probe;
        EXPECT_EQ(in.read(&probe, 1), 0u);
        EXPECT_TRUE(in.finished());
        return Bytes(body, body + size);
    }
    Bytes out;
    unsigned char chunk[70000];
    for (uint64_t n; (n = in.read(chunk, sizeof chunk)) > 0;)
        out.insert(out.end(), chunk, chunk + n);
    EXPECT_TRUE(in.finished());
    return out;
}

const uint32_t kTileSizes[] = {0, 10, 3000, 40000, 150000};

// Tiles written by zlib at any level are read through the whole-body path,
// and what the writer produces is a zlib stream that zlib itself reads, no
// larger than zlib's own at its default level.
TEST(SffCompression, ZlibAndTheWriterReadEachOthersTiles)
{
    for (uint32_t vertices : kTileSizes) {
        const Bytes plain = tile(false, vertices);
        const Bytes body(plain.begin() + 4, plain.end());
        const std::vector<std::string> expected = calls(plain);
        ASSERT_FALSE(expected.empty());

        for (int level : {1, 6, 9}) {
            const Bytes file = cat(Bytes{'S', 'F', 'Z', '0'}, zlibCompress(body, level));
            EXPECT_EQ(calls(file), expected) << vertices << " level " << level;
            sff_buff_is in(file.data() + 4, file.size() - 4);
            bool whole = false;
            EXPECT_EQ(inflated(in, sff_whole_body_limit, &whole), body) << vertices;
            EXPECT_TRUE(whole) << vertices << " level " << level;
        }

        const Bytes packed = tile(true, vertices);
        ASSERT_EQ(Bytes(packed.begin(), packed.begin() + 4), (Bytes{'S', 'F', 'Z', '0'}));
        EXPECT_EQ(zlibUncompress(packed.data() + 4, packed.size() - 4, body.size()), body) << vertices;
        EXPECT_LE(packed.size() - 4, zlibCompress(body, Z_DEFAULT_COMPRESSION).size()) << vertices;
        EXPECT_EQ(calls(packed), expected) << vertices;
        // Bytes after the end of the compressed stream are not part of it.
        EXPECT_EQ(calls(cat(packed, Bytes{0x00, 0x50, 0xFF})), expected) << vertices;
        // And the streaming reader (a limit every body exceeds) reads it too.
        EXPECT_EQ(calls(packed, 0), expected) << vertices;
    }
}

// Past the whole-body limit the writer streams through zlib, the reader
// likewise; every combination reads back the same body.
TEST(SffCompression, BodiesBeyondTheLimitStreamThroughZlib)
{
    const Bytes plain = tile(false, 40000);
    const Bytes body(plain.begin() + 4, plain.end());
    struct Case {
        uint64_t writeLimit;
        std::vector<uint64_t> pieces; // sizes of the writes, the rest last
        bool streams;
    };
    const Case cases[] = {
        {sff_whole_body_limit, {body.size()}, false},
        {body.size(), {body.size()}, false},    // exactly the limit
        {body.size() - 1, {body.size()}, true}, // one byte beyond
        {100000, {99999, 1, 1}, true},          // crossed by a one-byte write
        {100000, {3, 200000}, true},            // crossed by a large write
        {0, {1}, true},                         // always streaming
    };
    for (const Case& c : cases) {
        MemorySink sink;
        bool streamed = false;
        {
            deflating_output_stream out(&sink, c.writeLimit);
            uint64_t at = 0;
            for (uint64_t piece : c.pieces) {
                piece = std::min<uint64_t>(piece, body.size() - at);
                out.write(body.data() + at, piece);
                at += piece;
            }
            out.write(body.data() + at, body.size() - at);
            streamed = out.streaming();
            out.finish();
            EXPECT_THROW(out.write(body.data(), 1), std::runtime_error);
        }
        EXPECT_EQ(streamed, c.streams) << c.writeLimit;
        EXPECT_EQ(zlibUncompress(sink.bytes.data(), sink.bytes.size(), body.size()), body) << c.writeLimit;

        // Read limits below, at and above the body, through a memory block
        // and through a source of small reads.
        for (uint64_t readLimit : {uint64_t(0), uint64_t(sink.bytes.size() - 1), uint64_t(body.size() - 1),
                                   uint64_t(body.size()), sff_whole_body_limit}) {
            for (uint64_t step : {uint64_t(0), uint64_t(1000), uint64_t(65536)}) {
                bool whole = false;
                Bytes got;
                if (step == 0) {
                    sff_buff_is in(sink.bytes.data(), sink.bytes.size());
                    got = inflated(in, readLimit, &whole);
                } else {
                    ChunkedSource in(sink.bytes, step);
                    got = inflated(in, readLimit, &whole);
                }
                EXPECT_EQ(got, body) << c.writeLimit << " " << readLimit << " " << step;
                EXPECT_EQ(whole, readLimit >= body.size()) << c.writeLimit << " " << readLimit << " " << step;
            }
        }
    }
}

// A body that expands far beyond its compressed size is declined by the
// whole path after a bounded attempt and still reads correctly through zlib.
TEST(SffCompression, WholeDecompressionIsBoundedByTheCompressedSize)
{
    Bytes body(40u << 20, 0);
    for (size_t i = 0; i < body.size(); i += 4096)
        body[i] = static_cast<unsigned char>(i >> 12);
    const Bytes z = zlibCompress(body, 9);
    ASSERT_LT(z.size(), 200u << 10); // more than 200 times smaller than its body
    sff_buff_is in(z.data(), z.size());
    bool whole = true;
    EXPECT_EQ(inflated(in, uint64_t(1) << 30, &whole), body);
    EXPECT_FALSE(whole);
}

// Data libdeflate refuses goes to zlib, which reports it where it lies:
// the records before the damage are still delivered.
TEST(SffCompression, DamagedBodiesFailAsTheyDidThroughZlib)
{
    const Bytes packed = tile(true, 40000);
    // A cut in the middle: records up to the cut, then the stream ends early.
    const Bytes cut(packed.begin(), packed.begin() + packed.size() / 2);
    sff_buff_is in(cut.data(), cut.size());
    sff_reader reader(&in);
    Recorder r;
    try {
        reader.read(r);
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Invalid SFF stream!");
    }
    EXPECT_GE(r.calls.size(), 15u); // the material and its texture, at least
    // A wrong checksum: zlib's "Inflate error." once it reaches the end.
    Bytes bad = packed;
    bad.back() ^= 1;
    sff_buff_is in2(bad.data(), bad.size());
    sff_reader reader2(&in2);
    Recorder r2;
    try {
        reader2.read(r2);
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Inflate error.");
    }
}

// A reader reads its stream anew each time: a plain file read after a
// compressed one that failed is judged on its own bytes.
TEST(SffCompression, AReadIsNotJudgedByAnEarlierCompressedRead)
{
    const Bytes packed = tile(true, 3000);
    const Bytes plain = tile(false, 3000);
    Bytes data(packed.begin(), packed.begin() + packed.size() / 2);
    ChunkedSource source(data, 1 << 20);
    sff_reader reader(&source);
    Recorder first;
    EXPECT_THROW(reader.read(first), std::runtime_error);
    data = plain; // the file was rewritten
    Recorder second;
    EXPECT_NO_THROW(reader.read(second));
    EXPECT_EQ(second.calls, calls(plain));
}

// Blocks go back to the store of the thread that frees them and are taken
// again by the next buffer of that thread that fits in them; blocks beyond
// the keep limit, and more than the store holds, are freed.
TEST(SffByteBuffer, BlocksAreRecycledWithinAThread)
{
    // A thread of its own: its store starts empty.
    std::thread([] {
        const unsigned char* first = nullptr;
        {
            sff_byte_buffer a;
            a.reserve(300000);
            a.append("xyz", 3);
            first = a.data();
        }
        {
            sff_byte_buffer b;
            b.reserve(1000);
            EXPECT_EQ(b.data(), first);
            EXPECT_GE(b.capacity(), 300000u);
            EXPECT_EQ(b.size(), 0u);
            // Another thread has its own store.
            const unsigned char* other = nullptr;
            std::thread([&] {
                sff_byte_buffer c;
                c.reserve(1000);
                other = c.data();
            }).join();
            EXPECT_NE(other, first);
        }
        // Growing keeps the contents.
        {
            sff_byte_buffer g;
            for (int i = 0; i < 100000; ++i) {
                const unsigned char v = static_cast<unsigned char>(i * 7);
                g.append(&v, 1);
            }
            ASSERT_EQ(g.size(), 100000u);
            bool same = true;
            for (int i = 0; i < 100000; ++i)
                same = same && g.data()[i] == static_cast<unsigned char>(i * 7);
            EXPECT_TRUE(same);
        }
        // A block that held more than the keep limit is not kept: the next
        // buffer of half that size gets a fresh block of its own size, not
        // the large one. Filled through data() counts as held.
        for (const bool direct : {false, true}) {
            {
                sff_byte_buffer b;
                b.reserve(sff_byte_buffer::keep_limit + 1);
                if (direct)
                    b.written(sff_byte_buffer::keep_limit + 1);
                else
                    b.set_size(sff_byte_buffer::keep_limit + 1);
            }
            sff_byte_buffer b;
            b.reserve(sff_byte_buffer::keep_limit / 2);
            EXPECT_EQ(b.capacity(), sff_byte_buffer::keep_limit / 2) << direct;
        }
        // One reserved beyond the limit that held less is kept (a whole body
        // decompressed into a generous guess): its untouched pages take no
        // memory, and the next tile's guess need not map and fault in a
        // fresh block.
        {
            const unsigned char* guess = nullptr;
            {
                sff_byte_buffer b;
                b.reserve(sff_byte_buffer::keep_limit * 2);
                b.set_size(sff_byte_buffer::keep_limit / 2);
                b.set_size(0);
                guess = b.data();
            }
            sff_byte_buffer b;
            b.reserve(sff_byte_buffer::keep_limit * 2);
            EXPECT_EQ(b.data(), guess);
            // Now filled beyond the limit: freed when it goes.
            b.written(sff_byte_buffer::keep_limit * 2);
        }
        // The store keeps the largest three blocks.
        {
            sff_byte_buffer s1, s2, s3, s4;
            s1.reserve(1 << 20);
            s2.reserve(2 << 20);
            s3.reserve(3 << 20);
            s4.reserve(4 << 20);
        }
        {
            sff_byte_buffer t1, t2, t3, t4;
            t1.reserve(1);
            t2.reserve(1);
            t3.reserve(1);
            t4.reserve(1);
            EXPECT_GE(t1.capacity(), uint64_t(4) << 20);
            EXPECT_GE(t2.capacity(), uint64_t(3) << 20);
            EXPECT_GE(t3.capacity(), uint64_t(2) << 20);
            EXPECT_EQ(t4.capacity(), 1u); // fresh
        }
    }).join();
}

} // namespace
