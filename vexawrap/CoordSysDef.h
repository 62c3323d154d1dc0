#pragma once

#include "vexawrap_export.h"

#include "CoordSys.h"

namespace vexa {

class NameIndex;

// A list of coordinate systems with lookup by name. Not copyable: copy with
// Initialize.
class VEXAWRAP_EXPORT CoordSysDef {
public:
    CoordSysDef() = default;
    ~CoordSysDef();
    CoordSysDef(CoordSysDef const&) = delete;
    CoordSysDef& operator=(CoordSysDef const&) = delete;

    // Replaces the content with copies of the n systems given.
    void Initialize(CoordSys const* systems, int n);
    void Cleanup();

    int Count() const { return m_count; }
    int IndexOf(wchar_t const* name) const;
    CoordSys const& operator[](int i) const { return m_systems[i]; }
    CoordSys const* operator[](wchar_t const* name) const;

private:
    CoordSys* m_systems = nullptr;
    int m_count = 0;
    NameIndex* m_index = nullptr;
};

} // namespace vexa
