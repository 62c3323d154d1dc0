#pragma once

#include "ConnectionWidget.h"

#include <functional>
#include <memory>

class Ui_FileConnectionWidget;

namespace zyl {

namespace api {
class IDataProvider;
}

// The connection widget for one source file of a file-type data provider:
// the user types or browses a path, and the file is connected through the
// provider given at construction, whose friendly name and extensions make
// the file dialog's filter. GUI thread only.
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

    // "<friendly name> Files (*.a *.b);;All Files (*.*)" for the provider.
    static QString fileFilter(const api::IDataProvider& provider);

    // Chooses one existing file (parent, caption, folder, filter); a file
    // dialog unless replaced (tests). A null or empty result is a cancel.
    using FileChooser = std::function<QString(QWidget*, const QString&, const QString&, const QString&)>;
    static FileChooser fileChooser;

    Ui_FileConnectionWidget& form() const { return *m_ui; }

private slots:
    void onBrowseClicked();
    void onFilePathChanged(const QString& text);

private:
    std::shared_ptr<Ui_FileConnectionWidget> m_ui;
    std::shared_ptr<api::IDataProvider> m_provider;
};

} // namespace zyl
