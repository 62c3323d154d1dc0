#pragma once

#include "AObject.h"
#include "grafo_export.h"

namespace Grafo::Devices {

// The settings of a pick. Type, level and output are kept for the callers
// that set them (the picker reports facets whatever they say). The hint
// chooses how many hits come back: 1 keeps only the nearest, anything else
// keeps every facet hit. With back-face culling on, only faces that the
// rasterizer would draw (clockwise on screen) count.
class GRAFO_EXPORT SelectionContext : public Objects::AObject {
public:
    SelectionContext() = default;
    SelectionContext(int type, int level, int output) : m_type(type), m_level(level), m_output(output) {}

    int SelectionType() const { return m_type; }
    void SelectionType(int type) { m_type = type; }
    int SelectionLevel() const { return m_level; }
    void SelectionLevel(int level) { m_level = level; }
    int SelectionOutput() const { return m_output; }
    void SelectionOutput(int output) { m_output = output; }
    int SelectionHint() const { return m_hint; }
    void SelectionHint(int hint) { m_hint = hint; }
    bool IsCullBackFace() const { return m_cullBackFace; }
    void IsCullBackFace(bool cull) { m_cullBackFace = cull; }

    const Objects::Name* ClassName() const override;
    Objects::AObject* GetInterface(const Objects::Name* name) override;
    Objects::AObject* Clone() const override { return new SelectionContext(*this); }

private:
    int m_type = 3;
    int m_level = 2;
    int m_output = 2;
    int m_hint = 0;
    bool m_cullBackFace = true;
};

} // namespace Grafo::Devices
