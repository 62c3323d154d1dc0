#pragma once

#include "pvframework_export.h"

#include "AppServices.h"

#include <memory>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

namespace zyl {

class ZylDocument;

// The services of one document (its item models, and whatever else keeps
// state per document): one instance of each type it is asked for, made on
// first use by the factory registered for the type and kept until the
// document closes (Close) or goes, then destroyed, the newest first.
//
// A factory is registered once per type by the program at start-up
// (Register, an entry of AppServices that a test replaces); it gets the
// document, which may have no model yet. A type without a factory has no
// instance: asked for again later, its factory is looked for again. A
// factory that asks for its own type while it makes it gets null.
//
// A new per-document service is its own class and one Register call; it
// follows the document through the document's signals (ViewAdded,
// FeaturesChanged, ...) and ends in its destructor.
//
// GUI thread only, like the document.
class PVFRAMEWORK_EXPORT DocumentServices {
public:
    // The entry of AppServices that holds T's factory.
    template <class T>
    struct Factory : AppService<std::shared_ptr<T>(ZylDocument& document)> {
    };

    // Registers T's factory; the one it replaced.
    template <class T>
    static typename Factory<T>::Function Register(typename Factory<T>::Function factory)
    {
        return AppServices::Set<Factory<T>>(std::move(factory));
    }
    // Registers Made (made from the document, or by its default
    // constructor) as T.
    template <class T, class Made>
    static typename Factory<T>::Function Register()
    {
        static_assert(std::is_base_of_v<T, Made>, "the service made must be of the registered type");
        return Register<T>([](ZylDocument& document) -> std::shared_ptr<T> {
            if constexpr (std::is_constructible_v<Made, ZylDocument&>)
                return std::make_shared<Made>(document);
            else
                return std::make_shared<Made>();
        });
    }
    // A test's factory of T for the life of the object.
    template <class T>
    using Replacement = AppServices::Replacement<Factory<T>>;

    explicit DocumentServices(ZylDocument& document);
    ~DocumentServices();
    DocumentServices(const DocumentServices&) = delete;
    DocumentServices& operator=(const DocumentServices&) = delete;

    // The document's T, made now when it is not yet; null when T has no
    // factory, the factory made none, or the services are closed.
    template <class T>
    std::shared_ptr<T> Get()
    {
        const std::type_index key(typeid(T));
        if (const std::shared_ptr<void>& made = Made(key))
            return std::static_pointer_cast<T>(made);
        const typename Factory<T>::Function factory = AppServices::Get<Factory<T>>();
        if (!factory || !BeginMaking(key))
            return nullptr;
        const MakingGuard guard(*this, key);
        std::shared_ptr<T> made = factory(m_document);
        if (made)
            Keep(key, made);
        return made;
    }
    // The document's T when it was made; never makes one.
    template <class T>
    std::shared_ptr<T> Find() const
    {
        return std::static_pointer_cast<T>(Made(typeid(T)));
    }

    // Destroys every service, the newest first; from then on none is made.
    void Close();
    bool IsClosed() const { return m_closed; }

private:
    // Ends the making of a type, whether its factory returned or threw.
    class MakingGuard {
    public:
        MakingGuard(DocumentServices& services, std::type_index key) : m_services(services), m_key(key) {}
        ~MakingGuard() { m_services.EndMaking(m_key); }
        MakingGuard(const MakingGuard&) = delete;
        MakingGuard& operator=(const MakingGuard&) = delete;

    private:
        DocumentServices& m_services;
        std::type_index m_key;
    };

    const std::shared_ptr<void>& Made(std::type_index key) const;
    // False (with a log line) when closed or when the type is being made.
    bool BeginMaking(std::type_index key);
    void EndMaking(std::type_index key);
    void Keep(std::type_index key, std::shared_ptr<void> service);

    ZylDocument& m_document;
    // In the order made.
    std::vector<std::pair<std::type_index, std::shared_ptr<void>>> m_services;
    std::vector<std::type_index> m_making;
    bool m_closed = false;
};

} // namespace zyl
