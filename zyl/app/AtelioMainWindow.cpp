#include "AtelioMainWindow.h"

#include "GrafoGraphicsShare.h"
#include "ViewWindow.h"
#include "wexception.h"

#include <QCloseEvent>
#include <QLabel>

#include <stdexcept>

namespace plenvia {

AtelioMainWindow::AtelioMainWindow(int frames, const std::string& screenshot, int ssaoQuality,
                                   const std::string& model, bool headless, const std::wstring& resourceFolder)
{
    setWindowTitle(QStringLiteral("Plenvia"));
    if (headless) {
        setCentralWidget(new QLabel(tr("No 3D view: the platform has no screen."), this));
        resize(960, 640);
        return;
    }
    auto view = std::make_unique<ViewWindow>(frames, screenshot, ssaoQuality);
    view->resize(960, 640);
    view->create();
    try {
        if (model.empty()) {
            view->initializeContext(resourceFolder);
        } else {
            std::string error;
            if (!view->initializeModel(resourceFolder, model, error))
                throw MainWindowFailure(5, error);
        }
    } catch (const zyl::wexception& e) {
        throw MainWindowFailure(3, e.what());
    }
    // The widget container owns the view window from here on.
    m_view = view.release();
    setCentralWidget(QWidget::createWindowContainer(m_view, this));
    resize(960, 640);
}

AtelioMainWindow::~AtelioMainWindow() = default;

void AtelioMainWindow::closeEvent(QCloseEvent* event)
{
    emit MainWindowClosing();
    zyl::ZylMainWindow::closeEvent(event);
}

} // namespace plenvia
