#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QWidget>

#include "pvframework_export.h"

class QProgressBar;

namespace zyl {

// One running task: an optional icon, a bold description over a progress
// bar, an interrupt button beside the bar ("Cancel", "Stop" or none) and a
// "More details" button that opens an area holding the owner's widget. The
// interrupt button only emits interrupted(); the owner marks the bar
// interrupted when the task reports it.
class PVFRAMEWORK_EXPORT ProgressBarEx : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int minimum READ minimum)
    Q_PROPERTY(int maximum READ maximum)
    Q_PROPERTY(int value READ value WRITE setValue)
    Q_PROPERTY(QString description READ description WRITE setDescription)
    Q_PROPERTY(bool isInterruptButtonVisible READ isInterruptButtonVisible WRITE setInterruptButtonVisible)
    Q_PROPERTY(QString interruptButtonText READ interruptButtonText WRITE setInterruptButtonText)
    Q_PROPERTY(QIcon interruptButtonIcon READ interruptButtonIcon WRITE setInterruptButtonIcon)
    Q_PROPERTY(ButtonStyle interruptButtonStyle READ interruptButtonStyle WRITE setInterruptButtonStyle)
    Q_PROPERTY(bool isExpanderButtonVisible READ isExpanderButtonVisible WRITE setExpanderButtonVisible)

public:
    enum InterruptStyle { NoInterrupt = 0, Cancel = 1, Stop = 2 };
    Q_ENUM(InterruptStyle)
    enum ButtonStyle : int { TextBesideIcon = 0, IconOnly = 1, TextOnly = 2 };
    Q_ENUM(ButtonStyle)

    explicit ProgressBarEx(InterruptStyle style = NoInterrupt, QWidget* parent = nullptr);
    ~ProgressBarEx() override;

    // Sets and resets the range; the percentage shows only for a range
    // wider than 1.
    void setRange(int minimum, int maximum);
    void setValue(int value);
    int value() const;
    int minimum() const;
    int maximum() const;
    QProgressBar* progressBar() const;

    void setImage(const QPixmap& image);
    const QPixmap* image() const;

    // Shortened to the maximum length with an ellipsis in the middle; while
    // interrupted the interrupt style's suffix follows. description()
    // answers the text as shown.
    void setDescription(const QString& text);
    QString description() const;
    // -1 (no limit) or a value above 4; others are ignored.
    void setDescriptionMaxLength(int length);
    int descriptionMaxLength() const;

    void setInterruptStyle(InterruptStyle style);
    InterruptStyle interruptStyle() const;
    void setInterruptButtonVisible(bool visible);
    bool isInterruptButtonVisible() const;
    void setInterruptButtonText(const QString& text);
    QString interruptButtonText() const;
    void setInterruptButtonIcon(const QIcon& icon);
    QIcon interruptButtonIcon() const;
    void setInterruptButtonStyle(ButtonStyle style);
    ButtonStyle interruptButtonStyle() const;

    void setInterrupted(bool interrupted);
    bool isInterrupted() const;

    void setExpanderButtonVisible(bool visible);
    bool isExpanderButtonVisible() const;
    void setExpanded(bool expanded);
    bool isExpanded() const;
    // The bar takes ownership; the previous widget is deleted.
    void setExpandedWidget(QWidget* widget);
    QWidget* expandedWidget() const;

    void setProgressColor(const QColor& color);
    QColor progressColor() const;
    void setInterruptedProgressColor(const QColor& color);
    QColor interruptedProgressColor() const;

signals:
    void interrupted();
    void expanded(bool bOpen);

protected slots:
    void interruptClicked(bool checked);
    void expanderClicked(bool checked);

protected:
    void updateExpandedWidgetVisibility();

private:
    struct Private;
    Private* d;
};

} // namespace zyl
