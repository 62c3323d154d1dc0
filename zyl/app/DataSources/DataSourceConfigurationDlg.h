#pragma once

#include "AppServices.h"
#include "DataSources/DataSourcePages.h"
#include "DataSources/DsCfgWidget.h"

#include <QDialog>
#include <QList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class Ui_DataSourceConfigurationDlg;

namespace zyl {

class DsCommonWidget;
class DsGeoLocWidget;
class ZylDocument;

// The modal "Data Source Configuration" dialog over the import
// configurations of the data sources selected in the Data Sources dock. It
// edits them in place through its pages: the common page above the tabs
// and one tab per page that applies to the whole selection, in the order of
// the pages' order() (ties in the order the pages were added). Its own
// pages (the common page, geo location, tooltips) are for every kind of
// import; the others are the pages of the kinds' registrations
// (DataSourcePages), shown only while every selected configuration is of a
// kind that has them. Changing the
// target class on the common page lets every page decide again whether it
// applies; a page that comes back is inserted at its place. An incomplete
// page shows the missing-data icon on its tab and withholds "Close &&
// Refresh"; "OK" and "Cancel" stay enabled.
//
// The dialog never stores, copies or re-reads a configuration: exec()
// returns how it was closed (Result) and the caller stores (1, 2), re-reads
// (0), refreshes (2) or places interactively (4). The caller keeps the list
// and its configurations alive until the dialog is gone.
//
// A page is added in the constructor (addPage), in the order in which ties
// of order() are to be broken: the common page, geo location, the kinds'
// pages (each once, in the order of the kinds and of their pages), the
// tooltips; the vector pages get the dialog's mapping manager and editor
// factory, which they share. GUI thread only.
class DataSourceConfigurationDlg : public QDialog {
    Q_OBJECT
public:
    using ConfigList = DsCfgWidget::ConfigList;

    enum Result { Cancelled = 0, Accepted = 1, AcceptedAndRefresh = 2, InteractivePlacing = 4 };

    explicit DataSourceConfigurationDlg(QWidget* parent = nullptr);
    ~DataSourceConfigurationDlg() override;

    // Hands the list to every page and builds the tabs; once, before exec().
    // An empty (or null) list disables the dialog.
    void setConfigs(const ConfigList* configs);
    void setConfigs(const ConfigList& configs) { setConfigs(&configs); }
    // The dialog keeps the list's address: never a temporary.
    void setConfigs(ConfigList&&) = delete;

    Ui_DataSourceConfigurationDlg& form() const { return *m_ui; }
    // Every page in the order of addition, the common page first.
    const QList<DsCfgWidget*>& pages() const { return m_pages; }
    DsCommonWidget* commonPage() const;
    DsGeoLocWidget* geoLocPage() const { return m_geoLoc; }
    // The pages that are tabs, from the left.
    QList<DsCfgWidget*> tabPages() const;

    // Runs a dialog over the configurations (parent as given) and returns
    // its result, storing nothing. ExecHook, an entry of AppServices, stands
    // in for running it when set (tests): it gets the dialog after
    // setConfigs.
    static int Run(const ConfigList& configs, QWidget* parent);
    struct ExecHook : AppService<int(DataSourceConfigurationDlg& dialog)> {};

    // Configures the data sources as the Data Sources dock does: runs the
    // dialog, then stores every configuration for results 1 and 2 and
    // re-reads every one from its record for 0; for 4 nothing is stored.
    // The refresh of result 2 and the placing of 4 are the caller's.
    // Returns the result, -1 when there is nothing to configure.
    static int ConfigureDataSources(const ConfigList& configs, QWidget* parent);
    // Stores (store) or re-reads one configuration from its record; a failure
    // is logged and nothing leaves.
    static void StoreOrReread(const std::shared_ptr<api::DataImportConfig>& config, bool store);
    // The same over data sources of the document's model that the user
    // picks from a list (PickHook, an entry of AppServices, stands in for
    // that list in tests).
    static int ConfigureDataSources(ZylDocument* document, QWidget* parent);
    struct PickHook : AppService<ConfigList(const ConfigList& all, QWidget* parent)> {};
    // The "Configure Data Sources" list: the data sources the user picks
    // from all (PickHook when set); empty when cancelled.
    static ConfigList PickDataSources(const ConfigList& all, QWidget* parent);

protected:
    void addPage(DsCfgWidget* page);

protected Q_SLOTS:
    void onApply();
    void onModified();
    void onPlacing();
    void onTypeModified();

private:
    bool isTab(DsCfgWidget* page) const;
    // Whether every configuration is of a kind that has the page; true for
    // the dialog's own pages.
    bool ofEveryKind(DsCfgWidget* page) const;

    std::shared_ptr<Ui_DataSourceConfigurationDlg> m_ui;
    QList<DsCfgWidget*> m_pages;
    DsGeoLocWidget* m_geoLoc = nullptr;
    // The kinds' pages, each with the factory that made it.
    std::vector<std::pair<DataSourcePages::Factory, DsCfgWidget*>> m_kindPages;
    const ConfigList* m_configs = nullptr;
};

} // namespace zyl
