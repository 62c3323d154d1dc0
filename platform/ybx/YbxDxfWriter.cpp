#include "YbxDxfWriter.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <vector>

namespace ybx {

namespace {

// A DXF file is a sequence of (group code, value) line pairs.
class DxfOut {
public:
    explicit DxfOut(std::FILE* file) : m_file(file) {}

    void Pair(int code, const std::string& value)
    {
        m_text += std::to_string(code);
        m_text += '\n';
        m_text += value;
        m_text += '\n';
        if (m_text.size() >= (1u << 16))
            Flush();
    }
    void Number(int code, double value)
    {
        char buffer[64];
        const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value);
        Pair(code, std::string(buffer, r.ptr));
    }
    bool Flush()
    {
        if (!m_text.empty() && std::fwrite(m_text.data(), 1, m_text.size(), m_file) != m_text.size())
            m_failed = true;
        m_text.clear();
        return !m_failed;
    }
    bool Failed() const { return m_failed; }

private:
    std::FILE* m_file;
    std::string m_text;
    bool m_failed = false;
};

std::string LayerName(const std::string& nodeName)
{
    std::string name = nodeName;
    // "Buildings 42" (a class and a feature) is drawn on the layer "Buildings".
    const size_t separator = name.find_last_of(" _");
    if (separator != std::string::npos && separator + 1 < name.size() &&
        name.find_first_not_of("0123456789", separator + 1) == std::string::npos)
        name.erase(separator);
    for (char& c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        const bool kept = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || c == '_' ||
                          c == '-' || c == '$';
        if (!kept)
            c = '_';
    }
    if (name.size() > 31)
        name.resize(31);
    return name.empty() ? std::string("0") : name;
}

using Point = std::array<double, 3>;

Point Place(const Matrix& m, const float* p, bool yUp)
{
    // Row vectors: p M.
    const double x = p[0], y = p[1], z = p[2];
    Point out{x * m[0] + y * m[4] + z * m[8] + m[12], x * m[1] + y * m[5] + z * m[9] + m[13],
              x * m[2] + y * m[6] + z * m[10] + m[14]};
    if (yUp)
        out = Point{out[0], -out[2], out[1]};
    return out;
}

void Face(DxfOut& out, const std::string& layer, const Point* corners)
{
    out.Pair(0, "3DFACE");
    out.Pair(8, layer);
    for (int c = 0; c < 4; ++c) {
        out.Number(10 + c, corners[c][0]);
        out.Number(20 + c, corners[c][1]);
        out.Number(30 + c, corners[c][2]);
    }
}

} // namespace

bool WriteDxf(const Scene& scene, const std::string& path, std::wstring& why)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) {
        why = L"the file cannot be opened for writing";
        return false;
    }
    const bool yUp = scene.upAxis == 1;
    std::set<std::string> layers;
    for (const Node& node : scene.nodes)
        if (!node.meshes.empty())
            layers.insert(LayerName(node.name));

    DxfOut out(file.get());
    out.Pair(0, "SECTION");
    out.Pair(2, "HEADER");
    out.Pair(9, "$ACADVER");
    out.Pair(1, "AC1009");
    out.Pair(0, "ENDSEC");
    out.Pair(0, "SECTION");
    out.Pair(2, "TABLES");
    out.Pair(0, "TABLE");
    out.Pair(2, "LAYER");
    out.Pair(70, std::to_string(layers.size()));
    for (const std::string& layer : layers) {
        out.Pair(0, "LAYER");
        out.Pair(2, layer);
        out.Pair(70, "0");
        out.Pair(62, "7");
        out.Pair(6, "CONTINUOUS");
    }
    out.Pair(0, "ENDTAB");
    out.Pair(0, "ENDSEC");
    out.Pair(0, "SECTION");
    out.Pair(2, "ENTITIES");
    for (const Node& node : scene.nodes) {
        const std::string layer = LayerName(node.name);
        for (int index : node.meshes) {
            const Mesh& mesh = scene.meshes[size_t(index)];
            size_t first = 0;
            for (uint32_t size : mesh.faceSizes) {
                const uint32_t* c = mesh.corners.data() + first;
                first += size;
                if (size < 3)
                    continue;
                std::vector<Point> p(size);
                for (uint32_t k = 0; k < size; ++k)
                    p[k] = Place(node.world, &mesh.positions[3 * size_t(c[k])], yUp);
                if (size == 4) {
                    Face(out, layer, p.data());
                    continue;
                }
                for (uint32_t k = 1; k + 1 < size; ++k) {
                    const Point triangle[4] = {p[0], p[k], p[k + 1], p[k + 1]};
                    Face(out, layer, triangle);
                }
            }
        }
    }
    out.Pair(0, "ENDSEC");
    out.Pair(0, "EOF");
    if (!out.Flush() || std::fflush(file.get()) != 0) {
        why = L"the file cannot be written";
        return false;
    }
    if (std::fclose(file.release()) != 0) {
        why = L"the file cannot be written";
        return false;
    }
    return true;
}

} // namespace ybx
