#pragma once

// The anchor of the ID-buffer pick benchmark: the least a program has to do
// for the same answer, in plain OpenGL on a context of its own
// (PlainGLContext). It draws the same triangles with the same per-vertex ID
// codes into two RGBA8 targets (local code, group code) with a depth
// buffer, reads both back, and sorts and de-duplicates the
// (group << 32 | local) pairs of the pixels.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PlainGLIDPick {
public:
    PlainGLIDPick();
    ~PlainGLIDPick();
    PlainGLIDPick(const PlainGLIDPick&) = delete;
    PlainGLIDPick& operator=(const PlainGLIDPick&) = delete;

    // The context, the program and the targets (width x height); false with
    // the reason when any of them cannot be made.
    bool start(int width, int height, std::string& error);

    // The triangles to draw: positions (x, y, z per vertex), one ID code per
    // vertex, triangle indices, and the group code of all of them. Points
    // are mapped by x' = x * scale[0] + offset[0], y' = y * scale[1] +
    // offset[1] into clip space (z as it is).
    void setScene(const std::vector<float>& positions, const std::vector<uint32_t>& codes,
                  const std::vector<uint32_t>& indices, uint32_t groupCode, const float scale[2],
                  const float offset[2]);

    // Draws, reads both targets back and leaves the distinct pairs of the
    // pixels in `distinct` (ascending; the background's pair 0 among them,
    // as the picker gives it); the pixels' pairs are kept.
    void pick(std::vector<uint64_t>& distinct);

    // The re-pick's anchor: the distinct pairs of the pixels kept by the
    // last pick, sorted and de-duplicated again.
    void dedupKept(std::vector<uint64_t>& distinct) const;

private:
    struct Gl;
    std::unique_ptr<Gl> m_gl;
    int m_width = 0, m_height = 0;
    int m_indexCount = 0;
    std::vector<uint8_t> m_local, m_group;
    std::vector<uint64_t> m_pairs;
};
