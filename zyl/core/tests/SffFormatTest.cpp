// Byte layout of the SFF writer, reading back, compression and bad input.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include "SffTestSupport.h"
#include "sff/deflating_output_stream.h"
#include "sff/inflating_input_stream.h"
#include "sff/sff_atomic_file_os.h"
#include "sff/sff_buff_is.h"
#include "sff/sff_file_is.h"
#include "sff/sff_file_os.h"
#include "sff/sff_limits.h"
#include "sff/sff_reader.h"
#include "sff/sff_writer.h"
#include "ScratchFolder.h"

// Checks the SFF format from both ends. Writer tests run a body of calls against an in-memory sink
// and compare the resulting bytes; reader tests turn bytes, made by the writer or by hand, into a
// list of recorded calls or an error message. Both directions go through the small helpers at the
// top, so a change there shifts many tests at once. Hand-made bytes pin the layout itself, while
// round trips show that writer and reader agree, plain and compressed. The last tests drive the
// underlying streams on their own, including files on disk.
extern char** environ;

namespace {

using sfftest::Bytes;
using sfftest::cat;
using sfftest::MemorySink;
using sfftest::Recorder;

// Takes ints so that character literals, hex numbers and int variables such as a loop counter can
// stand in one list; a list of unsigned char would reject the variable as a narrowing conversion.
// Each value keeps its low eight bits.
Bytes B(std::initializer_list<int> v)
{
    Bytes b;
    for (int x : v)
        b.push_back(static_cast<unsigned char>(x));
    return b;
}

// Runs body on a fresh writer and returns what reached the sink. The magic is included, since the
// writer emits it even when body does nothing.
template <typename F>
Bytes written(bool compress, F body)
{
    MemorySink sink;
    {
        // The writer lives in its own block because a compressed stream is finished when the
        // writer is destroyed. Copying the bytes while it still existed could lose the tail of the
        // stream.
        sff_writer w(&sink, compress);
        body(w);
    }
    return sink.bytes;
}

// Returns the calls made for a file that must be valid. A reader exception is not caught here, so
// it fails the calling test.
std::vector<std::string> readAll(const Bytes& file)
{
    sff_buff_is in(file.data(), file.size());
    sff_reader reader(&in);
    Recorder r;
    reader.read(r);
    return r.calls;
}

// Returns the message of the error, or an empty string if reading succeeds, so comparing against a
// message also fails when nothing was thrown. The calls made before the error are handed out only
// on a throw; after a successful read the caller's vector is left as it was.
std::string readError(const Bytes& file, std::vector<std::string>* calls = nullptr)
{
    sff_buff_is in(file.data(), file.size());
    sff_reader reader(&in);
    Recorder r;
    try {
        reader.read(r);
    } catch (const std::runtime_error& e) {
        if (calls)
            *calls = r.calls;
        return e.what();
    }
    return "";
}

using TempDir = plenviatest::ScratchFolder;

void writeFile(const std::string& path, const Bytes& b)
{
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the next line can open it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
}

using sfftest::writeSampleTile;

TEST(SffWriter, EmptyPlainTileIsNineBytes)
{
    const Bytes b = written(false, [](sff_writer& w) {
        w.begin_model();
        w.end_group();
    });
    // Four magic bytes, then type 0, tag 0x40 and value 0 for the opened group, then type 0 and
    // tag 0x50 for its end. The end carries no value, which gives 4 + 3 + 2 = 9.
    EXPECT_EQ(b, B({0x53, 0x46, 0x46, 0x30, 0x00, 0x40, 0x00, 0x00, 0x50}));
}

TEST(SffWriter, RecordBytesOfTheFixedOperations)
{
    const Bytes header = B({'S', 'F', 'F', '0'});
    std::vector<float> eleven(33, 1.f);
    Bytes b = written(false, [&](sff_writer& w) { w.write_positions(eleven.data(), 11); });
    ASSERT_EQ(b.size(), 4u + 4 + 132);
    // Type 0x22, tag 0x10, then the payload length of 11 * 12 = 132 bytes as a varint. Varints put
    // the highest seven bits first and set the top bit on every byte but the last: 132 = 1 * 128 +
    // 4 becomes 81 04.
    EXPECT_EQ(Bytes(b.begin() + 4, b.begin() + 8), B({0x22, 0x10, 0x81, 0x04}));

    const uint32_t idx[3] = {0, 1, 200};
    // Indices are packed as varints, so the length counts bytes and not values. 0 and 1 take one
    // byte each and 200 = 1 * 128 + 72 takes two (81 48), so three indices have length 4.
    EXPECT_EQ(written(false, [&](sff_writer& w) { w.write_indices(idx, 3); }),
              cat(header, B({0x29, 0x13, 0x04, 0x00, 0x01, 0x81, 0x48})));

    const float uv[4] = {0.f, 1.f, 2.f, 3.f};
    b = written(false, [&](sff_writer& w) { w.write_texcoords(uv, 2, 1); });
    ASSERT_EQ(b.size(), 4u + 4 + 16);
    // The channel number stands between the length and the data and is not counted in the length:
    // 0x10 covers the 16 bytes of two float pairs, and the 01 after it is the channel.
    EXPECT_EQ(Bytes(b.begin() + 4, b.begin() + 8), B({0x21, 0x12, 0x10, 0x01}));
    EXPECT_EQ(std::memcmp(b.data() + 8, uv, 16), 0);

    // An instance is a complete group of its own: opened with tag 0x45 and value 5, then the file
    // name with its length and no terminating zero, then 07 07 05, which repeats the value because
    // the last argument is true, then the end. The null matrix leaves no record behind.
    EXPECT_EQ(
        written(false, [&](sff_writer& w) { w.write_instance(5, nullptr, "a.sff", true); }),
        cat(header, B({0x00, 0x45, 0x05, 0x2A, 0x21, 0x05, 'a', '.', 's', 'f', 'f', 0x07, 0x07, 0x05, 0x00, 0x50})));

    const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
    b = written(false, [&](sff_writer& w) { w.write_instance(300, m, nullptr, false); });
    // Magic, group start, matrix header, sixteen floats and group end. The value 300 = 2 * 128 +
    // 44 becomes 82 2C. The matrix header 03 00 has no length after it, as the size is fixed; the
    // null name and the false flag add nothing.
    ASSERT_EQ(b.size(), 4u + 4 + 2 + 64 + 2);
    EXPECT_EQ(Bytes(b.begin() + 4, b.begin() + 10), B({0x00, 0x45, 0x82, 0x2C, 0x03, 0x00}));

    // 1 << 56 is the smallest value that needs nine bytes, because eight bytes of seven bits stop
    // at 2^56 - 1. The ninth byte holds a full eight bits, so the bits above them are 2^48, spread
    // over eight groups of seven: 80 C0, six times 80, then the low byte 00. 16384 = 2^14 needs
    // three groups: 81 80 00.
    EXPECT_EQ(
        written(false,
                [&](sff_writer& w) {
                    w.begin_group(200, 1ull << 56);
                    w.write_varint(16384);
                }),
        cat(header, B({0x00, 0x81, 0x48, 0x80, 0xC0, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00, 0x81, 0x80, 0x00})));
}

TEST(SffWriter, CompressedWriterWithoutRecordsHoldsACompleteEmptyStream)
{
    // No call is made on the writer, so whatever follows the magic comes from constructing and
    // destroying it.
    const Bytes b = written(true, [](sff_writer&) {});
    ASSERT_GT(b.size(), 4u);
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 4), B({'S', 'F', 'Z', '0'}));
    unsigned char out[8];
    uLongf outLen = sizeof out;
    // The magic is outside the compressed part, so zlib starts at byte 4. uncompress returns Z_OK
    // only for a stream that is complete up to its end, so a missing final block would show here.
    EXPECT_EQ(uncompress(out, &outLen, b.data() + 4, b.size() - 4), Z_OK);
    EXPECT_EQ(outLen, 0u);
}

TEST(SffWriter, RecordTooLargeForTheFormatIsRefusedBeforeItsPayload)
{
    MemorySink sink;
    sff_writer w(&sink, false);
    const float dummy = 0.f;
    // 400 million triples need 4.8 GB, beyond the 32-bit length: the writer
    // throws before touching the (tiny) data.
    EXPECT_THROW(w.write_positions(&dummy, 400000000u), std::runtime_error);
    // The four bytes are the magic from the constructor. A record header written before the length
    // check would make the sink longer and leave a broken file behind the exception.
    EXPECT_EQ(sink.bytes.size(), 4u);
}

// Decompresses with an implementation outside this library, so an error shared by its own
// deflating and inflating code cannot cancel out. It needs a python3 that can be found through
// PATH.
TEST(SffWriter, CompressedBodyInflatedByPythonEqualsThePlainBody)
{
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    const std::string plain = dir.path() + "/plain.sff", packed = dir.path() + "/packed.sff";
    for (int compress = 0; compress < 2; ++compress) {
        sff_file_os file((compress ? packed : plain).c_str());
        {
            // The writer must be gone before the file is closed, since its destruction still
            // writes the end of the compressed stream into the file.
            sff_writer w(&file, compress != 0);
            writeSampleTile(w, 30000);
        }
        file.close();
    }
    const char* script =
        "import sys, zlib\n"
        "a = open(sys.argv[1], 'rb').read(); b = open(sys.argv[2], 'rb').read()\n"
        "sys.exit(0 if a[:4] == b'SFZ0' and b[:4] == b'SFF0' and zlib.decompress(a[4:]) == b[4:] else 3)\n";
    // With -c, sys.argv[0] is "-c" itself, so the packed file is argv[1] and the plain one
    // argv[2]. A mismatch exits with 3, while an uncaught Python error, such as a truncated
    // stream, exits with 1, so the failing status tells the two apart.
    const char* argv[] = {"python3", "-c", script, packed.c_str(), plain.c_str(), nullptr};
    pid_t pid;
    ASSERT_EQ(posix_spawnp(&pid, "python3", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
    int status = 0;
    // Waiting here also keeps the temporary folder alive until the child has read both files,
    // because dir is destroyed when the test returns.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(SffReader, ReadsBackEveryRecordKindPlainAndCompressed)
{
    // Values such as 0.1f have no exact binary form. They are compared as hex of their bytes, so
    // no rounding or tolerance enters the comparison.
    const float c4[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    float m16[16];
    double d16[16];
    for (int i = 0; i < 16; ++i)
        m16[i] = float(i) * 1.5f, d16[i] = i * 2.25;
    const double dpos[6] = {1e10, 2, 3, 4, 5, 6};
    // One to five bytes each when packed: 3 and 0 take one, 200000 takes three, and the largest
    // 32-bit value takes five.
    const uint32_t prims[4] = {3, 0, 200000, 0xFFFFFFFFu};
    const unsigned char raw[5] = {1, 2, 3, 4, 5};
    auto body = [&](sff_writer& w) {
        w.begin_model();
        w.begin_group65();
        w.begin_instance(1ull << 56);
        w.begin_texture(200);
        w.begin_spatial_index();
        w.begin_group(99, ~0ull);
        w.write_ambient_color(c4);
        w.write_specular_color(c4);
        w.write_emissive_color(c4);
        w.write_matrix(m16);
        w.write_matrix_double(d16);
        w.write_positions_double(dpos, 2);
        w.write_bvh_primitives(prims, 4);
        w.write_bvh_nodes(raw, 5);
        w.write_bytes21(raw, 3);
        w.write_texture_image(raw, 4);
        w.write_record(1, 9, 4, c4);
        w.write_record(7, 44, 1, raw);
        w.write_record(60, 1, 5, raw);
        w.write_record(42, 77, 3, "abc");
        w.write_record(4, 3, 0, nullptr);
        w.write_instance(9, nullptr, "tree.sff", true);
        // Six groups were opened by hand; write_instance has already closed the one it opened. The
        // single end_group after the loop is therefore the surplus one.
        for (int i = 0; i < 6; ++i)
            w.end_group();
        w.end_group();
    };
    // Some records arrive in another shape than they were written. The generic group reports its
    // tag 99 only at its end. Record 7/44 holds a varint, and its one byte 01 arrives widened to a
    // 64-bit value, shown as eight bytes with the lowest first. write_instance yields four calls,
    // since its end is reported like that of any other group.
    const std::vector<std::string> expected = {"begin_model",
                                               "begin_group65",
                                               "begin_instance 72057594037927936",
                                               "begin_texture 200",
                                               "begin_spatial_index",
                                               "begin_group 18446744073709551615",
                                               "ambient " + sfftest::hex(c4, 16),
                                               "specular " + sfftest::hex(c4, 16),
                                               "emissive " + sfftest::hex(c4, 16),
                                               "matrix " + sfftest::hex(m16, 64),
                                               "matrix_double " + sfftest::hex(d16, 128),
                                               "positions_double 2 " + sfftest::hex(dpos, 48),
                                               "bvh_primitives 3 0 200000 4294967295",
                                               "bvh_nodes 01 02 03 04 05",
                                               "bytes21 01 02 03",
                                               "texture_image 01 02 03 04",
                                               "record 1/9 " + sfftest::hex(c4, 4),
                                               "record 7/44 01 00 00 00 00 00 00 00",
                                               "record 60/1 01 02 03 04 05",
                                               "record 42/77 61 62 63",
                                               "record 4/3 ",
                                               "begin_instance 9",
                                               "instance_file tree.sff",
                                               "disjoint_id 9",
                                               "end_group 69 9",
                                               "end_group 99 18446744073709551615",
                                               "end_group 71 0",
                                               "end_group 70 200",
                                               "end_group 69 72057594037927936",
                                               "end_group 65 0",
                                               "end_group 64 0",
                                               "end_group 64 0"};
    // body closes one group more than it opened: the reader refuses that.
    std::vector<std::string> balanced(expected.begin(), expected.end() - 1);
    // The surplus end arrives when the stack of open groups is already empty.
    EXPECT_EQ(readError(written(false, body)), "Invalid SFF stream!");
    // The same calls as body without the surplus end. Keep the two in step, because both are
    // measured against the one expected list.
    auto balancedBody = [&](sff_writer& w) {
        w.begin_model();
        w.begin_group65();
        w.begin_instance(1ull << 56);
        w.begin_texture(200);
        w.begin_spatial_index();
        w.begin_group(99, ~0ull);
        w.write_ambient_color(c4);
        w.write_specular_color(c4);
        w.write_emissive_color(c4);
        w.write_matrix(m16);
        w.write_matrix_double(d16);
        w.write_positions_double(dpos, 2);
        w.write_bvh_primitives(prims, 4);
        w.write_bvh_nodes(raw, 5);
        w.write_bytes21(raw, 3);
        w.write_texture_image(raw, 4);
        w.write_record(1, 9, 4, c4);
        w.write_record(7, 44, 1, raw);
        w.write_record(60, 1, 5, raw);
        w.write_record(42, 77, 3, "abc");
        w.write_record(4, 3, 0, nullptr);
        w.write_instance(9, nullptr, "tree.sff", true);
        for (int i = 0; i < 6; ++i)
            w.end_group();
    };
    EXPECT_EQ(readAll(written(false, balancedBody)), balanced);
    EXPECT_EQ(readAll(written(true, balancedBody)), balanced);
}

TEST(SffReader, MeshTileRoundTripsAndCompressedEqualsPlain)
{
    const Bytes plain = written(false, [](sff_writer& w) { writeSampleTile(w, 40000); });
    const Bytes packed = written(true, [](sff_writer& w) { writeSampleTile(w, 40000); });
    EXPECT_LT(packed.size(), plain.size());
    const auto a = readAll(plain);
    const auto b = readAll(packed);
    EXPECT_EQ(a, b);
    // Guards the indexing below, which reaches a[18]. The tile gives 24 calls: 15 up to the end of
    // the material, five arrays, and four closing groups.
    ASSERT_GE(a.size(), 20u);
    EXPECT_EQ(a[0], "begin_model");
    EXPECT_EQ(a[3], "begin_mesh 0");
    EXPECT_EQ(a[5], "effect_name Facade");
    EXPECT_EQ(a[8], "begin_texture 1");
    EXPECT_EQ(a[9], "texture_file tex/wall.dds");
    EXPECT_EQ(a[10], "address_u 1");
    EXPECT_EQ(a[11], "address_v 3");
    EXPECT_EQ(a[12], "blend 2");
    // Compares the name and the count only: "positions 40000 " is 16 characters long. The payload
    // was already covered by comparing a with b.
    EXPECT_EQ(a[15].substr(0, 16), "positions 40000 ");
    EXPECT_EQ(a[18].substr(0, 13), "colors 40000 ");
}

// Packed arrays of values of one, two and more bytes, in runs of every
// length and at every offset against sixteen-byte windows, arrive as written.
TEST(SffReader, PackedValuesOfMixedLengthsArriveAsWritten)
{
    // Chosen by encoded size: 5 takes one byte, 300 two, 20000 three and 1 << 30 five. The last
    // pattern holds the values on both sides of the steps from one to two bytes and from two to
    // three.
    const std::vector<std::vector<uint32_t>> patterns = {
        {5}, {300}, {5, 300}, {300, 5}, {20000}, {300, 300, 20000}, {1u << 30, 300, 7}, {127, 128, 16383, 16384},
    };
    for (const auto& pattern : patterns) {
        for (uint32_t lead = 0; lead < 17; ++lead) {
            // Leading ones take one byte each, so lead moves the pattern along byte by byte; 0 to
            // 16 covers every offset in a sixteen-byte window and one more. The loops then append
            // the pattern 1 + 2 + ... + 11 = 66 times.
            std::vector<uint32_t> values(lead, 1);
            for (int run = 1; run <= 11; ++run)
                for (int k = 0; k < run; ++k)
                    values.insert(values.end(), pattern.begin(), pattern.end());
            const Bytes file = written(false, [&](sff_writer& w) {
                w.write_indices(values.data(), uint32_t(values.size()));
                w.write_bvh_primitives(values.data(), uint32_t(values.size()));
            });
            // Copies each array inside the callback, so the comparison after read does not depend
            // on how long the reader keeps its buffer.
            struct Check : sff_read_callback {
                std::vector<uint32_t> indexValues, primitiveValues;
                void indices(const uint32_t* v, uint32_t c) override { indexValues.assign(v, v + c); }
                void bvh_primitives(const uint32_t* v, uint32_t c) override { primitiveValues.assign(v, v + c); }
            } check;
            sff_buff_is in(file.data(), file.size());
            sff_reader reader(&in);
            reader.read(check);
            EXPECT_EQ(check.indexValues, values) << pattern[0] << " lead " << lead;
            EXPECT_EQ(check.primitiveValues, values) << pattern[0] << " lead " << lead;
        }
    }
}

// Records of every size around the 64 KiB refill: each must arrive whole.
TEST(SffReader, RecordsAcrossThe64KiBBoundaryArriveWhole)
{
    // The leads are picked so that the record after the filler starts just before, on or just
    // after the boundary. With lead 65535 the filler payload is 65527 bytes; with magic 4, type
    // and tag 2 and a three-byte length, the next record starts at file offset 65536 exactly.
    for (uint32_t lead : {65536u - 8, 65536u - 5, 65536u - 4, 65536u - 1, 65536u, 65536u + 3}) {
        for (uint32_t size : {1u, 7u, 100u, 70000u, 200000u}) {
            Bytes payload(size);
            // The step 31 is odd, so the bytes repeat only every 256 positions, and a payload
            // shifted by less than that does not compare equal.
            for (uint32_t i = 0; i < size; ++i)
                payload[i] = static_cast<unsigned char>(i * 31 + lead);
            Bytes filler(lead);
            const Bytes file = written(false, [&](sff_writer& w) {
                w.write_record(43, 50, static_cast<uint32_t>(filler.size()) - 8, filler.data());
                w.write_texture_image(payload.data(), size);
                w.write_bytes21(payload.data(), size);
            });
            sff_buff_is in(file.data(), file.size());
            sff_reader reader(&in);
            struct Check : sff_read_callback {
                Bytes images;
                // Reaches 2 only if the image arrived once and bytes21 then brought the same
                // bytes. The order matters: bytes21 is compared with the image stored before it.
                int n = 0;
                void texture_image(const void* d, uint32_t s) override
                {
                    images.assign(static_cast<const unsigned char*>(d), static_cast<const unsigned char*>(d) + s);
                    ++n;
                }
                void bytes21(const void* d, uint32_t s) override
                {
                    if (Bytes(static_cast<const unsigned char*>(d), static_cast<const unsigned char*>(d) + s) == images)
                        ++n;
                }
            } check;
            reader.read(check);
            EXPECT_EQ(check.images, payload) << lead << " " << size;
            EXPECT_EQ(check.n, 2) << lead << " " << size;
        }
    }
}

TEST(SffReader, EdgeCasesOfTheRecordStream)
{
    // The magic alone is a complete file: no group is open at its end, so there is nothing to
    // report.
    EXPECT_TRUE(readAll(B({'S', 'F', 'F', '0'})).empty());
    EXPECT_EQ(readAll(B({'S', 'F', 'F', '0', 0x00, 0x40, 0x00, 0x00, 0x50})),
              (std::vector<std::string>{"begin_model", "end_group 64 0"}));
    // 33/18 of length 10: one pair, the payload consumed whole.
    EXPECT_EQ(readAll(B({'S', 'F', 'F', '0', 33, 18, 10, 2, 0, 0, 128, 63, 0, 0, 0, 64, 9, 9, 0, 0x40, 0, 0, 0x50})),
              (std::vector<std::string>{"texcoords 1 ch2 00 00 80 3F 00 00 00 40", "begin_model", "end_group 64 0"}));
    // Types 4 and 5 carry nothing; a type above 43 is skipped by its length.
    EXPECT_EQ(readAll(B({'S', 'F', 'F', '0', 4, 1, 5, 2, 99, 7, 3, 1, 2, 3, 0, 0x40, 0, 0, 0x50})),
              (std::vector<std::string>{"record 4/1 ", "record 5/2 ", "record 99/7 01 02 03", "begin_model",
                                        "end_group 64 0"}));
    // A 32-bit varint whose fifth byte continues reads as 0 (type 0 here).
    EXPECT_EQ(readAll(B({'S', 'F', 'F', '0', 0x81, 0x81, 0x81, 0x81, 0x81, 0x40, 0x00, 0x00, 0x50})),
              (std::vector<std::string>{"begin_model", "end_group 64 0"}));
}

TEST(SffReader, BadFilesThrowTheirMessages)
{
    // A missing, short or unknown magic gives "Invalid SFF file"; faults behind a good magic give
    // "Invalid SFF stream!".
    EXPECT_EQ(readError(B({})), "Invalid SFF file");
    EXPECT_EQ(readError(B({'S', 'F', 'F'})), "Invalid SFF file");
    EXPECT_EQ(readError(B({'S', 'F', 'X', '0', 0})), "Invalid SFF file");
    // A group end with no group open.
    EXPECT_EQ(readError(B({'S', 'F', 'F', '0', 0x00, 0x50})), "Invalid SFF stream!");
    // A packed array whose last value runs past its record.
    EXPECT_EQ(readError(B({'S', 'F', 'F', '0', 41, 19, 2, 1, 0x81})), "Invalid SFF stream!");
    // A length of 4 GiB - 1 in a tiny file: refused without allocating it.
    EXPECT_EQ(readError(B({'S', 'F', 'F', '0', 43, 22, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2})), "Invalid SFF stream!");
    Bytes corrupt = written(true, [](sff_writer& w) { writeSampleTile(w, 2000); });
    // Starting at 10 leaves the magic and the two-byte zlib header intact, so the damage lies in
    // the compressed data. That is reported as "Inflate error.", unlike a stream that merely stops
    // early, which gives "Invalid SFF stream!".
    for (size_t i = 10; i < corrupt.size(); i += 7)
        corrupt[i] ^= 0x5A;
    EXPECT_EQ(readError(corrupt), "Inflate error.");
}

// Zero-length typed arrays (legal: a writer called with count 0) still hand
// the callback a valid, aligned pointer, never a null one built by copying
// zero bytes to nowhere.
TEST(SffReader, EmptyTypedArraysArriveAsValidAlignedPointers)
{
    // Overrides just the typed array callbacks. The opaque record placed in front goes to record,
    // which is not overridden, so got must hold exactly one entry.
    struct Seen : sff_read_callback {
        std::vector<std::pair<const void*, uint32_t>> got;
        void note(const void* p, uint32_t n) { got.emplace_back(p, n); }
        void positions(const float* p, uint32_t n) override { note(p, n); }
        void positions_double(const double* p, uint32_t n) override { note(p, n); }
        void normals(const float* p, uint32_t n) override { note(p, n); }
        void texcoords(const float* p, uint32_t n, uint32_t) override { note(p, n); }
        void colors(const unsigned char* p, uint32_t n) override { note(p, n); }
        void indices(const uint32_t* p, uint32_t n) override { note(p, n); }
        void bvh_primitives(const uint32_t* p, uint32_t n) override { note(p, n); }
        void bvh_nodes(const void* p, uint32_t n) override { note(p, n); }
    };
    // The alignment is what the test demands of the pointer, even though a count of 0 means
    // nothing may be read through it. With 1, as for colours, only the null check has any effect.
    struct Case {
        Bytes record;
        uintptr_t alignment; // of the element type handed out
    };
    const std::vector<Case> cases = {
        {B({0x26, 0x10, 0x00}), 8},       // double positions (the fuzzer's find)
        {B({0x22, 0x10, 0x00}), 4},       // positions
        {B({0x22, 0x11, 0x00}), 4},       // normals
        {B({0x21, 0x12, 0x00, 0x03}), 4}, // texture coordinates of channel 3
        {B({0x2B, 0x17, 0x00}), 1},       // colours
        {B({0x29, 0x13, 0x00}), 4},       // indices
        {B({0x29, 0x65, 0x00}), 4},       // hierarchy primitives
        {B({0x2B, 0x64, 0x00}), 8},       // hierarchy nodes
    };
    for (int compress = 0; compress < 2; ++compress) {
        // Leads 0 to 7 put the record at body offsets 3 to 10, which gives every remainder modulo
        // 8 once; -1 puts it at offset 0.
        for (int lead = -1; lead < 8; ++lead) {
            // Shift the record through every alignment behind an opaque
            // record of 3 + lead bytes (none for -1).
            for (const Case& c : cases) {
                const Bytes& record = c.record;
                Bytes body;
                if (lead >= 0) {
                    body = B({0x63, 0x01, lead});
                    // Keeps the three header bytes and fills the announced lead bytes with 0xEE,
                    // so the length in the header is right for every lead.
                    body.resize(3 + lead, 0xEE);
                }
                body = cat(body, record);
                Bytes file;
                if (compress) {
                    uLongf n = compressBound(body.size());
                    Bytes z(n);
                    ASSERT_EQ(compress2(z.data(), &n, body.data(), body.size(), 6), Z_OK);
                    // compressBound is only an upper limit. compress2 sets n to the real size, and
                    // the unused rest of z must not get into the file.
                    file = cat(B({'S', 'F', 'Z', '0'}), Bytes(z.begin(), z.begin() + n));
                } else {
                    file = cat(B({'S', 'F', 'F', '0'}), body);
                }
                sff_buff_is in(file.data(), file.size());
                sff_reader reader(&in);
                Seen seen;
                reader.read(seen);
                ASSERT_EQ(seen.got.size(), 1u) << sfftest::hex(body.data(), body.size());
                EXPECT_EQ(seen.got[0].second, 0u);
                EXPECT_NE(seen.got[0].first, nullptr) << sfftest::hex(record.data(), record.size()) << " lead " << lead;
                EXPECT_EQ(reinterpret_cast<uintptr_t>(seen.got[0].first) % c.alignment, 0u)
                    << sfftest::hex(record.data(), record.size()) << " lead " << lead;
            }
        }
    }
}

// Groups nest up to a fixed depth; deeper nesting is refused as soon as it
// is reached, so a few kilobytes of compressed group records cannot grow
// the open-group stack with the decompressed size.
TEST(SffReader, NestingBeyondTheLimitIsRefusedWhenReached)
{
    // Counts both kinds of group start used here, the tag 0x42 groups of nested and the tag 0
    // groups of the zero-filled stream.
    struct Count : sff_read_callback {
        uint64_t begins = 0, ends = 0;
        void begin_object(uint64_t) override { ++begins; }
        void begin_group(uint64_t) override { ++begins; }
        void end_group(uint32_t, uint64_t) override { ++ends; }
    };
    // Puts all the starts before all the ends, so the depth rises to its full value before the
    // first end is met.
    auto nested = [](uint32_t depth) {
        Bytes f = B({'S', 'F', 'F', '0'});
        for (uint32_t i = 0; i < depth; ++i)
            f = cat(f, B({0x00, 0x42, 0x01}));
        for (uint32_t i = 0; i < depth; ++i)
            f = cat(f, B({0x00, 0x50}));
        return f;
    };
    struct Case {
        uint32_t depth;
        bool ok;
    };
    // The limit itself must pass and one more must fail, which pins the comparison in the reader
    // to the exact depth.
    for (const Case c :
         {Case{1, true}, Case{sff_max_group_depth, true}, Case{sff_max_group_depth + 1, false}, Case{5000, false}}) {
        const Bytes f = nested(c.depth);
        sff_buff_is in(f.data(), f.size());
        sff_reader reader(&in);
        Count count;
        if (c.ok) {
            reader.read(count);
            EXPECT_EQ(count.begins, c.depth);
            EXPECT_EQ(count.ends, c.depth);
        } else {
            try {
                reader.read(count);
                ADD_FAILURE() << c.depth;
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "Invalid SFF stream!");
            }
            // The group that would exceed the limit is refused before its callback, so the count
            // stops at the limit, and no end has been reached yet.
            EXPECT_EQ(count.begins, sff_max_group_depth) << c.depth;
            EXPECT_EQ(count.ends, 0u);
        }
    }

    // "SFZ0" and zlib of 24 MiB of zeros: groups of tag 0, value 0, each
    // three bytes, millions of them in a 24 KB file.
    Bytes zeros(24u << 20, 0);
    uLongf n = compressBound(zeros.size());
    Bytes z(n);
    ASSERT_EQ(compress2(z.data(), &n, zeros.data(), zeros.size(), 9), Z_OK);
    // Frees the 24 MiB before the reader starts; from here on only the small compressed file is
    // needed.
    zeros = Bytes();
    const Bytes bomb = cat(B({'S', 'F', 'Z', '0'}), Bytes(z.begin(), z.begin() + n));
    ASSERT_LT(bomb.size(), 64u << 10);
    sff_buff_is in(bomb.data(), bomb.size());
    sff_reader reader(&in);
    Count count;
    try {
        reader.read(count);
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Invalid SFF stream!");
    }
    // Stopping at the limit shows that the error comes from the nesting and not from the open
    // groups found at the end of the stream.
    EXPECT_EQ(count.begins, sff_max_group_depth);
}

// Cuts a file at every length. A cut exactly between two records has to fail as well, because the
// sample tile opens a group first and closes it last. In the compressed file the cuts also reach
// into the zlib checksum at the end, where the records may already be complete.
TEST(SffReader, TruncationsThrowAfterTheRecordsBeforeThem)
{
    for (int compress = 0; compress < 2; ++compress) {
        const Bytes file = written(compress != 0, [](sff_writer& w) { writeSampleTile(w, 300); });
        const size_t whole = readAll(file).size();
        // (The magic alone is a valid file without records.)
        for (size_t cut = 5; cut < file.size(); ++cut) {
            std::vector<std::string> calls;
            EXPECT_EQ(readError(Bytes(file.begin(), file.begin() + cut), &calls), "Invalid SFF stream!") << cut;
            // May be equal: if only the end of the checksum is missing, every call can have been
            // made before the error.
            EXPECT_LE(calls.size(), whole);
        }
    }
    // Groups left open at the end are reported too.
    EXPECT_EQ(readError(B({'S', 'F', 'F', '0', 0x00, 0x40, 0x00})), "Invalid SFF stream!");
}

// A second read must start again at the magic, so the input stream has to be rewound and the
// inflating state started afresh.
TEST(SffReader, ReadingTwiceGivesTheSameCalls)
{
    const Bytes file = written(true, [](sff_writer& w) { writeSampleTile(w, 5000); });
    sff_buff_is in(file.data(), file.size());
    sff_reader reader(&in);
    Recorder a, b;
    reader.read(a);
    reader.read(b);
    EXPECT_EQ(a.calls, b.calls);
}

TEST(SffStreams, BufferStreamReadsTheRestThenNothing)
{
    const Bytes data = B({1, 2, 3, 4, 5});
    sff_buff_is in(data.data(), data.size());
    unsigned char out[8];
    // A read beyond the end returns what is left and not an error; 0 means the end. The second
    // read asks for 8 and gets the 2 bytes 4 and 5.
    EXPECT_EQ(in.read(out, 3), 3u);
    EXPECT_EQ(in.read(out, 8), 2u);
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(in.read(out, 8), 0u);
    in.rewind();
    EXPECT_EQ(in.read(out, 1), 1u);
    EXPECT_EQ(out[0], 1);
}

// At this level a truncated stream is no error: the caller sees a short count and has to notice
// it. The reader turns such a stream into an exception.
TEST(SffStreams, InflatingATruncatedStreamReturnsFewerBytesThenNothing)
{
    Bytes plain(300000);
    for (size_t i = 0; i < plain.size(); ++i)
        plain[i] = static_cast<unsigned char>((i * i) >> 3);
    MemorySink sink;
    {
        // Destroying the deflater writes the end of the stream, so sink.bytes is complete only
        // after this block.
        deflating_output_stream d(&sink);
        d.write(plain.data(), plain.size());
    }
    const Bytes half(sink.bytes.begin(), sink.bytes.begin() + sink.bytes.size() / 2);
    sff_buff_is in(half.data(), half.size());
    inflating_input_stream inflater(&in);
    Bytes out(plain.size());
    const uint64_t got = inflater.read(out.data(), out.size());
    EXPECT_GT(got, 0u);
    EXPECT_LT(got, plain.size());
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + got, plain.begin()));
    // Once the input has run out, further reads stay at 0.
    EXPECT_EQ(inflater.read(out.data(), 10), 0u);

    // Bytes after the end of the compressed stream are not delivered.
    Bytes trailing = sink.bytes;
    trailing.push_back(0xAB);
    sff_buff_is in2(trailing.data(), trailing.size());
    inflating_input_stream whole(&in2);
    // Asks for exactly the plain size; the extra 0xAB must neither be counted here nor come out of
    // the read that follows.
    EXPECT_EQ(whole.read(out.data(), out.size() + 0), plain.size());
    EXPECT_EQ(whole.read(out.data(), 10), 0u);
}

TEST(SffStreams, FileStreamsReportTheirMessages)
{
    try {
        sff_file_is missing("/nonexistent-folder/x.sff");
        // Reached only if the constructor did not throw.
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Failed to open SFF file.");
    }
    try {
        sff_file_os bad("");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Failed to create SFF file.");
    }
    EXPECT_THROW(sff_file_os("/nonexistent-folder/x.sff"), std::runtime_error);
    // A full device: the failed write is reported, not ignored.
    if (access("/dev/full", W_OK) == 0) {
        sff_file_os full("/dev/full");
        Bytes big(1 << 20);
        // Write and close stand in one block because buffering may delay the failure: either call
        // may be the one that throws.
        EXPECT_THROW(
            {
                full.write(big.data(), big.size());
                full.close();
            },
            std::runtime_error);
    }
}

TEST(SffStreams, AtomicFileAppearsOnlyOnCommit)
{
    TempDir dir;
    const std::string target = dir.path() + "/t.sff";
    writeFile(target, B({9, 9}));
    {
        sff_atomic_file_os f(target.c_str());
        f.write("SFF0", 4);
        // Not committed: the old content stays and no temporary file is left.
    }
    // Reads the target back after f has been destroyed without a commit.
    std::ifstream in(target, std::ios::binary);
    Bytes old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(old, B({9, 9}));
    {
        sff_atomic_file_os f(target.c_str());
        f.write("SFF0", 4);
        f.commit();
    }
    // Opens the file anew, since the first stream has already been read to its end.
    std::ifstream in2(target, std::ios::binary);
    Bytes now((std::istreambuf_iterator<char>(in2)), std::istreambuf_iterator<char>());
    EXPECT_EQ(now, B({'S', 'F', 'F', '0'}));
    int entries = 0;
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        ++entries, names.push_back(e.path().string());
    // Only the target may remain after one abandoned and one committed write, so neither leaves
    // its temporary file in the folder.
    EXPECT_EQ(entries, 1);
    // The folder of the target must exist; if it does not, the constructor already throws and no
    // write is needed to find out.
    EXPECT_THROW(sff_atomic_file_os((dir.path() + "/missing/t.sff").c_str()), std::runtime_error);
}

} // namespace
