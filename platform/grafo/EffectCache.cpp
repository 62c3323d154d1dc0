/*
 * Turns an effect file or a named text into a compiled effect and keeps it in a map under a key
 * made of source, technique and macro set. Both acquisitions normalise the macros, look the key up
 * and, on a miss, pass the text to Compile, which parses it, picks the technique, gathers the
 * includes and builds the effect. The ContextLock is taken before m_mutex and held through the
 * compile, while m_mutex covers just the map accesses. The free functions forward to the cache of
 * the given device.
 */
#include "EffectCache.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "AVirtualDevice.h"
#include "ContextLock.h"
#include "DeviceCaches.h"
#include "EffectFile.h"
#include "FileHandler.h"
#include "ObjModel.h"
#include "ProgramEffect.h"
#include "Sys.h"

namespace Grafo::Devices {

namespace {

std::wstring Wide(const std::string& s)
{
    return std::wstring(s.begin(), s.end());
}

std::string Narrow(const std::wstring& s)
{
    return std::filesystem::path(s).u8string();
}

// The map sorts by name, which is what makes the caller's order irrelevant to the key. A name
// given twice keeps its last definition, a null definition becomes empty text, and entries without
// a name are dropped. A null array gives an empty set whatever the count.
std::map<std::string, std::string> MacroSet(const ShaderMacro* macros, unsigned count)
{
    std::map<std::string, std::string> set;
    for (unsigned i = 0; macros && i < count; ++i)
        if (macros[i].Name && *macros[i].Name)
            set[macros[i].Name] = macros[i].Definition ? macros[i].Definition : "";
    return set;
}

std::string Describe(const std::map<std::string, std::string>& macros)
{
    std::string text;
    for (const auto& m : macros)
        text += (text.empty() ? "" : " ") + m.first + (m.second.empty() ? "" : "=" + m.second);
    return text.empty() ? "(none)" : text;
}

// File /fx/a.fx with technique Main and macros B=2, A=1 gives the lines "file:/fx/a.fx", "Main",
// "A=1", "B=2". A null technique leaves the second line empty, so it has an entry apart from the
// one made by naming the first technique.
std::string Key(const std::string& source, const Objects::Name* technique,
                const std::map<std::string, std::string>& macros)
{
    std::string key = source + '\n' + (technique ? Narrow(technique->Text()) : std::string()) + '\n';
    for (const auto& m : macros)
        key += m.first + '=' + m.second + '\n';
    return key;
}

bool ReadFile(const std::wstring& path, std::string& text)
{
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return !in.bad();
}

} // namespace

Objects::AutoPtr<IRenderEffect> EffectCache::Acquire(const std::wstring& file, const Objects::Name* technique,
                                                     const ShaderMacro* macros, unsigned count)
{
    const std::map<std::string, std::string> set = MacroSet(macros, count);
    const std::wstring path = Sys::FileHandler().FindShader(file);
    if (path.empty()) {
        Objects::ObjModel::Error(L"Effect file not found", L"file: " + file);
        return nullptr;
    }
    // The key holds the path that was found, not the name asked for, so two names that resolve to
    // the same path text share an entry. File content is not part of it: a changed file is read
    // again only after Clear.
    const std::string key = Key("file:" + Narrow(path), technique, set);
    ContextLock lock; // before the cache's own lock, as every acquisition
    {
        // This scope must end before Compile, which locks the same non-recursive mutex to store
        // its result.
        std::lock_guard<std::mutex> guard(m_mutex);
        auto it = m_effects.find(key);
        if (it != m_effects.end())
            return it->second;
    }
    std::string text;
    if (!ReadFile(path, text)) {
        Objects::ObjModel::Error(L"Effect file cannot be read", L"file: " + path);
        return nullptr;
    }
    return Compile(path, key, text, technique, set);
}

Objects::AutoPtr<IRenderEffect> EffectCache::AcquireFromText(const std::wstring& name, const std::string& text,
                                                             const Objects::Name* technique, const ShaderMacro* macros,
                                                             unsigned count)
{
    const std::map<std::string, std::string> set = MacroSet(macros, count);
    // The text itself is not in the key. On a hit the text passed in is ignored, so one name has
    // to stand for one text. The prefix keeps these entries apart from those of files.
    const std::string key = Key("text:" + Narrow(name), technique, set);
    ContextLock lock;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        auto it = m_effects.find(key);
        if (it != m_effects.end())
            return it->second;
    }
    return Compile(name, key, text, technique, set);
}

Objects::AutoPtr<IRenderEffect> EffectCache::Compile(const std::wstring& name, const std::string& key,
                                                     const std::string& text, const Objects::Name* technique,
                                                     const std::map<std::string, std::string>& macros)
{
    const std::wstring what = L"file: " + name + L", technique: " +
                              (technique ? technique->Text() : std::wstring(L"(first)")) + L", macros: " +
                              Wide(Describe(macros));
    detail::EffectFile parsed;
    std::string error;
    if (!detail::EffectFile::Parse(text, parsed, error)) {
        Objects::ObjModel::Error(L"Effect file is malformed", what, Wide(error));
        return nullptr;
    }
    const detail::EffectFile::Technique* t = parsed.Find(technique ? Narrow(technique->Text()) : std::string());
    if (!t) {
        Objects::ObjModel::Error(L"Effect file has no such technique", what);
        return nullptr;
    }
    // The contents are joined in the order listed. Each starts with its own #line so that compiler
    // messages count lines from the top of that include.
    std::string includes;
    for (const std::string& include : parsed.includes) {
        const std::wstring path = Sys::FileHandler().FindShaderInclude(Wide(include));
        std::string content;
        if (path.empty() || !ReadFile(path, content)) {
            Objects::ObjModel::Error(L"Effect include not found", what, L"include: " + Wide(include));
            return nullptr;
        }
        includes += "#line 1\n" + content + "\n";
    }
    Objects::AutoPtr<ProgramEffect> effect = ProgramEffect::Build(m_device, parsed, *t, macros, includes, error);
    if (!effect) {
        Objects::ObjModel::Error(L"Effect does not compile", what, Wide(error));
        return nullptr;
    }
    std::lock_guard<std::mutex> guard(m_mutex);
    // If the key is already present, emplace leaves the stored effect in place and the answer is
    // that one, so callers go on sharing a single effect per key.
    auto inserted = m_effects.emplace(key, Objects::AutoPtr<IRenderEffect>(effect.get()));
    return inserted.first->second;
}

size_t EffectCache::Count() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_effects.size();
}

void EffectCache::Clear()
{
    // Declared outside the locked scope so that the effects are released after m_mutex is free;
    // their destructors do not run under the cache's lock.
    std::map<std::string, Objects::AutoPtr<IRenderEffect>> old;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        old.swap(m_effects);
    }
}

Objects::AutoPtr<IRenderEffect> AcquireEffect(AVirtualDevice* device, const std::wstring& file,
                                              const Objects::Name* technique, const ShaderMacro* macros, unsigned count)
{
    if (!device) {
        Objects::ObjModel::Error(L"Effect needs a device", L"file: " + file);
        return nullptr;
    }
    return device->Caches().Effects().Acquire(file, technique, macros, count);
}

Objects::AutoPtr<IRenderEffect> AcquireEffect(AVirtualDevice& device, const std::wstring& file,
                                              const Objects::Name* technique, const ShaderMacro* macros, unsigned count)
{
    return AcquireEffect(&device, file, technique, macros, count);
}

} // namespace Grafo::Devices
