#include "Commands/CommandEvent.h"

namespace zyl {

CommandEvent::CommandEvent(const QString& name, const QMap<QString, QVariant>& arguments)
    : QEvent(EventType)
    , m_name(name)
    , m_arguments(arguments)
{
    // A QMap copy shares its data until written; detach so that no data is
    // shared with the poster's map across threads.
    m_name.detach();
    m_arguments.detach();
}

CommandEvent::~CommandEvent() = default;

} // namespace zyl
