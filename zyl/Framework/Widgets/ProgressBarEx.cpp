/*
 * Builds a widget that shows one task's progress and keeps its controls in step with a small state
 * block. The form struct creates the controls, and the private struct pairs them with what the
 * controls can't hold: the interrupted and expanded flags, the text passed in and its length
 * limit. Label text goes through setDescription(), which applies the limit and the interrupt
 * suffix. The details area goes through updateExpandedWidgetVisibility(), which runs after a
 * change to the expanded flag, the details widget or the expander button.
 */
#include "Widgets/ProgressBarEx.h"

#include "FrameworkConstants.h"
#include "Log.h"
#include "StringUtils.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

namespace zyl {

namespace {

// The bar's form; its object names and texts are what style sheets and
// callers see.
struct ProgressBarForm {
    // These pointers own nothing. The widgets are children of the form and the layouts hang below
    // its main layout, so Qt deletes them with the form.
    QVBoxLayout* verticalLayout = nullptr;
    QGridLayout* gridLayout = nullptr;
    QLabel* labelIcon = nullptr;
    QHBoxLayout* horizontalLayoutDescription = nullptr;
    QLabel* labelDescription = nullptr;
    QHBoxLayout* horizontalLayoutProgress = nullptr;
    QProgressBar* progressBarMain = nullptr;
    QToolButton* toolButtonInterrupt = nullptr;
    QHBoxLayout* horizontalLayoutExpander = nullptr;
    QToolButton* toolButtonExpander = nullptr;
    QWidget* widgetExpando = nullptr;

    // Has to run before anything uses the pointers, which are null until then. The grid puts the
    // icon in column 0 and stacks description, progress, expander and details area as rows 0 to 3
    // of column 1.
    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty())
            form->setObjectName(QStringLiteral("ProgressBarEx"));
        form->resize(400, 108);
        form->setMinimumWidth(400);
        form->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
        verticalLayout = new QVBoxLayout(form);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        // Made without a parent; addLayout() further down hands it to verticalLayout. The nested
        // row layouts get their owner in the same way.
        gridLayout = new QGridLayout;
        gridLayout->setObjectName(QStringLiteral("gridLayout"));

        labelIcon = new QLabel(form);
        labelIcon->setObjectName(QStringLiteral("labelIcon"));
        labelIcon->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        labelIcon->setMargin(2);
        gridLayout->addWidget(labelIcon, 0, 0);

        horizontalLayoutDescription = new QHBoxLayout;
        horizontalLayoutDescription->setObjectName(QStringLiteral("horizontalLayoutDescription"));
        labelDescription = new QLabel(form);
        labelDescription->setObjectName(QStringLiteral("labelDescription"));
        QFont bold = labelDescription->font();
        bold.setBold(true);
        bold.setWeight(75);
        labelDescription->setFont(bold);
        horizontalLayoutDescription->addWidget(labelDescription);
        // The expanding spacer takes the spare width, which keeps the label at the left edge. The
        // layout owns it.
        horizontalLayoutDescription->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        gridLayout->addLayout(horizontalLayoutDescription, 0, 1);

        horizontalLayoutProgress = new QHBoxLayout;
        horizontalLayoutProgress->setObjectName(QStringLiteral("horizontalLayoutProgress"));
        progressBarMain = new QProgressBar(form);
        progressBarMain->setObjectName(QStringLiteral("progressBarMain"));
        // %p is Qt's placeholder for the percentage done: value 30 in a range of 0 to 200 reads
        // "15%". setRange() decides whether the text shows at all.
        progressBarMain->setFormat(QStringLiteral("%p%"));
        horizontalLayoutProgress->addWidget(progressBarMain);
        toolButtonInterrupt = new QToolButton(form);
        toolButtonInterrupt->setObjectName(QStringLiteral("toolButtonInterrupt"));
        toolButtonInterrupt->setAutoRaise(true);
        toolButtonInterrupt->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        toolButtonInterrupt->setIcon(QIcon(QString::fromLatin1(ProgressIcons::Cancel)));
        horizontalLayoutProgress->addWidget(toolButtonInterrupt);
        gridLayout->addLayout(horizontalLayoutProgress, 1, 1);

        horizontalLayoutExpander = new QHBoxLayout;
        horizontalLayoutExpander->setObjectName(QStringLiteral("horizontalLayoutExpander"));
        toolButtonExpander = new QToolButton(form);
        toolButtonExpander->setObjectName(QStringLiteral("toolButtonExpander"));
        toolButtonExpander->setAutoRaise(true);
        toolButtonExpander->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        toolButtonExpander->setIcon(QIcon(QString::fromLatin1(ProgressIcons::Show)));
        horizontalLayoutExpander->addWidget(toolButtonExpander);
        horizontalLayoutExpander->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        gridLayout->addLayout(horizontalLayoutExpander, 2, 1);

        widgetExpando = new QWidget(form);
        widgetExpando->setObjectName(QStringLiteral("widgetExpando"));
        gridLayout->addWidget(widgetExpando, 3, 1);
        // Only row 3 has a stretch factor, so extra height goes to the details area rather than to
        // the rows above.
        gridLayout->setRowStretch(3, 1);
        verticalLayout->addLayout(gridLayout);

        // Runs last because it sets texts on buttons that have to exist by then.
        retranslateUi(form);
    }

    void retranslateUi(QWidget* form)
    {
        form->setWindowTitle(QCoreApplication::translate("ProgressBarEx", "ProgressBarEx"));
        toolButtonInterrupt->setText(QCoreApplication::translate("ProgressBarEx", "Cancel"));
        toolButtonInterrupt->setToolTip(
            QCoreApplication::translate("ProgressBarEx", "Interrupt the current operation"));
        toolButtonExpander->setText(QCoreApplication::translate("ProgressBarEx", "More details"));
    }
};

} // namespace

struct ProgressBarEx::Private {
    bool interrupted = false;
    QColor progressColor;
    QColor interruptedProgressColor;
    InterruptStyle interruptStyle = NoInterrupt;
    // The state asked for, not what is on screen: the area opens only if a details widget is set
    // and the expander button is visible too.
    bool expanded = false;
    // The current details widget, null when there is none.
    QWidget* expandedWidget = nullptr;
    // The text last passed to setDescription(), kept apart from the label so that a new length
    // limit can be applied to it.
    QString description;
    int descriptionMaxLength = -1;
    ProgressBarForm ui;
};

// setupUi() comes first because the calls after it use its controls. The expander button and the
// details area start hidden; the owner turns the button on with setExpanderButtonVisible().
ProgressBarEx::ProgressBarEx(InterruptStyle style, QWidget* parent) : QWidget(parent), d(new Private)
{
    d->ui.setupUi(this);
    setDescription(QString());
    d->descriptionMaxLength = 80;
    auto* expando = new QVBoxLayout(d->ui.widgetExpando);
    expando->setObjectName(QStringLiteral("verticalLayoutExpando"));
    expando->setContentsMargins(2, 2, 2, 2);
    d->ui.widgetExpando->hide();
    d->ui.toolButtonExpander->hide();
    updateExpandedWidgetVisibility();
    d->ui.toolButtonInterrupt->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Sets text, icon and visibility of the interrupt button together, replacing the Cancel look
    // that setupUi() gave it.
    setInterruptStyle(style);
    connect(d->ui.toolButtonInterrupt, &QToolButton::clicked, this, &ProgressBarEx::interruptClicked);
    connect(d->ui.toolButtonExpander, &QToolButton::clicked, this, &ProgressBarEx::expanderClicked);
}

ProgressBarEx::~ProgressBarEx()
{
    // Frees the state block only. The child widgets go afterwards in QWidget's destructor, the
    // details widget among them, since it was reparented into the area.
    delete d;
}

void ProgressBarEx::setRange(int minimum, int maximum)
{
    d->ui.progressBarMain->setRange(minimum, maximum);
    // reset() moves the value below the minimum, Qt's state for "no progress yet", so a value has
    // to be set after the range, not before it.
    d->ui.progressBarMain->reset();
    // A range of 0 to 0 is Qt's busy indicator, which has no percentage to print. 0 to 1 hides the
    // text as well; 0 to 2 is the first that shows it.
    d->ui.progressBarMain->setTextVisible(maximum - minimum > 1);
}

void ProgressBarEx::setValue(int value)
{
    d->ui.progressBarMain->setValue(value);
}

int ProgressBarEx::value() const
{
    return d->ui.progressBarMain->value();
}

int ProgressBarEx::minimum() const
{
    return d->ui.progressBarMain->minimum();
}

int ProgressBarEx::maximum() const
{
    return d->ui.progressBarMain->maximum();
}

QProgressBar* ProgressBarEx::progressBar() const
{
    return d->ui.progressBarMain;
}

void ProgressBarEx::setImage(const QPixmap& image)
{
    d->ui.labelIcon->setPixmap(image);
}

// The pixmap belongs to the icon label and the pointer is null until a picture is set. It must not
// be kept across setImage(), which can replace the pixmap.
const QPixmap* ProgressBarEx::image() const
{
    return d->ui.labelIcon->pixmap();
}

// The limit counts the text without its suffix: at a limit of 80, a text of 80 characters stays
// whole and one of 81 is shortened. The suffix is appended afterwards, so it is never cut, though
// the label can end up longer than the limit.
void ProgressBarEx::setDescription(const QString& text)
{
    QString shown = text;
    if (d->descriptionMaxLength != -1 && text.length() > d->descriptionMaxLength)
        shown = QString::fromStdWString(
            StringUtils::EllipsesShorten(text.toStdWString(), d->descriptionMaxLength, StringUtils::EllipsesMiddle));
    d->description = text;
    if (d->interrupted) {
        if (d->interruptStyle == Cancel)
            shown += tr(" (Cancelling)");
        else if (d->interruptStyle == Stop)
            shown += tr(" (Stopping)");
    }
    d->ui.labelDescription->setText(shown);
}

QString ProgressBarEx::description() const
{
    return d->ui.labelDescription->text();
}

void ProgressBarEx::setDescriptionMaxLength(int length)
{
    if (length != -1 && length <= 4)
        return;
    d->descriptionMaxLength = length;
    // Passes the stored text through the shortening again, so the label follows the new limit at
    // once instead of at the next description.
    setDescription(d->description);
}

int ProgressBarEx::descriptionMaxLength() const
{
    return d->descriptionMaxLength;
}

// Overwrites a text or icon set through setInterruptButtonText() or setInterruptButtonIcon(), so
// custom ones have to be set after the style.
void ProgressBarEx::setInterruptStyle(InterruptStyle style)
{
    QToolButton* button = d->ui.toolButtonInterrupt;
    switch (style) {
    case Cancel:
        button->setText(tr("Cancel"));
        button->setIcon(QIcon(QString::fromLatin1(ProgressIcons::Cancel)));
        button->show();
        break;
    case Stop:
        button->setText(tr("Stop"));
        button->setIcon(QIcon(QString::fromLatin1(ProgressIcons::Stop)));
        button->show();
        break;
    default: button->hide(); break;
    }
    // The stored style also picks the suffix in setDescription() and decides whether
    // setInterrupted() has any effect.
    d->interruptStyle = style;
}

ProgressBarEx::InterruptStyle ProgressBarEx::interruptStyle() const
{
    return d->interruptStyle;
}

void ProgressBarEx::setInterruptButtonVisible(bool visible)
{
    d->ui.toolButtonInterrupt->setVisible(visible);
}

// Follows QWidget::isVisible(), so the answer is false also while the bar or a window around it is
// hidden, even after setInterruptButtonVisible(true).
bool ProgressBarEx::isInterruptButtonVisible() const
{
    return d->ui.toolButtonInterrupt->isVisible();
}

void ProgressBarEx::setInterruptButtonText(const QString& text)
{
    d->ui.toolButtonInterrupt->setText(text);
}

QString ProgressBarEx::interruptButtonText() const
{
    return d->ui.toolButtonInterrupt->text();
}

void ProgressBarEx::setInterruptButtonIcon(const QIcon& icon)
{
    d->ui.toolButtonInterrupt->setIcon(icon);
}

QIcon ProgressBarEx::interruptButtonIcon() const
{
    return d->ui.toolButtonInterrupt->icon();
}

void ProgressBarEx::setInterruptButtonStyle(ButtonStyle style)
{
    switch (style) {
    case TextBesideIcon: d->ui.toolButtonInterrupt->setToolButtonStyle(Qt::ToolButtonTextBesideIcon); break;
    case IconOnly: d->ui.toolButtonInterrupt->setToolButtonStyle(Qt::ToolButtonIconOnly); break;
    case TextOnly: d->ui.toolButtonInterrupt->setToolButtonStyle(Qt::ToolButtonTextOnly); break;
    // An unknown value is logged and leaves the button's look as it was.
    default: ZYL_LOG_WARN(L"Invalid button style passed to ProgressBarEx::setInterruptButtonStyle()"); break;
    }
}

ProgressBarEx::ButtonStyle ProgressBarEx::interruptButtonStyle() const
{
    switch (d->ui.toolButtonInterrupt->toolButtonStyle()) {
    case Qt::ToolButtonIconOnly: return IconOnly;
    case Qt::ToolButtonTextOnly: return TextOnly;
    // Qt has further styles, such as text under the icon; these are reported as TextBesideIcon
    // too.
    default: return TextBesideIcon;
    }
}

void ProgressBarEx::setInterrupted(bool interrupted)
{
    // Without a Cancel or Stop style the call is ignored. The test for an unchanged value also
    // keeps the suffix single: description() answers the text as shown, so a second pass would
    // turn "Copying (Cancelling)" into "Copying (Cancelling) (Cancelling)".
    if (interrupted == d->interrupted || (d->interruptStyle != Cancel && d->interruptStyle != Stop))
        return;
    // Set before setDescription() runs, because that method reads the flag to decide on the
    // suffix.
    d->interrupted = interrupted;
    if (interrupted)
        setDescription(description());
    // Disabled while interrupted, so a second click can't emit the signal again.
    d->ui.toolButtonInterrupt->setEnabled(!interrupted);
}

bool ProgressBarEx::isInterrupted() const
{
    return d->interrupted;
}

// Hiding the button closes the details area too, but the expanded flag stays, so showing the
// button again can reopen the area.
void ProgressBarEx::setExpanderButtonVisible(bool visible)
{
    d->ui.toolButtonExpander->setVisible(visible);
    updateExpandedWidgetVisibility();
}

bool ProgressBarEx::isExpanderButtonVisible() const
{
    return d->ui.toolButtonExpander->isVisible();
}

void ProgressBarEx::setExpanded(bool expanded)
{
    // An unchanged state emits nothing, so a slot on expanded() that sets the same state again
    // doesn't start a loop.
    if (expanded == d->expanded)
        return;
    d->expanded = expanded;
    updateExpandedWidgetVisibility();
    // The parameter hides the signal of the same name, hence the explicit this.
    emit this->expanded(expanded);
}

bool ProgressBarEx::isExpanded() const
{
    return d->expanded;
}

void ProgressBarEx::setExpandedWidget(QWidget* widget)
{
    // Without this test, setting the current widget again would delete it and then add the dead
    // pointer to the layout.
    if (widget == d->expandedWidget)
        return;
    delete d->expandedWidget;
    d->expandedWidget = widget;
    // Adding the widget to the layout makes it a child of the area, which is how the bar comes to
    // own it. A null widget just empties the area.
    if (widget)
        d->ui.widgetExpando->layout()->addWidget(widget);
    updateExpandedWidgetVisibility();
}

QWidget* ProgressBarEx::expandedWidget() const
{
    return d->expandedWidget;
}

void ProgressBarEx::setProgressColor(const QColor& color)
{
    d->progressColor = color;
}

QColor ProgressBarEx::progressColor() const
{
    return d->progressColor;
}

void ProgressBarEx::setInterruptedProgressColor(const QColor& color)
{
    d->interruptedProgressColor = color;
}

QColor ProgressBarEx::interruptedProgressColor() const
{
    return d->interruptedProgressColor;
}

void ProgressBarEx::interruptClicked(bool)
{
    emit interrupted();
}

// Flips the flag that setExpanded() sets and emits only after the area is updated, so slots
// already see the new layout.
void ProgressBarEx::expanderClicked(bool)
{
    d->expanded = !d->expanded;
    updateExpandedWidgetVisibility();
    emit expanded(d->expanded);
}

void ProgressBarEx::updateExpandedWidgetVisibility()
{
    QToolButton* expander = d->ui.toolButtonExpander;
    // All three conditions have to hold. isVisible() depends on the parents as well, so in a bar
    // that isn't shown yet the result is the collapsed look, whatever the flag says.
    if (d->expandedWidget && expander->isVisible() && d->expanded) {
        expander->setIcon(QIcon(QString::fromLatin1(ProgressIcons::Hide)));
        expander->setText(tr("Fewer details"));
        d->ui.widgetExpando->show();
    } else {
        expander->setIcon(QIcon(QString::fromLatin1(ProgressIcons::Show)));
        expander->setText(tr("More details"));
        d->ui.widgetExpando->hide();
    }
}

} // namespace zyl
