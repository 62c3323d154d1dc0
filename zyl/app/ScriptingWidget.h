#pragma once

#include <QMessageBox>
#include <QString>
#include <QWidget>

#include <memory>

class Ui_ScriptingWidgetClass;

namespace zyl {

// The program's interactive script console: an editor for JavaScript, the
// folder the text is evaluated in, load, save, run/stop and reset buttons, a
// switch for the script debugger and an output pane with what scripts print,
// their errors ("[ERROR] " lines), their result and the wall-clock time they
// took. It drives the application's one engine (AtelioApp) and follows the
// application's relayed script signals, so a reset or a replaced engine
// needs no reconnection. GUI thread only.
class ScriptingWidget : public QWidget {
    Q_OBJECT
public:
    explicit ScriptingWidget(QWidget* parent);
    ~ScriptingWidget() override;

    QString EvaluationFolder() const;
    void SetEvaluationFolder(const QString& folder);
    QString ScriptText() const;
    void SetScriptText(const QString& text);
    QString OutputText() const;
    // Whether the editor holds text that was not loaded or saved as it is.
    bool HasUnsavedScript() const;
    // Before the script goes (the program ends): true when it may go. An
    // unsaved script asks Save, Discard or Cancel; Save saves it first
    // (false when that was cancelled or failed), Cancel keeps it.
    bool MayDropScript();

public slots:
    void ScriptTextChanged();
    void PrintOutput(QString text);
    void ScriptError(QString text);
    void ScriptIsRunning(bool running);
    void LoadScript();
    void SaveScript();
    void ChooseFolder();
    void StartStop();
    void Reset();
    void StartWithDebugger(int state);

protected:
    // The questions and file choices; tests answer them without dialogs.
    // Ask: a warning with Yes and No (Yes the default); true for Yes.
    virtual bool Ask(const QString& title, const QString& text);
    virtual void Warn(const QString& title, const QString& text);
    virtual QString ChooseOpenFile(const QString& title, const QString& folder, const QString& filter);
    virtual QString ChooseSaveFile(const QString& title, const QString& folder, const QString& filter);
    virtual QString ChooseDirectory(const QString& title, const QString& folder);
    // Save, Discard or Cancel (Save the default) for an unsaved script.
    virtual QMessageBox::StandardButton AskToSave(const QString& title, const QString& text);

    std::shared_ptr<Ui_ScriptingWidgetClass> m_ui;

private:
    void append(const QString& text);
    // The save of SaveScript: true when the file was written.
    bool saveToFile();

    // The text as it was last loaded or saved (empty at first).
    QString m_savedText;
};

} // namespace zyl
