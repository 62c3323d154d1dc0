#pragma once

#include "pvframework_export.h"

#include "Vec.h"

#include <QDialog>
#include <QMap>
#include <QSet>
#include <QString>

#include <memory>

class QAction;
class QDoubleValidator;
class QTableWidgetItem;
class Ui_YBXExportDialog;

namespace zyl {

struct YBXExportConfig;

// The modal dialog of a YBX export, an editor of the caller's record: the
// region in the model's user system, the projected target system (changed
// in the record at once), the offset with its presets, one target file for
// all layers or one per layer (".ybx" or ".dxf"), and whether materials go
// along. Start Export validates (missing target folders are created), asks
// before replacing files and writes the choices into the record.
//
// The record holds at least one target: the first one's path and layer ids
// seed the dialog. The active model (ModelCity::GetActiveCity) supplies the
// systems, the project extent and the layers' names. GUI thread only.
class PVFRAMEWORK_EXPORT YBXExportDialog : public QDialog {
    Q_OBJECT
public:
    YBXExportDialog(YBXExportConfig& config, QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~YBXExportDialog() override;

    // Runs the dialog over parent for the record (the document's export
    // dialog, the entry ZylDocument::ExportDialog); true when accepted, with
    // the folder to remember in recentPath.
    static bool Run(YBXExportConfig& config, QWidget* parent, QString& recentPath);

    // The folder the dialog settled on last (without a trailing separator
    // after Set Location, the single file's folder after an accepted
    // single-file export).
    QString recentlySetPath() const { return recentPath; }

    // The form (tests drive its widgets).
    Ui_YBXExportDialog* form() const { return ui.get(); }
    // Multi-file mode: the targets with their layer ids (the empty key holds
    // the layers switched off).
    const QMap<QString, QSet<quint64>>& multiFileTargets() const { return targetFiles; }

    // Checks of one target file; the message of the first that fails.
    bool validateTargetFile(const QString& path, QString& message) const;

public slots:
    void accept() override;

private slots:
    void presetOffset(QAction* presetAction);
    void presetOffset();
    void changeSingleTargetFile();
    void changeMultiTargetFile(QTableWidgetItem* item);
    void changeMultiTargetFile();
    void onMultiSingleFileChanged();
    void onTargetCRSChanged();
    void onSingleTargetFileChanged();
    void onMultiTargetFileChanged(QTableWidgetItem* item);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool validateSettings(QString& message, bool interactive) const;
    void initOffset(const Vec<3, double>& offset, int decimals);
    void getOffset(Vec<3, double>& offset) const;
    QString getFileForLayer(quint64 layerId) const;
    void initFileTableContent();
    void initFileTableColumnSizes();

    QString startFolder;
    YBXExportConfig& config;
    std::shared_ptr<Ui_YBXExportDialog> ui;
    QMap<QString, QSet<quint64>> targetFiles;
    QSet<quint64> layerIds;
    QDoubleValidator* offsetValidatorX = nullptr;
    QDoubleValidator* offsetValidatorY = nullptr;
    QDoubleValidator* offsetValidatorZ = nullptr;
    QString recentPath;
};

} // namespace zyl
