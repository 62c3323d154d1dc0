#pragma once

#include "ZylMainWindow.h"

#include <string>

namespace plenvia {

class ViewWindow;

// The program's main window, for now around the 3D view alone: the
// demonstration scene, or a city model's tiles flown over. Without a view
// (a platform with no X server) it shows a note in its place.
class AtelioMainWindow : public zyl::ZylMainWindow {
    Q_OBJECT
public:
    // Makes the view and its graphics context; throws the context's
    // wexception when there is no graphics device, std::runtime_error when
    // the model cannot be shown. resourceFolder: the graphics resources.
    AtelioMainWindow(int frames, const std::string& screenshot, int ssaoQuality, const std::string& model,
                     bool headless, const std::wstring& resourceFolder);
    ~AtelioMainWindow() override;

    ViewWindow* View() const { return m_view; }

signals:
    void MainWindowClosing();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    ViewWindow* m_view = nullptr;
};

} // namespace plenvia
