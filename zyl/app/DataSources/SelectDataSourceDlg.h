#pragma once

#include <QDialog>
#include <QList>
#include <QMap>
#include <QString>

#include <memory>

class QTreeWidgetItem;
class Ui_SelectDataSourceDlg;

namespace zyl {

namespace api {
struct DataImportConfig;
}

// "Choose Data Sources": the configurations that connecting produced,
// grouped under the name of their source (a file, a connection), each with
// a tick; every one starts ticked and OK is enabled while one is. The ticked
// configurations come back in the order of the tree: sources in the order
// of the input map's keys, configurations in their list order. It connects,
// imports and stores nothing. GUI thread only.
class SelectDataSourceDlg : public QDialog {
    Q_OBJECT
public:
    using ConfigPtr = std::shared_ptr<api::DataImportConfig>;

    SelectDataSourceDlg(const QMap<QString, QList<ConfigPtr>>& sources, QWidget* parent = nullptr);
    ~SelectDataSourceDlg() override;

    // The ticked configurations after OK; empty before or after Cancel.
    QList<ConfigPtr> selectedConfigs() const;
    Ui_SelectDataSourceDlg& form() { return *m_ui; }

protected slots:
    void onIncludeAll();
    void onExcludeAll();
    void onItemChanged(QTreeWidgetItem* item, int column);
    void accept() override;

private:
    void setAllChecked(bool checked);

    std::shared_ptr<Ui_SelectDataSourceDlg> m_ui;
    QMap<QTreeWidgetItem*, ConfigPtr> m_items;
    QList<ConfigPtr> m_selected;
};

} // namespace zyl
