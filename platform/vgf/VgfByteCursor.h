#pragma once

// A bounded cursor over the bytes of a stored geometry: every VGF and WKB
// reader of the tree (vexa's codecs, tezora's line buffer) reads through it.
// Every read checks what is left before it touches a byte, and counts are
// checked against what is left before anything is sized from them, so
// truncated or hostile input never leads outside [data, data + length). What a failed read means (which
// exception, which message) belongs to the owner: it overrides Raise, which
// must throw.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace vgf {

class ByteCursor {
public:
    enum class Fault {
        End,                // a read past the end
        NegativeCount,      // a signed count below zero
        CountBeyondEnd,     // more items than the rest can hold
        PositionsBeyondEnd, // more doubles than the rest can hold
        Malformed,          // the owner's own check failed
    };

    // The detail text of a fault, as the readers' messages end.
    static wchar_t const* FaultText(Fault fault)
    {
        switch (fault) {
        case Fault::End: return L"Unexpected end of the data.";
        case Fault::NegativeCount: return L"Negative count.";
        case Fault::CountBeyondEnd: return L"Count beyond the end of the data.";
        case Fault::PositionsBeyondEnd: return L"Positions beyond the end of the data.";
        case Fault::Malformed: break;
        }
        return L"Malformed data.";
    }

    size_t Left() const { return m_length - m_pos; }
    uint8_t const* Here() const { return m_data + m_pos; }

    // The next n bytes, stepped over.
    uint8_t const* Take(size_t n)
    {
        if (n > Left())
            Fail(Fault::End);
        uint8_t const* at = m_data + m_pos;
        m_pos += n;
        return at;
    }

    uint8_t Byte() { return *Take(1); }

    uint32_t U32(bool little = true)
    {
        uint8_t const* p = Take(4);
        return little ? uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24
                      : uint32_t(p[3]) | uint32_t(p[2]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[0]) << 24;
    }

    int32_t I32(bool little = true) { return static_cast<int32_t>(U32(little)); }

    double F64(bool little = true)
    {
        uint8_t const* p = Take(8);
        uint64_t bits = 0;
        for (int k = 0; k < 8; ++k)
            bits |= uint64_t(p[little ? k : 7 - k]) << (8 * k);
        double v;
        std::memcpy(&v, &bits, 8);
        return v;
    }

    // A little-endian signed count (VGF) of items of at least minSize bytes
    // each that the rest can hold (minSize 0: not checked against the rest).
    size_t SignedCount(size_t minSize)
    {
        int32_t const n = I32();
        if (n < 0)
            Fail(Fault::NegativeCount);
        return Fits(static_cast<size_t>(n), minSize);
    }

    // An unsigned count (WKB), checked like SignedCount.
    size_t UnsignedCount(bool little, size_t minSize) { return Fits(U32(little), minSize); }

    // Appends n doubles to out.
    void Doubles(size_t n, std::vector<double>& out, bool little = true)
    {
        if (n > Left() / 8)
            Fail(Fault::PositionsBeyondEnd);
        size_t const old = out.size();
        out.resize(old + n);
        for (size_t i = 0; i < n; ++i)
            out[old + i] = F64(little);
    }

    // Raises the fault; an override of Raise that returns ends the process
    // rather than let a read go on past a failed check.
    [[noreturn]] void Fail(Fault fault = Fault::Malformed) const
    {
        Raise(fault);
        std::abort();
    }

protected:
    // A null data pointer reads as no bytes.
    ByteCursor(uint8_t const* data, size_t length) : m_data(data), m_length(data ? length : 0) {}
    ByteCursor(ByteCursor const&) = delete;
    ByteCursor& operator=(ByteCursor const&) = delete;
    ~ByteCursor() = default;

    [[noreturn]] virtual void Raise(Fault fault) const = 0;

private:
    size_t Fits(size_t count, size_t minSize) const
    {
        if (minSize > 0 && count > Left() / minSize)
            Fail(Fault::CountBeyondEnd);
        return count;
    }

    uint8_t const* m_data;
    size_t m_length;
    size_t m_pos = 0;
};

} // namespace vgf
