#pragma once

#include "VexaIFeatureCommand.h"

#include <cstdint>
#include <string>
#include <vector>

class VexaPropertyValueCollection;

// Command 3: sets the given property values on every feature the filter
// selects; returns the number of features updated.
class VEXA_EXPORT VexaIUpdate : public VexaIFeatureCommand {
public:
    VexaPropertyValueCollection* GetPropertyValues();
    virtual int64_t Execute() = 0;

    // Compare-and-write, for providers that can (CanCompareAndWrite): the
    // next Execute writes the values into the feature of that identity only
    // when one of them differs from what is stored, the properties named
    // aside (written whatever the others hold, not compared); Changed then
    // tells whether a compared value changed. Other providers ignore it.
    virtual bool CanCompareAndWrite() const { return false; }
    void SetCompareAndWrite(int64_t id, std::vector<std::wstring> notCompared);
    void EndCompareAndWrite();
    // True unless the last compare-and-write left every compared value as
    // it was.
    bool Changed() const { return m_changed; }

protected:
    VexaIUpdate();
    ~VexaIUpdate() override;

    VexaPropertyValueCollection* m_values;
    bool m_compare = false;
    int64_t m_compareId = 0;
    std::vector<std::wstring> m_notCompared;
    bool m_changed = true;
};
