#pragma once

#include "ZylMainWindow.h"

#include <stdexcept>
#include <string>

namespace plenvia {

class ViewWindow;

// Why the main window could not be made, with the program's exit status
// for it: 3 without a graphics device, 5 for a model that cannot be shown.
class MainWindowFailure : public std::runtime_error {
public:
    MainWindowFailure(int status, const std::string& message) : std::runtime_error(message), m_status(status) {}
    int Status() const { return m_status; }

private:
    int m_status;
};

// The program's main window, for now around the 3D view alone: the
// demonstration scene, or a city model's tiles flown over. Without a view
// (a platform with no X server) it shows a note in its place.
class AtelioMainWindow : public zyl::ZylMainWindow {
    Q_OBJECT
public:
    // Makes the view and its graphics context; throws MainWindowFailure
    // when there is no graphics device or the model cannot be shown.
    // resourceFolder: the graphics resources.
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
