#pragma once

#include "VexaIReader.h"

class VexaClassDefinition;

// A cursor over features of one class.
class VEXA_EXPORT VexaIFeatureReader : public VexaIReader {
public:
    // The class of the features, with the properties the reader delivers (a
    // reference for the caller).
    virtual VexaClassDefinition* GetClassDefinition() = 0;

protected:
    VexaIFeatureReader() = default;
    ~VexaIFeatureReader() override;
};
