#pragma once

#include "ConnectionWidget.h"

#include <QDialog>
#include <QMap>

#include <memory>

class Ui_ConnectDataSourceDlg;

namespace zyl {

// The modal dialog through which a database or web data source is connected
// to the active city model: a connection type (Oracle, MySQL, SQL Server
// Spatial, WFS, Generic, and after them ODBC and a single vector file read
// through GDAL/OGR) picks the connection widget shown in the stack,
// and OK follows the shown widget's readiness (its reports, and a new
// evaluation whenever another type is shown). The dialog connects
// nothing while it is open; after it was accepted the caller asks it to
// connect into a sink and for the new source's name. The type chosen last
// is remembered for the process (never in the settings). GUI thread only.
class ConnectDataSourceDlg : public QDialog {
    Q_OBJECT
public:
    enum Type { Oracle = 0, MySql = 1, SqlServerSpatial = 2, Wfs = 3, Generic = 4, Odbc = 5, File = 6, TypeCount = 7 };

    // model may be null (no model open).
    ConnectDataSourceDlg(api::CoreCityModel* model, QWidget* parent);
    ~ConnectDataSourceDlg() override;

    // The shown widget's connection, when it is ready; else nothing.
    void connectDataSource(ConnectionWidget::ConfigSink& sink);
    // The shown widget's source name, when it is ready; else empty.
    QString getDataSourceName() const;
    // Why the shown widget's connection gave nothing, when it knows.
    QStringList connectErrors() const;

    // The widget of a type (child of the dialog), or null.
    ConnectionWidget* connectionWidget(int type) const { return m_widgets.value(type, nullptr); }
    // The type shown, -1 before one was selected.
    int currentType() const { return m_currentType; }
    Ui_ConnectDataSourceDlg& form() const { return *m_ui; }

    // The type the next dialog opens on (-1: the first).
    static int lastChosenType() { return s_lastType; }

public slots:
    void onSelectConnection(int index);
    void onReadyForConnectChanged();

private:
    // The shown page as a connection widget, or null (the error page).
    ConnectionWidget* shownWidget() const;

    std::shared_ptr<Ui_ConnectDataSourceDlg> m_ui;
    api::CoreCityModel* m_model;
    QMap<int, ConnectionWidget*> m_widgets;
    int m_currentType = -1;
    static int s_lastType;
};

} // namespace zyl
