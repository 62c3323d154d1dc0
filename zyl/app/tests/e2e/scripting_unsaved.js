// e2e-check: grep -q "kept by the user" OUT/kept.js
// A user types a script into the Scripting window and closes the program
// without saving it: the window asks first, through the program's dialog
// runner. Cancel keeps the program and the script; Save asks for a file,
// writes the script there and lets the program close. A saved script closes
// without a question.
include("lib/check.js");
var out = args[0];
var win = application.mainWindow();
win.action_Window_Scripting.trigger();
var scripting = win.ScriptingDock.ScriptingWidgetClass;
check("the Scripting window is there", scripting != null);
var editor = scripting.plainTextEditScriptSource;
editor.plainText = "print('kept by the user');";

// The user's answers: a button of the question, the file of the save.
var questions = [], files = 0;
var answer = null;
var QuestionCancel = 0x00400000, QuestionSave = 0x00000800;
win.DialogOpened.connect(function(dialog) {
    var kind = String(dialog);
    if (kind.indexOf("QMessageBox") == 0) {
        questions.push(dialog.windowTitle + ": " + dialog.text);
        dialog.done(answer);
    } else if (kind.indexOf("QFileDialog") == 0) {
        ++files;
        dialog.fileNameEdit.text = out + "/kept";
        dialog.accept();
    }
});

answer = QuestionCancel;
check("Cancel keeps the program open", win.close() === false && win.visible);
check("the window asked once", questions.length == 1);
check("it says the script is not saved",
      questions.length == 1 && questions[0].indexOf("Scripting: The script in the Scripting window is not saved") == 0);
check("the script is still there", editor.plainText == "print('kept by the user');");
check("nothing was saved", files == 0 && !file.FileExists(out + "/kept.js"));

answer = QuestionSave;
check("Save lets the program close", win.close() === true);
check("the window asked again", questions.length == 2);
check("Save asked for a file", files == 1);
check("the script is in the file the user named", file.FileExists(out + "/kept.js"));

report();
app.Exit();
