#pragma once

#include "IEnumerate.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class QComboBox;

namespace zyl {

namespace api {
class CoreCityModel;
struct DataImportConfig;
} // namespace api

// The base of the widgets that collect what connecting one kind of data
// source needs (a database server, a web feature server, an ODBC source, a
// generic data-access connection, a file). The connect dialog talks only to
// this base: whether the widget is ready, connect into a sink, the name of
// the connected source, and the readiness signal.
//
// Every widget remembers the services it connected to, with their user
// names, in the user settings ("DataImportMru/<widget name>", read at
// construction, written at destruction), and shares one process-wide cache
// of typed passwords that lives in memory only and is never written
// anywhere. GUI thread only.
class ConnectionWidget : public QWidget {
    Q_OBJECT
public:
    using ConfigSink = IEnumerate<std::shared_ptr<api::DataImportConfig>>;

    // One remembered service and its user names, most recent first.
    struct ServiceMruData {
        QString serviceName;
        QStringList userNames;
    };

    // The remembered services of one widget name, most recent first. Only
    // the first MaxSaved services and MaxSaved user names of each are
    // saved; while the list lives it grows without limit.
    class ServiceMruList {
    public:
        static constexpr int MaxSaved = 5;

        explicit ServiceMruList(const QString& widgetName);
        // Reads the widget name's group of the user settings; missing
        // settings give an empty list.
        void load();
        // Replaces the widget name's group with the first entries.
        void save() const;

        // Moves the service (a new entry when it is not remembered) to the
        // front and, for a user name that is not empty, that name to the
        // front of its user names, without duplicates.
        void recordService(const QString& service, const QString& userName);
        QStringList getUserNames(const QString& service) const;
        // Exact, case-sensitive match; -1 when absent.
        int indexOfService(const QString& service) const;
        const QList<std::shared_ptr<ServiceMruData>>& entries() const { return m_entries; }
        QStringList serviceNames() const;

    private:
        QString m_widgetName;
        QList<std::shared_ptr<ServiceMruData>> m_entries;
    };

    ConnectionWidget(const QString& name, api::CoreCityModel* model, QWidget* parent);
    ~ConnectionWidget() override;

    // Whether the widget holds enough input to connect; false in the base.
    virtual bool isReadyForConnect() const;
    // Connects through the widget's provider and hands one import
    // configuration per importable feature class to the sink.
    virtual void connectDataSource(ConfigSink& sink) = 0;
    // The name under which the connected source is listed.
    virtual QString getDataSourceName() const = 0;
    // Why the last connectDataSource gave nothing, when the widget knows
    // (the import service's messages); empty by default: the providers log
    // their own failures.
    virtual QStringList connectErrors() const { return QStringList(); }

    const QString& connectionWidgetName() const { return m_name; }
    api::CoreCityModel* cityModel() const { return m_model; }
    ServiceMruList& serviceMruList() { return m_mru; }
    const ServiceMruList& serviceMruList() const { return m_mru; }

    // The process-wide password cache, keyed by the SHA-1 digest of the
    // UTF-8 texts of widget name, service and user name, each preceded by
    // its length (so that no two triples share a key). Nothing is
    // stored for an empty user name or password; an empty user name finds
    // nothing (a null string).
    static void rememberPassword(const QString& widgetName, const QString& service, const QString& userName,
                                 const QString& password);
    static void forgetPassword(const QString& widgetName, const QString& service, const QString& userName);
    static QString getRememberedPassword(const QString& widgetName, const QString& service, const QString& userName);

    // Fills an editable combo box with names, most recent first, and
    // selects the first when there is one (used by the subclasses for
    // remembered services and user names).
    static void fillCombo(QComboBox* combo, const QStringList& names, bool selectFirst);

signals:
    void readyForConnectChanged();

private:
    QString m_name;
    api::CoreCityModel* m_model;
    ServiceMruList m_mru;
};

} // namespace zyl
