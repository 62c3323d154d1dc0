#pragma once

#include "pvframework_export.h"

#include <QEvent>
#include <QMap>
#include <QString>
#include <QVariant>

namespace zyl {

// A deferred command: posted to the application, which executes it when
// the event loop delivers the event. Name and arguments are copies made
// when the event is created, so the poster may drop its map at once.
class PVFRAMEWORK_EXPORT CommandEvent : public QEvent {
public:
    static constexpr QEvent::Type EventType = QEvent::Type(1100);

    CommandEvent(const QString& name, const QMap<QString, QVariant>& arguments);
    ~CommandEvent() override;

    QString CommandName() const { return m_name; }
    QMap<QString, QVariant> Arguments() const { return m_arguments; }

private:
    QString m_name;
    QMap<QString, QVariant> m_arguments;
};

} // namespace zyl
