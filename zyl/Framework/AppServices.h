#pragma once

#include "pvframework_export.h"

#include <QObject>

#include <functional>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>

namespace zyl {

// The key of an entry of AppServices: a type of its own, so that two entries
// of one signature stay apart, naming the entry's function.
//     struct ThumbnailWriter : AppService<void(ZylView*, bool)> {};
template <class Signature>
struct AppService {
    using Function = std::function<Signature>;
};

// The services that the framework and the parts of the program call without
// knowing who supplies them: a dialog of the program, a gizmo of a tool, the
// choice among data sources, the factories of the documents' services
// (DocumentServices). Each entry is keyed by a type that names its function
// (AppService): the code that calls an entry declares it and says what
// happens while it is unset; the program fills the entries once at start-up
// (RegisterProgramServices); a test replaces an entry for its own run
// (Replacement puts back what was there).
//
// The application object owns the registry: it is made as the application's
// child on first use and goes with it, so every application object (each
// test's) starts without entries. Without an application object nothing is
// registered: Get gives an empty function, Set keeps nothing.
//
// GUI thread only.
class PVFRAMEWORK_EXPORT AppServices : public QObject {
public:
    // The registry of the application object; null without one.
    static AppServices* Instance();

    // The entry, copied (a call may replace it); empty when unset.
    template <class Entry>
    static typename Entry::Function Get()
    {
        const auto* function = static_cast<const typename Entry::Function*>(Find(typeid(Entry)));
        return function ? *function : typename Entry::Function();
    }
    template <class Entry>
    static bool Has()
    {
        return Find(typeid(Entry)) != nullptr;
    }

    // Replaces the entry (an empty function unsets it); the entry it
    // replaced.
    template <class Entry>
    static typename Entry::Function Set(typename Entry::Function function)
    {
        std::shared_ptr<void> held;
        if (function)
            held = std::make_shared<typename Entry::Function>(std::move(function));
        const std::shared_ptr<void> before = Put(typeid(Entry), std::move(held));
        return before ? *static_cast<const typename Entry::Function*>(before.get()) : typename Entry::Function();
    }

    // A test's entry for the life of the object; the entry it replaced is
    // put back after.
    template <class Entry>
    class Replacement {
    public:
        explicit Replacement(typename Entry::Function function) : m_before(Set<Entry>(std::move(function))) {}
        ~Replacement() { Set<Entry>(std::move(m_before)); }
        Replacement(const Replacement&) = delete;
        Replacement& operator=(const Replacement&) = delete;

    private:
        typename Entry::Function m_before;
    };

private:
    explicit AppServices(QObject* parent);
    ~AppServices() override;

    // The held function of the key; null when unset or without an
    // application object.
    static const void* Find(std::type_index key);
    // Holds the function (null: unsets it); the one held before.
    static std::shared_ptr<void> Put(std::type_index key, std::shared_ptr<void> function);

    std::unordered_map<std::type_index, std::shared_ptr<void>> m_entries;
};

} // namespace zyl
