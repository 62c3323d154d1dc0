#pragma once

#include "pvframework_export.h"

#include <QColor>
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

namespace zyl {

// The one place where the program's modal dialogs run: its own dialogs,
// message boxes, file, folder, colour and number dialogs. Each is announced
// by DialogOpened once its loop runs, so that a script or a test can fill it
// in and close it from the handler.
//
// Without a user (dialogs are off, or the platform has no screen anybody
// looks at) nothing waits: a dialog that is still open when the handlers of
// the announcement have returned gets its default answer, with a log line
// naming it. A message box answers with its default button, or else with
// its escape button (Cancel, No, Close or its one button); any other dialog
// is cancelled, so a file dialog chooses no file and a colour dialog no
// colour. File dialogs are then Qt's own (a desktop's native one could not
// be announced).
//
// Modal dialogs that code below the framework opens itself (the navigation
// library, Qt's static helpers) go through the same watch: the runner sees
// every dialog that is shown modally (progress windows excepted), announces
// it and answers it in the same way.
//
// GUI thread only. The instance lives as long as the application object.
class PVFRAMEWORK_EXPORT DialogRunner : public QObject {
    Q_OBJECT
public:
    // The runner, made (and watching the application's dialogs) at the
    // first call; null before a QApplication exists.
    static DialogRunner* Instance();

    // Whether a user answers dialogs: dialogs are enabled and the platform
    // shows windows to someone, or something plays the user (an Answerer).
    static bool UserAnswers();

    // While one lives, a test (or a tool) answers the dialogs in place of a
    // user, in its own time: a dialog nobody answered at its announcement
    // waits for it instead of getting its default answer. GUI thread only.
    class PVFRAMEWORK_EXPORT Answerer {
    public:
        Answerer();
        ~Answerer();
        Answerer(const Answerer&) = delete;
        Answerer& operator=(const Answerer&) = delete;
    };

    // Runs a dialog modally: its result (QDialog::Accepted, Rejected, or
    // what done() was given).
    static int Exec(QDialog& dialog);

    // A message box: the button chosen.
    static QMessageBox::StandardButton Ask(QMessageBox::Icon icon, QWidget* parent, const QString& title,
                                           const QString& text, QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                           QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    static QMessageBox::StandardButton Information(QWidget* parent, const QString& title, const QString& text,
                                                   QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                                   QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    static QMessageBox::StandardButton Warning(QWidget* parent, const QString& title, const QString& text,
                                               QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                               QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    static QMessageBox::StandardButton Critical(QWidget* parent, const QString& title, const QString& text,
                                                QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                                QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    static QMessageBox::StandardButton Question(QWidget* parent, const QString& title, const QString& text,
                                                QMessageBox::StandardButtons buttons = QMessageBox::Yes |
                                                                                       QMessageBox::No,
                                                QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

    // File and folder dialogs, as Qt's static ones: the chosen path, or an
    // empty text (an empty list) when the dialog was cancelled.
    static QString OpenFileName(QWidget* parent, const QString& caption, const QString& folder = QString(),
                                const QString& filter = QString(), QString* selectedFilter = nullptr,
                                QFileDialog::Options options = QFileDialog::Options());
    static QStringList OpenFileNames(QWidget* parent, const QString& caption, const QString& folder = QString(),
                                     const QString& filter = QString(), QString* selectedFilter = nullptr,
                                     QFileDialog::Options options = QFileDialog::Options());
    static QString SaveFileName(QWidget* parent, const QString& caption, const QString& folder = QString(),
                                const QString& filter = QString(), QString* selectedFilter = nullptr,
                                QFileDialog::Options options = QFileDialog::Options());
    static QString ExistingDirectory(QWidget* parent, const QString& caption, const QString& folder = QString(),
                                     QFileDialog::Options options = QFileDialog::ShowDirsOnly);
    // A colour: the chosen one, or an invalid colour when cancelled.
    static QColor Color(const QColor& initial, QWidget* parent, const QString& title,
                        QColorDialog::ColorDialogOptions options = QColorDialog::ColorDialogOptions());
    // A number in [minimum, maximum]: ok (when given) tells whether one was
    // chosen; value comes back otherwise.
    static double Double(QWidget* parent, const QString& title, const QString& label, double value, double minimum,
                         double maximum, int decimals, bool* ok);

    // The line naming a dialog in the log: its title, class and object name
    // (and the text of a message box).
    static QString Describe(const QDialog& dialog);

signals:
    // A modal dialog runs (its loop has started); it is still open.
    void DialogOpened(QObject* dialog);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit DialogRunner(QObject* parent);
    // The announcement of a shown dialog, then its default answer when no
    // user answers and nobody closed it.
    void announce(QDialog* dialog);
    static QStringList RunFileDialog(QWidget* parent, const QString& caption, const QString& folder,
                                     const QString& filter, QString* selectedFilter, QFileDialog::Options options,
                                     QFileDialog::AcceptMode accept, QFileDialog::FileMode mode);
};

} // namespace zyl
