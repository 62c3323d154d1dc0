#pragma once

#include "AppServices.h"
#include "ConnectionWidget.h"

#include <functional>
#include <memory>

class Ui_FileConnectionWidget;

namespace zyl {

namespace api {
class IDataProvider;
}

// The connection widget for one source file: the user types or browses a
// path, and the import service connects the file through the provider given
// at construction (whose friendly name and extensions make the file dialog's
// filter), or, without one, through the providers it chooses for the file
// (the filter then lists every file provider's extensions). GUI thread only.
class FileConnectionWidget : public ConnectionWidget {
    Q_OBJECT
public:
    FileConnectionWidget(api::CoreCityModel* model, const std::shared_ptr<api::IDataProvider>& provider,
                         QWidget* parent);
    ~FileConnectionWidget() override;

    // The typed path without surrounding white space.
    QString getFilePath() const;
    // True when the path names an existing file or folder.
    bool isReadyForConnect() const override;
    void connectDataSource(ConfigSink& sink) override;
    // The path's last component.
    QString getDataSourceName() const override;
    // Why the file gave nothing at the last connect.
    QStringList connectErrors() const override { return m_errors; }

    // "<friendly name> Files (*.a *.b);;All Files (*.*)" for the provider.
    static QString fileFilter(const api::IDataProvider& provider);
    // "Data Files (...);;All Files (*.*)" with the extensions of every file
    // provider of the registry, each once.
    static QString anyFileFilter();

    // Chooses one existing file (parent, caption, folder, filter); an entry
    // of AppServices for tests, a file dialog while unset. A null or empty
    // result is a cancel.
    struct FileChooser
        : AppService<QString(QWidget*, const QString& caption, const QString& folder, const QString& filter)> {};

    Ui_FileConnectionWidget& form() const { return *m_ui; }

private slots:
    void onBrowseClicked();
    void onFilePathChanged(const QString& text);

private:
    std::shared_ptr<Ui_FileConnectionWidget> m_ui;
    std::shared_ptr<api::IDataProvider> m_provider;
    QStringList m_errors;
};

} // namespace zyl
