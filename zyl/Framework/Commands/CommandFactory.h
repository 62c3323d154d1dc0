#pragma once

#include "pvframework_export.h"

#include "Commands/Command.h"

#include <QMap>
#include <QString>

#include <functional>

namespace zyl {

// The process-wide registry from a command name (compared case-sensitively)
// to the function that creates a new command (a plain function, or one that
// carries what it needs, such as the name of a menu command it stands for). Made on first use, so that
// registrations made during the static initialisation of any library find
// it, and destroyed at process exit. GUI thread only once commands run;
// registrations happen while libraries load.
class PVFRAMEWORK_EXPORT CommandFactory {
public:
    using Creator = std::function<Command*()>;

    static CommandFactory& Instance();
    // Nothing to do; callers may call it at shut-down.
    static void Finalize();

    CommandFactory() = default;
    CommandFactory(const CommandFactory&) = default;
    CommandFactory& operator=(const CommandFactory&) = default;
    virtual ~CommandFactory();

    // Stores the creator under the name, replacing an earlier one.
    void RegisterCommand(const QString& name, Creator create);
    // Removes the name; nothing when it is not registered.
    void UnregisterCommand(const QString& name);
    bool IsRegistered(const QString& name) const;
    // A new command owned by the returned pointer; empty for an unknown name
    // or a creator that gives none.
    CommandPtr CreateCommand(const QString& name) const;

private:
    QMap<QString, Creator> m_creators;
};

} // namespace zyl
