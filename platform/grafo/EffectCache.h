#pragma once

#include <map>
#include <mutex>
#include <string>

#include "AutoPtr.h"
#include "IRenderEffect.h"
#include "ShaderMacro.h"
#include "grafo_export.h"

namespace Grafo::Devices {

class AVirtualDevice;

// The device's compiled effects, one per (file, technique, macro set): the
// same file acquired with the same macros for two techniques gives two
// effects, and the order of the macros does not matter.
//
// A variant is compiled when it is first acquired. Failures are not kept,
// so a later acquisition tries again; each failure is reported through the
// error handler (ObjModel) with the file, the technique, the macro set and
// the driver's log, and the acquisition answers null.
class GRAFO_EXPORT EffectCache {
public:
    explicit EffectCache(AVirtualDevice* device) : m_device(device) {}

    // The effect of a file found through the shader folders of
    // Sys::FileHandler (or given by path). Null technique: the file's first.
    Objects::AutoPtr<IRenderEffect> Acquire(const std::wstring& file, const Objects::Name* technique,
                                            const ShaderMacro* macros, unsigned count);
    // The same for effect text that is not in a file (built-in effects);
    // name identifies the text in the cache and in messages.
    Objects::AutoPtr<IRenderEffect> AcquireFromText(const std::wstring& name, const std::string& text,
                                                    const Objects::Name* technique, const ShaderMacro* macros,
                                                    unsigned count);
    size_t Count() const;
    void Clear();

private:
    Objects::AutoPtr<IRenderEffect> Compile(const std::wstring& name, const std::string& key, const std::string& text,
                                            const Objects::Name* technique,
                                            const std::map<std::string, std::string>& macros);

    AVirtualDevice* m_device;
    mutable std::mutex m_mutex;
    std::map<std::string, Objects::AutoPtr<IRenderEffect>> m_effects;
};

// The effect of a file for a technique and a macro set, from the device's
// effect cache (the graphics system's entry point). Null (reported) when the
// file cannot be found, read, parsed, compiled or linked.
GRAFO_EXPORT Objects::AutoPtr<IRenderEffect> AcquireEffect(AVirtualDevice* device, const std::wstring& file,
                                                           const Objects::Name* technique,
                                                           const ShaderMacro* macros = nullptr, unsigned count = 0);
GRAFO_EXPORT Objects::AutoPtr<IRenderEffect> AcquireEffect(AVirtualDevice& device, const std::wstring& file,
                                                           const Objects::Name* technique,
                                                           const ShaderMacro* macros = nullptr, unsigned count = 0);

} // namespace Grafo::Devices
