/*
 * Runs modal dialogs and gives a default answer to those that nobody is there to answer. An event
 * filter on the application notices a modal dialog being shown and queues its announcement, which
 * is delivered once an event loop runs. The signal goes out first; only a dialog still open
 * afterwards can get the default answer. The helpers for message boxes, files, colours and numbers
 * end in Exec, which has the filter in place before the dialog appears. The shared state is the
 * runner pointer, the count of answerers and a pending flag stored on each dialog.
 */
#include "Utils/DialogRunner.h"

#include "Log.h"
#include "ZylApplication.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGuiApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

namespace zyl {

namespace {

// Set on a shown dialog while its announcement is on the way.
constexpr char AnnouncePending[] = "zylDialogAnnouncePending";

// Owned by the application object, not by this pointer, which turns null by itself when the runner
// is deleted.
QPointer<DialogRunner> g_runner;

// The answerers that play the user (GUI thread).
int g_answerers = 0;

// A dialog that waits for an answer: shown modally, and no progress window
// (those show the state of work that goes on, and their Cancel stops it).
bool WaitsForAnswer(const QDialog& dialog)
{
    // A dialog embedded as a child widget of another window is part of that window and runs no
    // modal loop of its own.
    if (!dialog.isWindow())
        return false;
    if (!dialog.testAttribute(Qt::WA_ShowModal) && dialog.windowModality() == Qt::NonModal)
        return false;
    // The second class is matched by its name in the meta-object, so no header is needed here, but
    // renaming that class would end the exemption without a compile error.
    return !qobject_cast<const QProgressDialog*>(&dialog) && !dialog.inherits("zyl::ProgressDialogEx");
}

// The default answer of a dialog nobody answered.
void AnswerByDefault(QDialog& dialog)
{
    const QString described = DialogRunner::Describe(dialog);
    if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
        // Its default button, else what Escape gives (Qt finds the escape
        // button: Cancel, the one button, the one rejecting or "no" button).
        if (QAbstractButton* chosen = box->defaultButton()) {
            ZYL_LOG_INFO(L"Dialog not answered (no user): " << described.toStdWString() << L"; answered \""
                                                            << chosen->text().remove(QLatin1Char('&')).toStdWString()
                                                            << L"\"");
            std::fprintf(stderr, "Dialog not answered: %s; answered \"%s\"\n", described.toUtf8().constData(),
                         chosen->text().remove(QLatin1Char('&')).toUtf8().constData());
            // A click takes the same path as a user's: the box records the clicked button, which
            // Ask then reads.
            chosen->click();
            return;
        }
        ZYL_LOG_INFO(L"Dialog not answered (no user): " << described.toStdWString() << L"; cancelled");
        std::fprintf(stderr, "Dialog not answered: %s; cancelled\n", described.toUtf8().constData());
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // Delivered synchronously, so the visibility test that follows already sees its effect. A
        // box in which Qt found no escape button ignores the key and stays open; done() then ends
        // its loop.
        QCoreApplication::sendEvent(box, &escape);
        if (box->isVisible())
            box->done(QMessageBox::Cancel);
        return;
    }
    ZYL_LOG_INFO(L"Dialog not answered (no user): " << described.toStdWString() << L"; cancelled");
    std::fprintf(stderr, "Dialog not answered: %s; cancelled\n", described.toUtf8().constData());
    // Exec then returns Rejected, which the file, colour and number helpers turn into their
    // results for a cancelled dialog.
    dialog.reject();
}

} // namespace

DialogRunner::DialogRunner(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DialogRunner"));
    // Installed on the application rather than on single dialogs, so that dialogs opened without
    // Exec are seen too.
    qApp->installEventFilter(this);
}

DialogRunner* DialogRunner::Instance()
{
    // The cast fails for a plain QCoreApplication, so a console program gets null and no runner.
    if (!g_runner && qobject_cast<QApplication*>(QCoreApplication::instance()))
        g_runner = new DialogRunner(QCoreApplication::instance());
    return g_runner.data();
}

DialogRunner::Answerer::Answerer()
{
    // A count rather than a flag, so that answerers may overlap: the default answers stay off
    // until the last one is gone.
    ++g_answerers;
}

DialogRunner::Answerer::~Answerer()
{
    --g_answerers;
}

bool DialogRunner::UserAnswers()
{
    // Tested first, so an answerer counts as the user even with dialogs disabled or on a platform
    // without a screen.
    if (g_answerers > 0)
        return true;
    const ZylApplication* app = ZylApplication::Instance();
    if (app && !app->IsUseDialogsEnabled())
        return false;
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

QString DialogRunner::Describe(const QDialog& dialog)
{
    // Both values go in through one arg() call, so a title that itself contains %2 is not filled
    // in again. A box titled Save with the object name ask and the text Keep? is described as
    // "Save" (QMessageBox ask): Keep?
    QString text =
        QStringLiteral("\"%1\" (%2").arg(dialog.windowTitle(), QString::fromLatin1(dialog.metaObject()->className()));
    if (!dialog.objectName().isEmpty())
        text += QLatin1Char(' ') + dialog.objectName();
    text += QLatin1Char(')');
    if (const auto* box = qobject_cast<const QMessageBox*>(&dialog))
        text += QStringLiteral(": ") + box->text();
    return text;
}

bool DialogRunner::eventFilter(QObject* watched, QEvent* event)
{
    // This runs for the events of the whole application, so the cheap tests come first. Every path
    // returns false, which lets the event go on to its receiver.
    if (event->type() != QEvent::Show || !watched->isWidgetType())
        return false;
    auto* dialog = qobject_cast<QDialog*>(watched);
    // The property makes a dialog that is shown twice before its timer fires get one announcement,
    // not two.
    if (!dialog || !WaitsForAnswer(*dialog) || dialog->property(AnnouncePending).toBool())
        return false;
    // Announced once its loop runs: a dialog run by exec() is shown before
    // its loop starts, and a dialog closed in its show event is no dialog
    // that anybody needs to answer.
    dialog->setProperty(AnnouncePending, true);
    QPointer<QDialog> shown(dialog);
    // With the dialog as the timer's context, the call is dropped if the dialog is destroyed
    // first.
    QTimer::singleShot(0, dialog, [this, shown] {
        if (shown)
            announce(shown.data());
    });
    return false;
}

void DialogRunner::announce(QDialog* dialog)
{
    // A handler of DialogOpened may delete the dialog, so after the signal only this guarded
    // pointer is used.
    QPointer<QDialog> open(dialog);
    // Cleared before the visibility test, so a dialog that was hidden early is announced again at
    // its next showing.
    dialog->setProperty(AnnouncePending, false);
    if (!dialog->isVisible())
        return;
    emit DialogOpened(dialog);
    // UserAnswers is asked after the handlers have run, so an Answerer that one of them created
    // already counts.
    if (open && open->isVisible() && !UserAnswers())
        AnswerByDefault(*open);
}

int DialogRunner::Exec(QDialog& dialog)
{
    // Called for its side effect: the filter must exist before exec() shows the dialog, or the
    // Show event would be missed.
    Instance();
    return dialog.exec();
}

QMessageBox::StandardButton DialogRunner::Ask(QMessageBox::Icon icon, QWidget* parent, const QString& title,
                                              const QString& text, QMessageBox::StandardButtons buttons,
                                              QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, title, text, buttons, parent);
    // Without a default button, an unattended box is answered through Escape: Yes and No with no
    // default give No.
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    const int result = Exec(box);
    // A box closed without a button (by its window's close button, or
    // rejected) answers with its escape button as Qt's static boxes do.
    if (QAbstractButton* clicked = box.clickedButton())
        return box.standardButton(clicked);
    // Reached when no button was clicked; the result is then the code given to done(), such as the
    // Cancel from AnswerByDefault, even if the box has no such button.
    return static_cast<QMessageBox::StandardButton>(result);
}

QMessageBox::StandardButton DialogRunner::Information(QWidget* parent, const QString& title, const QString& text,
                                                      QMessageBox::StandardButtons buttons,
                                                      QMessageBox::StandardButton defaultButton)
{
    return Ask(QMessageBox::Information, parent, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton DialogRunner::Warning(QWidget* parent, const QString& title, const QString& text,
                                                  QMessageBox::StandardButtons buttons,
                                                  QMessageBox::StandardButton defaultButton)
{
    return Ask(QMessageBox::Warning, parent, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton DialogRunner::Critical(QWidget* parent, const QString& title, const QString& text,
                                                   QMessageBox::StandardButtons buttons,
                                                   QMessageBox::StandardButton defaultButton)
{
    return Ask(QMessageBox::Critical, parent, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton DialogRunner::Question(QWidget* parent, const QString& title, const QString& text,
                                                   QMessageBox::StandardButtons buttons,
                                                   QMessageBox::StandardButton defaultButton)
{
    return Ask(QMessageBox::Question, parent, title, text, buttons, defaultButton);
}

QStringList DialogRunner::RunFileDialog(QWidget* parent, const QString& caption, const QString& folder,
                                        const QString& filter, QString* selectedFilter, QFileDialog::Options options,
                                        QFileDialog::AcceptMode accept, QFileDialog::FileMode mode)
{
    QFileDialog dialog(parent, caption, folder, filter);
    // Without a user, or with a stand-in for one, the dialog must be one the
    // runner can announce.
    if (!UserAnswers() || g_answerers > 0)
        options |= QFileDialog::DontUseNativeDialog;
    // The file mode first: it sets the folders-only option after its own.
    dialog.setFileMode(mode);
    dialog.setAcceptMode(accept);
    // Replaces the whole set of options, so the caller's flags win over those that setFileMode
    // changed.
    dialog.setOptions(options);
    if (selectedFilter && !selectedFilter->isEmpty())
        dialog.selectNameFilter(*selectedFilter);
    if (Exec(dialog) != QDialog::Accepted)
        return QStringList();
    // Written only after acceptance; a cancelled dialog leaves the caller's filter as it was.
    if (selectedFilter)
        *selectedFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles();
}

QString DialogRunner::OpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                                   const QString& filter, QString* selectedFilter, QFileDialog::Options options)
{
    const QStringList files = RunFileDialog(parent, caption, folder, filter, selectedFilter, options,
                                            QFileDialog::AcceptOpen, QFileDialog::ExistingFile);
    // Cancelling gives an empty list, on which first() must not be called.
    return files.isEmpty() ? QString() : files.first();
}

QStringList DialogRunner::OpenFileNames(QWidget* parent, const QString& caption, const QString& folder,
                                        const QString& filter, QString* selectedFilter, QFileDialog::Options options)
{
    return RunFileDialog(parent, caption, folder, filter, selectedFilter, options, QFileDialog::AcceptOpen,
                         QFileDialog::ExistingFiles);
}

QString DialogRunner::SaveFileName(QWidget* parent, const QString& caption, const QString& folder,
                                   const QString& filter, QString* selectedFilter, QFileDialog::Options options)
{
    // AnyFile accepts a name that does not exist yet, which ExistingFile would refuse.
    const QStringList files = RunFileDialog(parent, caption, folder, filter, selectedFilter, options,
                                            QFileDialog::AcceptSave, QFileDialog::AnyFile);
    return files.isEmpty() ? QString() : files.first();
}

QString DialogRunner::ExistingDirectory(QWidget* parent, const QString& caption, const QString& folder,
                                        QFileDialog::Options options)
{
    const QStringList files = RunFileDialog(parent, caption, folder, QString(), nullptr, options,
                                            QFileDialog::AcceptOpen, QFileDialog::Directory);
    return files.isEmpty() ? QString() : files.first();
}

QColor DialogRunner::Color(const QColor& initial, QWidget* parent, const QString& title,
                           QColorDialog::ColorDialogOptions options)
{
    QColorDialog dialog(initial, parent);
    if (!title.isEmpty())
        dialog.setWindowTitle(title);
    // A native colour dialog raises no Show event on a Qt dialog that the filter could catch, so
    // Qt's own is forced whenever a handler or the default answer may have to close it.
    if (!UserAnswers() || g_answerers > 0)
        options |= QColorDialog::DontUseNativeDialog;
    dialog.setOptions(options);
    return Exec(dialog) == QDialog::Accepted ? dialog.selectedColor() : QColor();
}

double DialogRunner::Double(QWidget* parent, const QString& title, const QString& label, double value, double minimum,
                            double maximum, int decimals, bool* ok)
{
    QInputDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    dialog.setInputMode(QInputDialog::DoubleInput);
    dialog.setDoubleDecimals(decimals);
    dialog.setDoubleRange(minimum, maximum);
    // Set last, because the spin box rounds and clamps a value by the limits in force at that
    // moment: 0.1234 set before four decimals were allowed would be kept as 0.12.
    dialog.setDoubleValue(value);
    const bool chosen = Exec(dialog) == QDialog::Accepted;
    // Tells a cancelled dialog from one accepted with the value unchanged, since both can return
    // the same number.
    if (ok)
        *ok = chosen;
    // A chosen number comes back rounded to the decimals and within the range; after cancelling,
    // the caller's value returns exactly as passed, even if it lies outside the range.
    return chosen ? dialog.doubleValue() : value;
}

} // namespace zyl
