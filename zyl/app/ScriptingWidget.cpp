/*
 * Runs the JavaScript typed into an editor through the application's script engine and shows in a
 * second pane what comes back. StartStop hands the text and the folder to AtelioApp and waits for
 * the result; meanwhile the application's signals bring printed text, errors and the running state
 * to the slots here. Loading and saving share m_savedText, from which HasUnsavedScript and
 * MayDropScript decide whether the script may go. Dialogs are reached through the virtual
 * functions at the end, so the flow above them does not depend on a real dialog.
 */
#include "ScriptingWidget.h"
#include "Utils/DialogRunner.h"

#include "AtelioApp.h"
#include "Engine.h"
#include "Utils/CursorOverride.h"
#include "ui_ScriptingWidget.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QMessageBox>
#include <QScriptValue>
#include <QTextStream>

namespace zyl {

namespace {

zyl::AtelioApp* App()
{
    return zyl::AtelioApp::Instance();
}

} // namespace

ScriptingWidget::ScriptingWidget(QWidget* parent) : QWidget(parent), m_ui(std::make_shared<Ui_ScriptingWidgetClass>())
{
    m_ui->setupUi(this);
    QFont font(QStringLiteral("Courier"), 12);
    font.setFixedPitch(true);
    m_ui->plainTextEditScriptSource->setFont(font);
    m_ui->textEditScriptOutput->setFont(font);
    SetEvaluationFolder(QCoreApplication::applicationDirPath());
    m_ui->plainTextEditScriptSource->setTabStopDistance(4);
    m_ui->plainTextEditScriptSource->setCursorWidth(4);
    m_ui->textEditScriptOutput->setTabStopDistance(4);
    zyl::AtelioApp* app = App();
    vlmr::js::Engine* engine = app ? app->ScriptEngine() : nullptr;
    // An evaluation may be under way when the widget is made, and the signal connected below tells
    // only of later changes, so the buttons take their first state from the engine.
    ScriptIsRunning(engine && engine->isEvaluating());

    connect(m_ui->plainTextEditScriptSource, &QPlainTextEdit::textChanged, this, &ScriptingWidget::ScriptTextChanged);
    connect(m_ui->pushButton_LoadScript, &QPushButton::clicked, this, &ScriptingWidget::LoadScript);
    connect(m_ui->pushButton_SaveScript, &QPushButton::clicked, this, &ScriptingWidget::SaveScript);
    connect(m_ui->pushButton_ChooseFolder, &QPushButton::clicked, this, &ScriptingWidget::ChooseFolder);
    connect(m_ui->pushButton_StartStop, &QPushButton::clicked, this, &ScriptingWidget::StartStop);
    connect(m_ui->pushButton_Reset, &QPushButton::clicked, this, &ScriptingWidget::Reset);
    connect(m_ui->checkBox_StartWithDebugger, &QCheckBox::stateChanged, this, &ScriptingWidget::StartWithDebugger);
    if (app) {
        connect(app, &zyl::AtelioApp::ScriptPrintOutput, this, &ScriptingWidget::PrintOutput);
        connect(app, &zyl::AtelioApp::ScriptError, this, &ScriptingWidget::ScriptError);
        connect(app, &zyl::AtelioApp::ScriptIsRunning, this, &ScriptingWidget::ScriptIsRunning);
    }
}

ScriptingWidget::~ScriptingWidget() = default;

QString ScriptingWidget::EvaluationFolder() const
{
    return m_ui->lineEdit_evaluateIn->text();
}

void ScriptingWidget::SetEvaluationFolder(const QString& folder)
{
    m_ui->lineEdit_evaluateIn->setText(folder);
}

QString ScriptingWidget::ScriptText() const
{
    return m_ui->plainTextEditScriptSource->toPlainText();
}

void ScriptingWidget::SetScriptText(const QString& text)
{
    m_ui->plainTextEditScriptSource->setPlainText(text);
}

QString ScriptingWidget::OutputText() const
{
    return m_ui->textEditScriptOutput->toPlainText();
}

// Each output line also processes events for up to 20 ms, so a click on the stop button can enter
// StartStop while an outer StartStop is still inside EvaluateScript; callers must expect slots to
// run before this returns.
void ScriptingWidget::append(const QString& text)
{
    m_ui->textEditScriptOutput->append(text);
    // Output shows while a script still runs.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void ScriptingWidget::ScriptTextChanged()
{
    m_ui->pushButton_SaveScript->setEnabled(!ScriptText().isEmpty());
}

void ScriptingWidget::PrintOutput(QString text)
{
    append(text);
}

void ScriptingWidget::ScriptError(QString text)
{
    append(QStringLiteral("[ERROR] ") + text);
}

void ScriptingWidget::ScriptIsRunning(bool running)
{
    m_ui->pushButton_StartStop->setText(running ? tr("Stop script") : tr("Start script"));
    m_ui->pushButton_Reset->setEnabled(!running);
}

void ScriptingWidget::LoadScript()
{
    // The question comes for any text, even one that is already saved; only an empty editor is
    // replaced without asking.
    if (!ScriptText().isEmpty() && !Ask(tr("Load Script"), tr("Replace the current script and lose any changes?")))
        return;
    const QString path = ChooseOpenFile(tr("Load Script"), EvaluationFolder(), tr("Script Files (*.js)"));
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QFile::ReadOnly | QFile::Text)) {
        Warn(tr("Load Script"), tr("Cannot read file %1:\n%2.").arg(path, file.errorString()));
        return;
    }
    WaitCursor wait;
    QTextStream in(&file);
    in.setCodec("UTF-8");
    SetScriptText(in.readAll());
    // Read back from the editor rather than kept from the file: the document may change line ends,
    // and HasUnsavedScript compares with the editor's form.
    m_savedText = ScriptText();
    // The script's own folder becomes the one it is evaluated in and the one the next dialog opens
    // in.
    SetEvaluationFolder(QFileInfo(path).canonicalPath());
}

void ScriptingWidget::SaveScript()
{
    saveToFile();
}

bool ScriptingWidget::saveToFile()
{
    if (ScriptText().isEmpty())
        return false;
    QString path = ChooseSaveFile(tr("Save Script"), EvaluationFolder(), tr("Script Files (*.js)"));
    if (path.isEmpty())
        return false;
    // "plan" becomes "plan.js", while "plan.JS" stays as it is.
    if (!path.endsWith(QLatin1String(".js"), Qt::CaseInsensitive))
        path += QLatin1String(".js");
    QFile file(path);
    if (!file.open(QFile::WriteOnly | QFile::Truncate | QFile::Text)) {
        Warn(tr("Save Script"), tr("Cannot write file %1:\n%2.").arg(path, file.errorString()));
        return false;
    }
    WaitCursor wait;
    QTextStream out(&file);
    out.setCodec("UTF-8");
    out << ScriptText();
    // The stream's buffer must reach the file while it is open, and the file's own buffer is
    // written by the close, so the error is looked at after both.
    out.flush();
    file.close();
    if (file.error() != QFile::NoError) {
        Warn(tr("Save Script"), tr("Cannot write file %1:\n%2.").arg(path, file.errorString()));
        return false;
    }
    // Reached only after a good write: a failed or cancelled save leaves the script counted as
    // unsaved.
    m_savedText = ScriptText();
    SetEvaluationFolder(QFileInfo(path).canonicalPath());
    return true;
}

bool ScriptingWidget::HasUnsavedScript() const
{
    const QString text = ScriptText();
    // Texts are compared, not edits counted: typing a letter and deleting it again leaves nothing
    // to save, and neither does an emptied editor.
    return !text.isEmpty() && text != m_savedText;
}

bool ScriptingWidget::MayDropScript()
{
    if (!HasUnsavedScript())
        return true;
    switch (AskToSave(tr("Scripting"), tr("The script in the Scripting window is not saved.\n"
                                          "Save it before it is closed?"))) {
    case QMessageBox::Save: return saveToFile();
    case QMessageBox::Discard: return true;
    default: return false;
    }
}

void ScriptingWidget::ChooseFolder()
{
    const QString folder = ChooseDirectory(QStringLiteral("Choose a folder"), EvaluationFolder());
    if (!folder.isEmpty())
        SetEvaluationFolder(folder);
}

void ScriptingWidget::StartStop()
{
    zyl::AtelioApp* app = App();
    if (!app)
        return;
    vlmr::js::Engine* engine = app->ScriptEngine();
    // The state is asked of the engine itself, and this branch always returns, so a No leaves the
    // script running and never starts a second one.
    if (engine && engine->isEvaluating()) {
        if (Ask(tr("Stop JavaScript evaluation"),
                tr("The JavaScript script is still running. Do you want to stop the evaluation?")))
            app->AbortScript();
        return;
    }
    const QString text = ScriptText();
    if (text.isEmpty())
        return;
    // Wall-clock time: the script may wait (sleep, events) without using
    // the processor.
    QElapsedTimer clock;
    clock.start();
    // Cleared before the evaluation, since the script's printing arrives during the call.
    m_ui->textEditScriptOutput->clear();
    const QScriptValue result = app->EvaluateScript(text, EvaluationFolder());
    // A script whose last value is 3 adds the line "3"; an undefined result adds none, and an
    // error goes through ScriptError for its prefix.
    if (result.isError())
        ScriptError(result.toString());
    else if (!result.isUndefined())
        append(result.toString());
    // Three significant digits: 45 ms gives 0.045, 1234 ms gives 1.23, and from 1000 s on the
    // exponent form appears, as in 1.23e+03.
    append(tr("Script evaluation: %1 seconds").arg(QString::number(clock.elapsed() * 0.001, 'g', 3)));
}

void ScriptingWidget::Reset()
{
    if (!Ask(tr("Reset Script Runtime"), tr("Reset the script runtime and lose any local changes?")))
        return;
    if (zyl::AtelioApp* app = App())
        app->InitScriptEngine();
    m_ui->textEditScriptOutput->setPlainText(tr("Script runtime has been reset."));
}

void ScriptingWidget::StartWithDebugger(int state)
{
    // A partly checked box counts as off.
    if (zyl::AtelioApp* app = App())
        app->EvaluateWithDebugger(state == Qt::Checked);
}

bool ScriptingWidget::Ask(const QString& title, const QString& text)
{
    // Any answer but Yes counts as No.
    return zyl::DialogRunner::Warning(this, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) ==
           QMessageBox::Yes;
}

void ScriptingWidget::Warn(const QString& title, const QString& text)
{
    zyl::DialogRunner::Warning(this, title, text, QMessageBox::Ok);
}

QString ScriptingWidget::ChooseOpenFile(const QString& title, const QString& folder, const QString& filter)
{
    return zyl::DialogRunner::OpenFileName(this, title, folder, filter);
}

QString ScriptingWidget::ChooseSaveFile(const QString& title, const QString& folder, const QString& filter)
{
    return zyl::DialogRunner::SaveFileName(this, title, folder, filter);
}

QMessageBox::StandardButton ScriptingWidget::AskToSave(const QString& title, const QString& text)
{
    return zyl::DialogRunner::Warning(this, title, text, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                      QMessageBox::Save);
}

QString ScriptingWidget::ChooseDirectory(const QString& title, const QString& folder)
{
    return zyl::DialogRunner::ExistingDirectory(this, title, folder, QFileDialog::ShowDirsOnly);
}

} // namespace zyl
