// Shared by the end-to-end scripts (include("lib/drop.js"), after
// lib/check.js): the dialogs a drop of files on the main window opens,
// answered as a user who takes what is offered does.

// Answers the window's dialogs from now on: the choice of the sources of
// the dropped files is accepted, the configuration of the new sources is
// closed with "Close && Refresh" (which imports them), any other dialog is
// closed. Returns the counts of the two, which grow as they open.
function answerDropDialogs(win) {
    var seen = {choices: 0, reviews: 0};
    win.DialogOpened.connect(function(dialog) {
        try {
            if (dialog.objectName == "SelectDataSourceDlg") {
                ++seen.choices;
                dialog.accept();
            } else if (dialog.objectName == "DataSourceConfigurationDlg") {
                ++seen.reviews;
                check("the configured sources can be imported at once", dialog.btnOkRefresh.enabled);
                dialog.btnOkRefresh.click();
            }
        } catch (e) {
            check("the dialog is played through (" + e + ")", false);
        }
        if (dialog.visible)
            dialog.done(0);
    });
    return seen;
}
