#pragma once

#include "AObject.h"
#include "AParameterSet.h"
#include "AutoPtr.h"
#include "VertexFormat.h"
#include "grafo_export.h"

namespace Grafo::Devices {

class ADrawContext;
class AVirtualDevice;
class EffectInstance;
class GraphicScheme;
class LightSetList;

// An effect: how geometry is drawn. Drawing an item with an instance runs
//   Activate(context, true); Update(context, instance);
//   for each pass p < GetPassCount(context): ActivatePass(context, p), draw;
//   PassesFinished(context); Terminate();
// on the drawing thread, under the ContextLock.
class GRAFO_EXPORT IRenderEffect : public Objects::AObject {
public:
    virtual AVirtualDevice* Device() const = 0;
    // The parameters; instances hold one value per parameter.
    virtual AParameterSet* Parameters() const = 0;
    int IndexOf(const Objects::Name* name) const { return Parameters() ? Parameters()->IndexOf(name) : -1; }
    int IndexOf(const wchar_t* name) const { return IndexOf(Objects::Intern(name)); }

    // The vertex layout the effect reads for that instance (null: any).
    virtual Objects::AutoPtr<VertexFormat> RequiredVertexFormat(const EffectInstance* instance) = 0;
    // A new instance (count 0) with the parameters' defaults.
    virtual EffectInstance* NewInstance() = 0;

    // False when the effect was active already.
    virtual bool Activate(ADrawContext& context, bool force) = 0;
    virtual void Terminate() = 0;
    virtual void Update(ADrawContext& context, const EffectInstance& instance) = 0;
    virtual unsigned GetPassCount(ADrawContext& context) = 0;
    // False when the pass cannot be drawn.
    virtual bool ActivatePass(ADrawContext& context, unsigned pass) = 0;
    virtual void PassesFinished(ADrawContext& context) = 0;
    // How a scheme's lights are split into drawing passes; null: all in
    // one.
    virtual LightSetList* CreateLightSets(GraphicScheme* scheme) = 0;
    virtual bool IsActive() const = 0;

    // Texture unit of a texture parameter, -1 for other parameters.
    virtual int TextureUnit(int parameterIndex) const = 0;

    const Objects::Name* ClassName() const override;
    Objects::AObject* GetInterface(const Objects::Name* name) override;
};

} // namespace Grafo::Devices
