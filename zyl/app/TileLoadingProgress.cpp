/*
 * Shows how many of a view's tiles have arrived, as a label and a bar driven by one repeating
 * timer. Poll asks the source for the state and either hides the widget or fills both parts from
 * it; the timer keeps running while the widget is hidden, so the display returns by itself.
 * InstallWhen waits with a timer of its own and then creates the widget in the status bar.
 */
#include "TileLoadingProgress.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>

namespace zyl {

TileLoadingProgress::TileLoadingProgress(Source source, QWidget* parent)
    : QWidget(parent)
    , m_source(std::move(source))
    , m_label(new QLabel(this))
    , m_bar(new QProgressBar(this))
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("TileLoadingProgress"));
    m_label->setObjectName(QStringLiteral("TileLoadingText"));
    m_bar->setObjectName(QStringLiteral("TileLoadingBar"));
    m_bar->setTextVisible(false);
    m_bar->setFixedWidth(120);
    m_bar->setMaximumHeight(14);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
    setVisible(false);
    m_timer->setInterval(PollMs);
    connect(m_timer, &QTimer::timeout, this, &TileLoadingProgress::Poll);
    m_timer->start();
}

void TileLoadingProgress::InstallWhen(QMainWindow* window, std::function<bool()> ready, Source source)
{
    auto* timer = new QTimer(window);
    timer->setInterval(PollMs);
    connect(timer, &QTimer::timeout, window, [window, timer, ready = std::move(ready), source = std::move(source)] {
        // An empty ready function counts as ready at the first tick.
        if (ready && !ready())
            return;
        timer->stop();
        // Deleted later, not here: this code runs inside the timer's own signal.
        timer->deleteLater();
        QStatusBar* bar = window->statusBar();
        if (bar->objectName().isEmpty())
            bar->setObjectName(QStringLiteral("statusbar"));
        auto* progress = new TileLoadingProgress(source);
        bar->addPermanentWidget(progress);
        progress->Poll();
    });
    timer->start();
}

void TileLoadingProgress::Poll()
{
    const State state = m_source ? m_source() : State();
    if (!state.pending) {
        setVisible(false);
        return;
    }
    // Tiles in flight count as wanted even before the view has placed
    // them, so that the bar does not show a full view while they arrive.
    const int wanted = std::max({state.wanted, state.shown + 1, 1});
    // With 5 shown and 3 wanted, wanted becomes 6 and the bar stands at 5 of 6; with nothing known
    // it is 0 of 1, never the range 0 to 0 that Qt draws as a busy bar.
    const int shown = std::clamp(state.shown, 0, wanted);
    m_bar->setRange(0, wanted);
    m_bar->setValue(shown);
    m_label->setText(tr("Loading the view: %1 of %2 tiles").arg(shown).arg(wanted));
    setVisible(true);
}

QString TileLoadingProgress::Text() const
{
    return m_label->text();
}

int TileLoadingProgress::Value() const
{
    return m_bar->value();
}

int TileLoadingProgress::Maximum() const
{
    return m_bar->maximum();
}

} // namespace zyl
