/*
 * Turns a triangle mesh into a little-endian byte image and back, and moves that image to and from
 * disk. Encode lays out header, vertices, triangles and a checksum of all that precedes it; Decode
 * tests the same layout step by step before it accepts a mesh. Write passes Encode's bytes to
 * AtomicFile, and Read loads the whole file and hands it to Decode. Both directions share the
 * offsets below and the class's size constants, so a layout change affects both.
 */
#include "OvixFile.h"

#include "AtomicFile.h"
#include "StringConvert.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zyl {

const unsigned char OvixFile::Magic[8] = {'O', 'V', 'I', 'X', 0x0D, 0x0A, 0x1A, 0x0A};

namespace {

// Header fields by byte offset (README, "TIN surfaces").
enum HeaderOffset : size_t {
    MagicAt = 0,
    VersionAt = 8,
    HeaderSizeAt = 12,
    VertexCountAt = 16,
    TriangleCountAt = 24,
    ExtentAt = 32 // min x, y, z, then max x, y, z
};

// Shifting out one byte at a time puts the lowest byte first whatever the machine's own byte
// order: 80 is stored as 50 00 00 00 in hexadecimal.
void PutU32(unsigned char* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

void PutU64(unsigned char* p, uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// Copies the bits instead of converting the value, so GetF64 gives back exactly the same double,
// the sign of a zero included.
void PutF64(unsigned char* p, double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    PutU64(p, bits);
}

uint32_t GetU32(const unsigned char* p)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

uint64_t GetU64(const unsigned char* p)
{
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

double GetF64(const unsigned char* p)
{
    const uint64_t bits = GetU64(p);
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

// entry[n] is the result of eight shift steps on the byte n, which lets Crc32 take a whole byte
// per lookup. The polynomial is in bit-reversed form, hence the shifts to the right.
struct CrcTable {
    uint32_t entry[256];
    CrcTable()
    {
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entry[n] = c;
        }
    }
};

// Compares representations, not values: 0.0 and -0.0 differ here, while two NaNs with the same
// bits are equal.
bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

uint32_t OvixFile::Crc32(const unsigned char* data, size_t size)
{
    static const CrcTable table;
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i)
        c = table.entry[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

BBox<3, double> OvixFile::Extent(const std::vector<Vec<3, double>>& vertices)
{
    BBox<3, double> box;
    for (const Vec<3, double>& v : vertices)
        box.grow(v);
    return box;
}

std::vector<unsigned char> OvixFile::Encode(const TinMesh& mesh)
{
    // One triangle on three vertices takes 80 + 3 * 24 + 12 + 4 = 168 bytes. The writes through p
    // and q below rely on this sum being exact.
    const size_t size =
        HeaderSize + VertexSize * mesh.vertices.size() + TriangleSize * mesh.triangles.size() + TrailerSize;
    std::vector<unsigned char> bytes(size, 0);
    unsigned char* p = bytes.data();
    std::memcpy(p + MagicAt, Magic, sizeof Magic);
    PutU32(p + VersionAt, FormatVersion);
    PutU32(p + HeaderSizeAt, static_cast<uint32_t>(HeaderSize));
    PutU64(p + VertexCountAt, mesh.vertices.size());
    PutU64(p + TriangleCountAt, mesh.triangles.size());
    // The box fills bytes 32 to 79, the maximum 24 bytes after the minimum. Without vertices the
    // corners of a default box are stored, and Decode compares them with a default box of its own.
    const BBox<3, double> box = Extent(mesh.vertices);
    for (int i = 0; i < 3; ++i) {
        PutF64(p + ExtentAt + 8 * i, box.min[i]);
        PutF64(p + ExtentAt + 24 + 8 * i, box.max[i]);
    }
    unsigned char* q = p + HeaderSize;
    for (const Vec<3, double>& v : mesh.vertices) {
        PutF64(q, v.x);
        PutF64(q + 8, v.y);
        PutF64(q + 16, v.z);
        q += VertexSize;
    }
    for (const std::array<uint32_t, 3>& t : mesh.triangles) {
        PutU32(q, t[0]);
        PutU32(q + 4, t[1]);
        PutU32(q + 8, t[2]);
        q += TriangleSize;
    }
    PutU32(q, Crc32(p, size - TrailerSize));
    return bytes;
}

bool OvixFile::Decode(const unsigned char* data, size_t size, TinMesh& mesh, std::string& error)
{
    mesh = TinMesh();
    // Empties the mesh again because the later checks can fail when it is already partly filled.
    auto fail = [&](const std::string& text) {
        error = text;
        mesh = TinMesh();
        return false;
    };
    // The size test comes first: it makes the fixed offsets of header and trailer readable, and
    // for empty input it ends the check before data is touched.
    if (size < HeaderSize + TrailerSize || std::memcmp(data + MagicAt, Magic, sizeof Magic) != 0)
        return fail("not a TIN surface file (no .ovix header)");
    const uint32_t version = GetU32(data + VersionAt);
    if (version != FormatVersion)
        return fail("TIN surface file of format version " + std::to_string(version) + " (this program reads version " +
                    std::to_string(FormatVersion) + ")");
    if (GetU32(data + HeaderSizeAt) != HeaderSize)
        return fail("TIN surface file with a header of the wrong size");
    const uint64_t vertexCount = GetU64(data + VertexCountAt);
    const uint64_t triangleCount = GetU64(data + TriangleCountAt);
    // Checked one at a time so that no product below can overflow.
    const size_t body = size - HeaderSize - TrailerSize;
    // The sum must match exactly, so surplus bytes are refused as well as missing ones. A file of
    // 168 bytes has a body of 84, which 3 * 24 + 1 * 12 fills.
    if (vertexCount > body / VertexSize || triangleCount > body / TriangleSize ||
        vertexCount * VertexSize + triangleCount * TriangleSize != body)
        return fail("TIN surface file whose size does not match its vertex and triangle counts (truncated or "
                    "damaged)");
    if (vertexCount > UINT32_MAX)
        return fail("TIN surface file with more vertices than its indices can reach");
    if (GetU32(data + size - TrailerSize) != Crc32(data, size - TrailerSize))
        return fail("TIN surface file whose checksum does not match (damaged)");

    mesh.vertices.resize(vertexCount);
    const unsigned char* q = data + HeaderSize;
    for (Vec<3, double>& v : mesh.vertices) {
        v = Vec<3, double>(GetF64(q), GetF64(q + 8), GetF64(q + 16));
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            return fail("TIN surface file with a vertex that is not a finite number");
        q += VertexSize;
    }
    mesh.triangles.resize(triangleCount);
    for (std::array<uint32_t, 3>& t : mesh.triangles) {
        for (int k = 0; k < 3; ++k) {
            t[k] = GetU32(q + 4 * k);
            if (t[k] >= vertexCount)
                return fail("TIN surface file with a triangle that refers to a vertex it does not hold");
        }
        q += TriangleSize;
    }
    // Extent visits the vertices in their stored order, as it did for Encode, so the same doubles
    // come out bit for bit and an exact comparison is possible.
    const BBox<3, double> box = Extent(mesh.vertices);
    for (int i = 0; i < 3; ++i) {
        if (!SameBits(GetF64(data + ExtentAt + 8 * i), box.min[i]) ||
            !SameBits(GetF64(data + ExtentAt + 24 + 8 * i), box.max[i]))
            return fail("TIN surface file whose stored extent differs from its vertices");
    }
    return true;
}

bool OvixFile::Write(const std::wstring& path, const TinMesh& mesh, std::string& error)
{
    if (mesh.vertices.size() > UINT32_MAX) {
        error = "too many vertices for a TIN surface file";
        return false;
    }
    const std::vector<unsigned char> bytes = Encode(mesh);
    AtomicFile file;
    if (!file.open(W2A_SLOW(path)) || !file.write(bytes.data(), bytes.size()) || !file.commit()) {
        error = file.errorText();
        return false;
    }
    return true;
}

bool OvixFile::Read(const std::wstring& path, TinMesh& mesh, std::string& error)
{
    mesh = TinMesh();
    const int fd = ::open(W2A_SLOW(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat st;
    // A directory can also be opened read-only, and st_size is the length of the contents only for
    // a regular file.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "not a regular file";
        ::close(fd);
        return false;
    }
    std::vector<unsigned char> bytes(static_cast<size_t>(st.st_size));
    size_t done = 0;
    // read may deliver less than was asked for, so the loop goes on until the size from fstat is
    // reached. An interrupted call is repeated. End of file, as when the file shrinks meanwhile,
    // or another error ends the loop, and the comparison of done below reports it.
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    if (done != bytes.size()) {
        error = "the file could not be read whole";
        return false;
    }
    return Decode(bytes.data(), bytes.size(), mesh, error);
}

} // namespace zyl
