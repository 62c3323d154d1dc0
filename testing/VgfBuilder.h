#pragma once

// Hand-made VGF streams for the tests of every library that reads the
// encoding (vexa's codec, vexawrap's tables): chained items, written through
// the same ByteWriter as the library's own writers, so that a test's bytes
// are laid out as the format says (little-endian, no padding) on any host.
// Needs the vgf library's include folder (every library that links vexa or
// tezora has it).

#include "VgfByteWriter.h"

#include <cstdint>
#include <vector>

namespace vgftest {

using Bytes = std::vector<unsigned char>;

class Builder {
public:
    Builder& Int(int32_t v)
    {
        m_writer.I32(v);
        return *this;
    }

    Builder& Dbl(double v)
    {
        m_writer.F64(v);
        return *this;
    }

    Builder& XY(double x, double y) { return Dbl(x).Dbl(y); }

    Bytes const& Get() const { return m_writer.bytes; }

private:
    vgf::ByteWriter m_writer;
};

} // namespace vgftest
