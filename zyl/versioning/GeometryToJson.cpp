#include "GeometryToJson.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "JsonText.h"
#include "Log.h"
#include "Vgf.h"
#include "VgfError.h"

namespace zyl {

namespace {

const char* const kTypeNames[] = {nullptr,      "Point",           "LineString",  "Polygon",
                                  "MultiPoint", "MultiLineString", "MultiPolygon"};

// Reads a geometry that vexa::VgfSkip has already walked within its length,
// so no read here can leave the bytes.
class VgfCursor {
public:
    explicit VgfCursor(const unsigned char* p) : m_p(p) {}
    int32_t Int()
    {
        int32_t v;
        std::memcpy(&v, m_p, 4);
        m_p += 4;
        return v;
    }
    double Real()
    {
        double v;
        std::memcpy(&v, m_p, 8);
        m_p += 8;
        return v;
    }

private:
    const unsigned char* m_p;
};

void AppendPositionOf(std::string& text, VgfCursor& in, int dim)
{
    double x = in.Real();
    double y = in.Real();
    bool hasZ = (dim & 1) != 0;
    double z = hasZ ? in.Real() : 0.0;
    if (dim & 2)
        in.Real(); // the measure has no place in the JSON form
    if (hasZ)
        AppendPosition(text, x, y, z);
    else
        AppendPosition(text, x, y);
}

bool IsWritable(const unsigned char* vgf, int length)
{
    if (!vgf || length < 4)
        return false;
    int32_t code;
    std::memcpy(&code, vgf, 4);
    if (code < 1 || code > 6)
        return false;
    try {
        const unsigned char* pos = vgf;
        vexa::VgfSkip(pos, vgf + length);
        // Members of a multi kind must be of its simple kind.
        if (code >= 4) {
            VgfCursor in(vgf + 4);
            int32_t count = in.Int();
            const unsigned char* member = vgf + 8;
            for (int32_t i = 0; i < count; ++i) {
                int32_t memberCode;
                std::memcpy(&memberCode, member, 4);
                if (memberCode != code - 3)
                    return false;
                vexa::VgfSkip(member, vgf + length);
            }
        }
    } catch (const vexa::VgfError&) {
        return false;
    }
    return true;
}

} // namespace

namespace {

// Room for one ordinate's text: FormatJsonNumber's 32 bytes and ".0".
constexpr size_t kOrdinateRoom = 34;

// The JSON text of an ordinate at out (FormatJsonNumber's), its end. A whole
// number is written as an integer ("2000"), and the reader takes it back as
// that real; a negative zero would print as "-0", which reads back as an
// integer, so positive: it is written "-0.0".
char* PutOrdinate(char* out, double value)
{
    char* end = out + FormatJsonNumber(out, value);
    if (value == 0.0 && std::signbit(value)) {
        std::memcpy(end, ".0", 2);
        end += 2;
    }
    return end;
}

} // namespace

// A position in one append: most of a feature file's text.
void AppendPosition(std::string& text, double x, double y)
{
    char buffer[2 * kOrdinateRoom + 3];
    char* at = buffer;
    *at++ = '[';
    at = PutOrdinate(at, x);
    *at++ = ',';
    at = PutOrdinate(at, y);
    *at++ = ']';
    text.append(buffer, size_t(at - buffer));
}

void AppendPosition(std::string& text, double x, double y, double z)
{
    char buffer[3 * kOrdinateRoom + 4];
    char* at = buffer;
    *at++ = '[';
    at = PutOrdinate(at, x);
    *at++ = ',';
    at = PutOrdinate(at, y);
    *at++ = ',';
    at = PutOrdinate(at, z);
    *at++ = ']';
    text.append(buffer, size_t(at - buffer));
}

bool GeometryToJson(std::string& text, const unsigned char* vgf, int length)
{
    if (!IsWritable(vgf, length)) {
        int32_t code = -1;
        if (vgf && length >= 4)
            std::memcpy(&code, vgf, 4);
        ZYL_LOG_ERROR(L"Geometry of type " << code << L" (" << length
                                           << L" bytes) has no JSON form; it is not written.");
        return false;
    }
    VgfCursor in(vgf);
    const int32_t code = in.Int();
    const bool multi = code >= 4;
    const bool polygon = code == 3 || code == 6;
    const bool point = code == 1 || code == 4;

    text += "\"type\": \"";
    text += kTypeNames[code];
    text += "\",\"coordinates\": ";

    int32_t members = 1;
    if (multi) {
        members = in.Int();
        text += '[';
        if (members < 1) {
            text += ']';
            return true;
        }
    }
    for (int32_t m = 0; m < members; ++m) {
        if (m > 0)
            text += ',';
        if (multi)
            in.Int(); // the member's own code
        const int32_t dim = in.Int();
        int32_t rings = 1;
        if (polygon) {
            rings = in.Int();
            text += '[';
        }
        for (int32_t r = 0; r < rings; ++r) {
            if (r > 0)
                text += ',';
            int32_t positions = 1;
            if (!point) {
                positions = in.Int();
                text += '[';
            }
            for (int32_t p = 0; p < positions; ++p) {
                if (p > 0)
                    text += ',';
                AppendPositionOf(text, in, dim);
            }
            if (!point)
                text += ']';
        }
        if (polygon)
            text += ']';
    }
    if (multi)
        text += ']';
    return true;
}

} // namespace zyl
