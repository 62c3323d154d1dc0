#pragma once

#include "vexawrap_export.h"

#include <cstdint>

namespace vexa {

// One field value: undefined, null, boolean, 64-bit integer, real, text or
// blob. Text and blobs are either owned copies or borrowed pointers into
// memory that someone else keeps alive (a reader's buffer, a program's
// literal), so rows can be handed out without copying.
//
// Layout (two words, relied on for size): the tag word holds the type code in
// its low four bits. For booleans, integers and reals the bits above hold the
// address of the cached text form (allocated 16-byte aligned, so the code
// fits beside it); for blobs the upper 32 bits hold the byte length. The
// payload word holds the number or the address of the text or bytes.
//
// Not safe for concurrent use: asking the text form of a number writes the
// cache even through a const reference.
class VEXAWRAP_EXPORT Value {
public:
    enum TypeCode {
        TypeUndef = 0,
        TypeNull = 1,
        TypeBool = 2,
        TypeInt = 3,
        TypeDouble = 4,
        TypeString = 5,
        TypeBlob = 6,
        TypeBorrowed = 8
    };

    Value();
    Value(int64_t v);
    Value(long long v) : Value(static_cast<int64_t>(v)) {}
    Value(int v);
    Value(bool v);
    Value(double v);
    Value(wchar_t const* text);
    Value(void const* bytes, int count);
    Value(Value const& other);
    Value& operator=(Value const& other);
    ~Value();

    // The full type code, borrowed flag included (5 and 13 are both text,
    // 6 and 14 both blobs).
    int Type() const { return static_cast<int>(m_tag & 15u); }
    bool IsNull() const { return Type() == TypeNull; }
    bool IsValid() const { return Type() != TypeUndef; }

    unsigned char const* AsBlob() const;
    int BlobLen() const;

    bool AsBool() const;
    int64_t AsInt() const;
    double AsReal() const;
    // Text of a text value, or the cached text form of a boolean, integer or
    // real (valid until the value changes); null for the other kinds.
    wchar_t const* AsString() const;

    operator bool() const { return AsBool(); }
    operator int64_t() const { return AsInt(); }
    operator double() const { return AsReal(); }
    operator wchar_t const*() const { return AsString(); }

    void Reset(int64_t v);
    void Reset(long long v) { Reset(static_cast<int64_t>(v)); }
    void Reset(int v);
    void Reset(bool v);
    void Reset(double v);
    void Reset(float v);
    void Reset(wchar_t const* text, bool copy);
    void Reset(void const* bytes, int count, bool copy);
    void Reset();
    void Invalidate();
    void CopyFrom(Value const& src);

    bool operator<(Value const& other) const;
    bool operator>(Value const& other) const { return other < *this; }
    bool operator>=(Value const& other) const { return !(*this < other); }
    bool operator<=(Value const& other) const { return !(other < *this); }
    bool operator==(Value const& other) const { return !(*this < other) && !(other < *this); }
    bool operator!=(Value const& other) const { return *this < other || other < *this; }

    // Order between values of different kinds: null first, then numbers and
    // texts (compared by text where they meet), then blobs; undefined is
    // never less than anything.
    bool DuckTypeLess(Value const& other) const;

    // r := a op b; r may be a or b.
    static void Add(Value& r, Value const& a, Value const& b);
    static void Sub(Value& r, Value const& a, Value const& b);
    static void Mul(Value& r, Value const& a, Value const& b);
    static void Div(Value& r, Value const& a, Value const& b);
    static void Neg(Value& v);

private:
    friend class Row;
    friend class ExprEval;

    enum class ArithOp { Add, Sub, Mul, Div };
    static void Arith(ArithOp op, Value& r, Value const& a, Value const& b);

    int Kind() const { return Type() & 7; }
    void SetUndef();
    void SetNull();
    void SetBool(bool v);
    void SetInt(int64_t v);
    void SetDouble(double v);
    void SetString(wchar_t const* text, bool copy);
    void SetBlob(void const* bytes, int count, bool copy);
    void FreeMem();
    wchar_t const* CachedStringPtr() const;
    void ShallowCopy(Value const& src);

    mutable uint64_t m_tag;
    union Payload {
        bool b;
        int64_t i;
        double d;
        wchar_t const* s;
        unsigned char const* p;
        uint64_t raw;
    } m_val;
};

} // namespace vexa
