/*
 * Owns an array of systems and a name index that stores array positions, so the two must always be
 * replaced together. Initialize builds both aside before Cleanup releases the old pair.
 */
#include "CoordSysDef.h"

#include "NameIndex.h"

namespace vexa {

CoordSysDef::~CoordSysDef()
{
    Cleanup();
}

void CoordSysDef::Initialize(CoordSys const* systems, int n)
{
    // Copy first: the source may be this list's own array.
    CoordSys* copy = nullptr;
    NameIndex* index = nullptr;
    // A null source or a count of zero or less leaves the list empty, without an index.
    if (systems && n > 0) {
        copy = new CoordSys[n];
        index = new NameIndex;
        for (int i = 0; i < n; ++i) {
            copy[i] = systems[i];
            index->Add(copy[i].Name(), i);
        }
        index->Complete();
    }
    Cleanup();
    m_systems = copy;
    m_index = index;
    m_count = copy ? n : 0;
}

void CoordSysDef::Cleanup()
{
    delete m_index;
    m_index = nullptr;
    delete[] m_systems;
    m_systems = nullptr;
    m_count = 0;
}

int CoordSysDef::IndexOf(wchar_t const* name) const
{
    return m_index ? m_index->Find(name) : -1;
}

// The pointer leads into the array and ends with the next Initialize or Cleanup.
CoordSys const* CoordSysDef::operator[](wchar_t const* name) const
{
    int i = IndexOf(name);
    return i >= 0 ? &m_systems[i] : nullptr;
}

} // namespace vexa
