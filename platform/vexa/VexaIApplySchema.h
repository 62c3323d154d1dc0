#pragma once

#include "VexaICommand.h"

class VexaFeatureSchema;

// Command 6: brings a schema into the store. With ignore-states set the
// store decides from the names what is new: missing classes and properties
// are added, existing ones are kept as they are.
class VEXA_EXPORT VexaIApplySchema : public VexaICommand {
public:
    VexaFeatureSchema* GetFeatureSchema();
    void SetFeatureSchema(VexaFeatureSchema* schema);
    bool GetIgnoreStates() const { return m_ignoreStates; }
    void SetIgnoreStates(bool value) { m_ignoreStates = value; }
    virtual void Execute() = 0;

protected:
    VexaIApplySchema() = default;
    ~VexaIApplySchema() override;

    VexaFeatureSchema* m_schema = nullptr;
    bool m_ignoreStates = false;
};
