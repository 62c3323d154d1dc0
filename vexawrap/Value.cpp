/*
 * Stores one field value in a tag word and a payload word, and converts, compares and computes
 * with it. The private setters overwrite both words without freeing, so changes to a live value go
 * through the Reset functions, which call FreeMem first; copying and arithmetic end in Reset too.
 * The type code in the tag decides what FreeMem may release: owned text and blobs, or the text
 * form a number has cached. Comparison between different kinds may itself create such a cache,
 * even on const values.
 */
#include "Value.h"

#include "NumberText.h"

#include <cmath>
#include <cstring>
#include <cwchar>
#include <limits>
#include <new>

namespace vexa {

static_assert(sizeof(Value) == 16, "a value is two machine words");
static_assert(sizeof(void*) == 8, "the tag word holds an address");

namespace {

constexpr uint64_t kCodeMask = 15u;
constexpr std::align_val_t kCacheAlign{16};

// The copy includes the terminator and comes from new[], which matches the delete[] in FreeMem.
wchar_t* CopyText(wchar_t const* text)
{
    size_t n = std::wcslen(text) + 1;
    wchar_t* copy = new wchar_t[n];
    std::memcpy(copy, text, n * sizeof(wchar_t));
    return copy;
}

bool IsNumberKind(int kind)
{
    return kind == Value::TypeBool || kind == Value::TypeInt || kind == Value::TypeDouble;
}

// Code-point order, unsigned, shorter prefix first.
int CompareText(wchar_t const* a, wchar_t const* b)
{
    for (;; ++a, ++b) {
        uint32_t ca = static_cast<uint32_t>(*a);
        uint32_t cb = static_cast<uint32_t>(*b);
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (ca == 0)
            return 0;
    }
}

// A short text ends the loop at its terminator, which matches no letter of the word, so nothing
// beyond it is read: L"tr" stops at index 2. The final test rejects longer texts such as L"trues".
bool EqualsTrueIgnoringCase(wchar_t const* s)
{
    static wchar_t const word[] = L"true";
    for (int i = 0; i < 4; ++i) {
        wchar_t c = s[i];
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
        if (c != word[i])
            return false;
    }
    return s[4] == 0;
}

} // namespace

Value::Value()
{
    m_tag = TypeNull;
    m_val.raw = 0;
}

Value::Value(int64_t v)
{
    // There is no earlier payload to free here, so the plain setter is enough.
    m_tag = TypeUndef;
    SetInt(v);
}

Value::Value(int v)
{
    m_tag = TypeUndef;
    SetInt(v);
}

Value::Value(bool v)
{
    m_tag = TypeUndef;
    SetBool(v);
}

Value::Value(double v)
{
    m_tag = TypeUndef;
    SetDouble(v);
}

Value::Value(wchar_t const* text)
{
    m_tag = TypeUndef;
    SetString(text, true);
}

Value::Value(void const* bytes, int count)
{
    m_tag = TypeUndef;
    SetBlob(bytes, count, true);
}

Value::Value(Value const& other)
{
    // CopyFrom ends in FreeMem, which reads the tag; without a defined tag it could try to free a
    // garbage address.
    m_tag = TypeUndef;
    m_val.raw = 0;
    CopyFrom(other);
}

Value& Value::operator=(Value const& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

Value::~Value()
{
    FreeMem();
}

unsigned char const* Value::AsBlob() const
{
    return Kind() == TypeBlob ? m_val.p : nullptr;
}

int Value::BlobLen() const
{
    if (Kind() != TypeBlob)
        return 0;
    // The upper half of the tag holds the length; the low half holds the type code and borrowed
    // flag.
    return static_cast<int32_t>(static_cast<uint32_t>(m_tag >> 32));
}

bool Value::AsBool() const
{
    switch (Kind()) {
    case TypeBool: return m_val.b;
    case TypeInt: return m_val.i != 0;
    case TypeDouble:
        // Non-zero reals are true (NaN is not a truth).
        return m_val.d != 0.0 && !std::isnan(m_val.d);
    case TypeString: return EqualsTrueIgnoringCase(m_val.s);
    default: return false;
    }
}

int64_t Value::AsInt() const
{
    switch (Kind()) {
    case TypeBool: return m_val.b ? 1 : 0;
    case TypeInt: return m_val.i;
    case TypeDouble: {
        double d = m_val.d;
        // 2^63 is the first double beyond the range; -2^63 itself fits.
        if (std::isnan(d) || d >= 9223372036854775808.0 || d < -9223372036854775808.0)
            return std::numeric_limits<int64_t>::min();
        // The conversion drops the fraction toward zero: 2.9 gives 2 and -2.9 gives -2. The range
        // check above is needed because converting a double that does not fit is undefined
        // behaviour.
        return static_cast<int64_t>(d);
    }
    case TypeString: {
        int64_t v;
        numtext::ParseLeadingInt(m_val.s, v);
        return v;
    }
    default: return 0;
    }
}

double Value::AsReal() const
{
    switch (Kind()) {
    case TypeBool: return m_val.b ? 1.0 : 0.0;
    case TypeInt: return static_cast<double>(m_val.i);
    case TypeDouble: return m_val.d;
    case TypeString: {
        double v;
        numtext::ParseLeadingReal(m_val.s, v);
        return v;
    }
    default: return 0.0;
    }
}

wchar_t const* Value::AsString() const
{
    int kind = Kind();
    if (kind == TypeString)
        return m_val.s;
    if (IsNumberKind(kind))
        return CachedStringPtr();
    return nullptr;
}

// Builds the text form on the first request and returns the same address afterwards. The memory
// belongs to this value and goes away with the next FreeMem, so callers must not keep the pointer
// across a Reset.
wchar_t const* Value::CachedStringPtr() const
{
    uint64_t cached = m_tag & ~kCodeMask;
    if (cached != 0)
        return reinterpret_cast<wchar_t const*>(cached);

    wchar_t buf[64];
    size_t len = 0;
    switch (Kind()) {
    case TypeBool:
        len = std::wcslen(m_val.b ? L"true" : L"false");
        std::wmemcpy(buf, m_val.b ? L"true" : L"false", len + 1);
        break;
    case TypeInt: len = numtext::FormatInt(m_val.i, buf, 64); break;
    case TypeDouble: len = numtext::FormatReal(m_val.d, buf, 64); break;
    default: buf[0] = 0; break;
    }
    // Only numbers keep a cache in the tag word; others get a static empty text.
    if (!IsNumberKind(Kind()))
        return L"";
    void* mem = ::operator new((len + 1) * sizeof(wchar_t), kCacheAlign);
    std::memcpy(mem, buf, (len + 1) * sizeof(wchar_t));
    // The 16-byte alignment leaves the address's low four bits zero, so the type code fits there.
    // An integer (code 3) with its text at 0x7F20 gets the tag 0x7F23, and masking with ~15 gives
    // 0x7F20 back.
    m_tag = (m_tag & kCodeMask) | reinterpret_cast<uint64_t>(mem);
    return static_cast<wchar_t const*>(mem);
}

// Switches on the full type code, not on Kind(): borrowed text (13) and borrowed blobs (14) match
// no case and are left to their owner. After text or a blob is deleted, the tag and payload still
// hold the old address, so the caller must set a new value at once or be ending the object's life.
void Value::FreeMem()
{
    int code = Type();
    switch (code) {
    case TypeString: delete[] const_cast<wchar_t*>(m_val.s); break;
    case TypeBlob: delete[] const_cast<unsigned char*>(m_val.p); break;
    case TypeBool:
    case TypeInt:
    case TypeDouble: {
        uint64_t cached = m_tag & ~kCodeMask;
        if (cached != 0) {
            ::operator delete(reinterpret_cast<void*>(cached), kCacheAlign);
            m_tag = static_cast<uint64_t>(code);
        }
        break;
    }
    default: break;
    }
}

// Like the other setters, this forgets the old payload without releasing it; call FreeMem first
// when the value may own memory.
void Value::SetUndef()
{
    m_tag = TypeUndef;
    m_val.raw = 0;
}

void Value::SetNull()
{
    m_tag = TypeNull;
    m_val.raw = 0;
}

void Value::SetBool(bool v)
{
    m_tag = TypeBool;
    // The boolean covers only part of the payload word, so the rest is cleared first.
    m_val.raw = 0;
    m_val.b = v;
}

void Value::SetInt(int64_t v)
{
    m_tag = TypeInt;
    m_val.i = v;
}

void Value::SetDouble(double v)
{
    m_tag = TypeDouble;
    m_val.d = v;
}

void Value::SetString(wchar_t const* text, bool copy)
{
    if (!text) {
        SetNull();
        return;
    }
    if (copy) {
        m_tag = TypeString;
        m_val.s = CopyText(text);
    } else {
        m_tag = TypeString | TypeBorrowed;
        m_val.s = text;
    }
}

// A null pointer gives a null value, while a non-null pointer with a count of zero or less gives
// an empty blob. Ten bytes copied give the tag 0xA00000006; the same bytes borrowed give
// 0xA0000000E.
void Value::SetBlob(void const* bytes, int count, bool copy)
{
    if (!bytes) {
        SetNull();
        return;
    }
    if (count < 0)
        count = 0;
    uint64_t len = static_cast<uint64_t>(static_cast<uint32_t>(count)) << 32;
    if (copy) {
        // At least one byte is allocated, so an owned empty blob has a payload address that
        // FreeMem can delete.
        unsigned char* mem = new unsigned char[count > 0 ? count : 1];
        if (count > 0)
            std::memcpy(mem, bytes, static_cast<size_t>(count));
        m_tag = TypeBlob | len;
        m_val.p = mem;
    } else {
        m_tag = (TypeBlob | TypeBorrowed) | len;
        m_val.p = static_cast<unsigned char const*>(bytes);
    }
}

void Value::Reset(int64_t v)
{
    FreeMem();
    SetInt(v);
}

void Value::Reset(int v)
{
    FreeMem();
    SetInt(v);
}

void Value::Reset(bool v)
{
    FreeMem();
    SetBool(v);
}

void Value::Reset(double v)
{
    FreeMem();
    SetDouble(v);
}

// Widening keeps the float's exact value, so 0.1f is stored as about 0.100000001490116, not as
// 0.1.
void Value::Reset(float v)
{
    FreeMem();
    SetDouble(static_cast<double>(v));
}

void Value::Reset(wchar_t const* text, bool copy)
{
    // The text may live inside this value (a reset to its own text).
    if (copy && text && Kind() == TypeString) {
        // The copy must exist before the old text is freed. If the value holds L"abc" and is reset
        // to the text starting at its second character, this saves L"bc" in time.
        wchar_t* mine = CopyText(text);
        FreeMem();
        m_tag = TypeString;
        m_val.s = mine;
        return;
    }
    FreeMem();
    SetString(text, copy);
}

void Value::Reset(void const* bytes, int count, bool copy)
{
    if (copy && bytes && Kind() == TypeBlob) {
        Value tmp;
        tmp.SetBlob(bytes, count, true);
        FreeMem();
        m_tag = tmp.m_tag;
        m_val = tmp.m_val;
        // This value now owns the copied bytes. Setting tmp to null without freeing keeps its
        // destructor from deleting them as well.
        tmp.SetNull();
        return;
    }
    FreeMem();
    SetBlob(bytes, count, copy);
}

void Value::Reset()
{
    FreeMem();
    SetNull();
}

void Value::Invalidate()
{
    FreeMem();
    SetUndef();
}

// Makes a deep copy: borrowed text or bytes in src become owned here, so the copy outlives the
// source's buffer. A number's cached text is not taken over; it is built again when asked for.
void Value::CopyFrom(Value const& src)
{
    if (this == &src)
        return;
    switch (src.Kind()) {
    case TypeNull: Reset(); break;
    case TypeBool: Reset(src.m_val.b); break;
    case TypeInt: Reset(src.m_val.i); break;
    case TypeDouble: Reset(src.m_val.d); break;
    case TypeString: Reset(src.m_val.s, true); break;
    case TypeBlob: Reset(src.m_val.p, src.BlobLen(), true); break;
    default: Invalidate(); break;
    }
}

// Takes text and bytes by address and marks them borrowed, so this value never frees them; the
// source's memory must outlive it.
void Value::ShallowCopy(Value const& src)
{
    if (this == &src)
        return;
    FreeMem();
    int code = src.Type();
    if (code == TypeString || code == TypeBlob)
        code |= TypeBorrowed;
    // The tag is rebuilt from the code alone. Copying a number's whole tag would share its cache
    // address, and both values would free it.
    uint64_t tag = static_cast<uint64_t>(code);
    if ((code & 7) == TypeBlob)
        tag |= src.m_tag & 0xFFFFFFFF00000000ull;
    m_tag = tag;
    m_val = src.m_val;
}

bool Value::operator<(Value const& other) const
{
    int ka = Kind();
    int kb = other.Kind();
    if (ka != kb)
        return DuckTypeLess(other);
    switch (ka) {
    case TypeBool: return !m_val.b && other.m_val.b;
    case TypeInt: return m_val.i < other.m_val.i;
    case TypeDouble: return m_val.d < other.m_val.d;
    case TypeString: return CompareText(m_val.s, other.m_val.s) < 0;
    case TypeBlob: {
        // Length decides before content, so a 2-byte blob sorts before any 3-byte blob, whatever
        // the bytes are.
        int la = BlobLen();
        int lb = other.BlobLen();
        if (la != lb)
            return la < lb;
        return la > 0 && std::memcmp(m_val.p, other.m_val.p, static_cast<size_t>(la)) < 0;
    }
    default: return false;
    }
}

// The tests depend on their order. The left side is examined first, so null against undefined is
// true without looking further. Two nulls would also give true here; operator< handles equal kinds
// itself and does not call this for them.
bool Value::DuckTypeLess(Value const& other) const
{
    int ka = Kind();
    int kb = other.Kind();
    if (ka == TypeUndef)
        return false;
    if (ka == TypeNull)
        return true;
    if (ka == TypeBlob)
        return false;
    if (kb == TypeUndef || kb == TypeNull)
        return false;
    if (kb == TypeBlob)
        return true;

    if (IsNumberKind(ka)) {
        // A number meets a text in code-point order of its text form, not by size: integer 10 is
        // less than L"9" because '1' comes before '9'.
        if (kb == TypeString)
            return CompareText(CachedStringPtr(), other.m_val.s) < 0;
        if (ka == TypeDouble || kb == TypeDouble) {
            double a = AsReal();
            double b = other.AsReal();
            // Between a real and another number kind, NaN sorts after the other number; a plain <
            // would give false both ways and make them look equal.
            if (ka == TypeDouble && std::isnan(a))
                return false;
            if (ka != TypeDouble && std::isnan(b))
                return true;
            return a < b;
        }
        return AsInt() < other.AsInt();
    }
    // a is text
    if (IsNumberKind(kb))
        return CompareText(m_val.s, other.CachedStringPtr()) < 0;
    return false;
}

// Operands with different type codes are computed as reals, while two integers stay integer: 7 / 2
// gives 3, but 7 / 2.0 gives 3.5. The operands are read into locals before r is reset, which is
// what lets r be one of them.
void Value::Arith(ArithOp op, Value& r, Value const& a, Value const& b)
{
    int ca = a.Type();
    int cb = b.Type();
    auto realResult = [&](double x, double y) {
        double z = 0.0;
        switch (op) {
        case ArithOp::Add: z = x + y; break;
        case ArithOp::Sub: z = x - y; break;
        case ArithOp::Mul: z = x * y; break;
        case ArithOp::Div: z = x / y; break;
        }
        r.Reset(z);
    };

    if (ca != cb) {
        realResult(a.AsReal(), b.AsReal());
        return;
    }
    if (ca == TypeInt) {
        // Two's-complement wrap-around without undefined behaviour.
        uint64_t x = static_cast<uint64_t>(a.m_val.i);
        uint64_t y = static_cast<uint64_t>(b.m_val.i);
        int64_t z = 0;
        switch (op) {
        case ArithOp::Add: z = static_cast<int64_t>(x + y); break;
        case ArithOp::Sub: z = static_cast<int64_t>(x - y); break;
        case ArithOp::Mul: z = static_cast<int64_t>(x * y); break;
        case ArithOp::Div:
            if (b.m_val.i == 0) {
                // No integer answer: the real quotient (an infinity or NaN).
                realResult(static_cast<double>(a.m_val.i), 0.0);
                return;
            }
            // The smallest integer divided by -1 does not fit in 64 bits, and the plain division
            // would be undefined. Unsigned negation wraps instead and returns the smallest integer
            // again.
            if (b.m_val.i == -1)
                z = static_cast<int64_t>(0 - x);
            else
                z = a.m_val.i / b.m_val.i;
            break;
        }
        r.Reset(z);
        return;
    }
    if (ca == TypeDouble) {
        realResult(a.m_val.d, b.m_val.d);
        return;
    }
    if ((ca & 7) == TypeString) {
        // Two texts that both hold numbers compute with the numbers.
        double x, y;
        if (numtext::ParseLeadingReal(a.m_val.s, x) && numtext::ParseLeadingReal(b.m_val.s, y))
            realResult(x, y);
    }
    // Any other pair of the same code leaves r as it was.
}

void Value::Add(Value& r, Value const& a, Value const& b)
{
    Arith(ArithOp::Add, r, a, b);
}

void Value::Sub(Value& r, Value const& a, Value const& b)
{
    Arith(ArithOp::Sub, r, a, b);
}

void Value::Mul(Value& r, Value const& a, Value const& b)
{
    Arith(ArithOp::Mul, r, a, b);
}

void Value::Div(Value& r, Value const& a, Value const& b)
{
    Arith(ArithOp::Div, r, a, b);
}

void Value::Neg(Value& v)
{
    switch (v.Kind()) {
    // Negating as unsigned avoids signed overflow; the smallest integer stays as it is.
    case TypeInt: v.Reset(static_cast<int64_t>(0 - static_cast<uint64_t>(v.m_val.i))); break;
    case TypeDouble: v.Reset(-v.m_val.d); break;
    case TypeBool: v.Reset(v.m_val.b ? -1.0 : -0.0); break;
    case TypeString: v.Reset(-v.AsReal()); break;
    // Null, undefined and blob values all become the real -0.0, so they do not keep their kind.
    default: v.Reset(-0.0); break;
    }
}

} // namespace vexa
