#pragma once

#include "AObject.h"
#include "AParameterSet.h"
#include "grafo_export.h"

namespace Grafo::Graphics {

// A drawing step with arguments by interned name (Arguments) that Run
// draws with.
class GRAFO_EXPORT IStage : public Objects::AObject {
public:
    virtual Devices::AParameterSet* Arguments() const = 0;
    virtual bool Initialize(bool on) = 0;
    virtual void Attach(Objects::AObject* a, Objects::AObject* b, Objects::AObject* c, Objects::AObject* d) = 0;
    // Draws once; false when it could not (no device, no world).
    virtual bool Run(double time, void* data) = 0;

    const Objects::Name* ClassName() const override;
    Objects::AObject* GetInterface(const Objects::Name* name) override;
};

} // namespace Grafo::Graphics
