#pragma once

#include "pvframework_export.h"

#include <QDialog>
#include <QPoint>
#include <QString>

class QTreeWidgetItem;

namespace zyl {

class Progress;
class ProgressBarEx;

// The frameless, half-transparent, movable window that shows the work in
// progress of the whole process. Nobody feeds it: every 250 ms it tries the
// process-wide progress lock without waiting and, when it gets it, shows one
// ProgressBarEx per unfinished root item of the Progress tree, with the
// item's descendants as rows of a details tree under the bar. A bar's
// interrupt button, or Escape while only one bar shows, interrupts the item
// with its whole subtree.
//
// GUI thread only. Progress* values are kept between updates as map keys
// and row data, but one is dereferenced only after it was found again among
// the current roots or the children of a current item, under the lock.
// The window never hides or deletes itself; its owner deletes it.
class PVFRAMEWORK_EXPORT ProgressDialogEx : public QDialog {
    Q_OBJECT

public:
    static constexpr int UpdateIntervalMs = 250;
    // The band at the right edge in which a drag resizes the window.
    static constexpr int ResizeBandPx = 8;

    // A null parent means the application's main window. With show false the
    // window appears at the first update that finds an unfinished root item.
    explicit ProgressDialogEx(const QString& title, QWidget* parent = nullptr, bool show = true);
    ~ProgressDialogEx() override;

    QString progressTitle() const;

    // The progress window of a wait (Async): shown at once over the main
    // window; the caller owns it.
    static QWidget* CreateForWait(const QString& title);

    // The details text of a descendant row: "%1%" right-aligned in 8
    // characters when the total is above 1, otherwise the next step of the
    // moving marker after current.
    static QString DetailsText(const Progress& item, const QString& current);

public slots:
    void setProgressTitle(const QString& title);

protected slots:
    void updateProgress();
    void progressInterrupted();
    void progressExpanded(bool expanded);

protected:
    ProgressBarEx* createProgressBar(Progress* item);
    void addProgressItem(Progress* item);
    void removeProgressItem(Progress* item);
    void addChildProgressItems(QTreeWidgetItem* row, Progress* item);
    void removeChildProgressItems(QTreeWidgetItem* row, Progress* item);
    void progressInterrupted(ProgressBarEx* bar);
    void interruptProgressItems(Progress* item);
    void updateProgressBarInterruptStyle(Progress* item, ProgressBarEx* bar);

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Private;
    Private* d;
};

} // namespace zyl
