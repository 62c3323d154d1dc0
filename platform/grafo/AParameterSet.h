#pragma once

#include <vector>

#include "AObject.h"
#include "AParameter.h"
#include "AutoPtr.h"
#include "grafo_export.h"

namespace Grafo::Devices {

// An ordered set of parameters, looked up by index or by interned name. The
// order of adding gives the indices. Used on one thread at a time.
class GRAFO_EXPORT AParameterSet : public Objects::AObject {
public:
    // The parameter's index; -1 (and nothing added) for null or a name that
    // is taken.
    int Add(const Objects::AutoPtr<AParameter>& parameter);
    int Count() const { return int(m_parameters.size()); }
    // Null outside 0 .. Count - 1.
    AParameter* Parameter(int index) const;
    // -1 when there is no parameter of that name.
    int IndexOf(const Objects::Name* name) const;
    int IndexOf(const wchar_t* name) const { return IndexOf(Objects::Intern(name)); }
    AParameter* Find(const Objects::Name* name) const { return Parameter(IndexOf(name)); }
    AParameter* Find(const wchar_t* name) const { return Find(Objects::Intern(name)); }
    bool Remove(const Objects::Name* name);

    const Objects::Name* ClassName() const override;
    Objects::AObject* GetInterface(const Objects::Name* name) override;

private:
    std::vector<Objects::AutoPtr<AParameter>> m_parameters;
};

} // namespace Grafo::Devices
