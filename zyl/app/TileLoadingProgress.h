#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QMainWindow;
class QProgressBar;
class QTimer;

namespace zyl {

// The loading of the active view's tiles in the main window's status bar:
// "Loading the view: N of M tiles" beside a bar while tiles are on their
// way, hidden once the view has every tile it shows. The state comes from a
// source polled every PollMs (the active view's graphics context), so that
// the display follows the view without the view knowing of it.
class TileLoadingProgress : public QWidget {
    Q_OBJECT
public:
    struct State {
        int shown = 0;  // tiles of the view drawn
        int wanted = 0; // tiles the view shows
        bool pending = false;
    };
    using Source = std::function<State()>;
    static constexpr int PollMs = 100;

    explicit TileLoadingProgress(Source source, QWidget* parent = nullptr);

    // Puts a display into the window's status bar once ready() says so
    // (polled every PollMs): the window's first frame does not wait for
    // the status bar and its widgets to be made.
    static void InstallWhen(QMainWindow* window, std::function<bool()> ready, Source source);

    // One poll, as the timer does it: shows the state, or hides the display
    // when nothing is on its way.
    void Poll();
    QString Text() const;
    int Value() const;
    int Maximum() const;

private:
    Source m_source;
    QLabel* m_label;
    QProgressBar* m_bar;
    QTimer* m_timer;
};

} // namespace zyl
