#pragma once

#include "AppServices.h"

#include <QDialog>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QLineEdit;
class QPushButton;
class Ui_DataSourceReconnectDlg;

namespace zyl {

namespace api {
struct DataImportConfig;
}

// The modal "File Data Source Reconnection" dialog over the data sources
// selected in the Data Sources dock whose files were moved: one row per
// distinct source file of the file-based sources, its original path and
// the path it is to be read from now ("New", editable, with a browse
// button). Giving one file its new place fills in the other missing files
// of the same original folder that lie under the same names in the new
// folder. OK rewrites the source files of every file-based configuration
// (paths without a new one stay as they are) and saves each; Cancel
// touches nothing. Unlike the configuration dialog, this one stores by
// itself: exec() gives 1 when the configurations were saved, 0 otherwise.
//
// The list and its configurations belong to the caller and must outlive
// the dialog. GUI thread only.
class DataSourceReconnectDlg : public QDialog {
    Q_OBJECT
public:
    using ConfigList = std::vector<std::shared_ptr<api::DataImportConfig>>;

    DataSourceReconnectDlg(const ConfigList& configs, QWidget* parent = nullptr);
    DataSourceReconnectDlg(ConfigList&&, QWidget* = nullptr) = delete;
    ~DataSourceReconnectDlg() override;

    Ui_DataSourceReconnectDlg& form() const { return *m_ui; }

protected Q_SLOTS:
    void accept() override;

private:
    const ConfigList* m_configs;
    std::shared_ptr<Ui_DataSourceReconnectDlg> m_ui;
};

// The editor of a new path: a line edit and a "..." button that opens a
// file dialog at the original path, offering files of its suffix first.
class FileEdit : public QWidget {
    Q_OBJECT
public:
    FileEdit(const QString& oldPath, QWidget* parent = nullptr);

    QLineEdit* lineEdit() const { return m_edit; }
    QPushButton* browseButton() const { return m_browse; }
    const QString& oldPath() const { return m_oldPath; }

    // "Matching Original (*.<complete suffix>);;All files (*.*)".
    static QString FileFilter(const QString& oldPath);
    // Stands in for the platform's open-file dialog (tests), an entry of
    // AppServices: gets the caption, the start location and the filter,
    // gives the chosen path or an empty text.
    struct OpenFileHook : AppService<QString(const QString& caption, const QString& start, const QString& filter)> {};

protected Q_SLOTS:
    void onFileDialog();

private:
    QString m_oldPath;
    QLineEdit* m_edit;
    QPushButton* m_browse;
};

} // namespace zyl
