// A user makes a new model from File > New Model: the dialog comes up with
// the location filled in, takes a name, a description, a coordinate system
// and an extent, and the model opens as a document. The model properties
// dialog then changes its description, which the next opening shows. Asking
// for a second model of the same name in that folder does not replace the
// open one. The visual effects panel opens from the Window menu and changes
// the view; the preferences keep the chosen level-of-detail quality. A sky
// cube map is made from six faces into the model's skies folder.
include("lib/check.js");
var folder = args[0];
var win = application.mainWindow();
var step = "";
var seen = [];

// Each modal dialog announces itself once its loop runs; the script then
// plays the user's part.
win.DialogOpened.connect(function(dialog) {
    // A question inside a dialog (replace the model?) is left to the
    // runner: nobody answers it, and it gets its default answer.
    if (String(dialog).indexOf("QMessageBox") == 0)
        return;
    seen.push(dialog.objectName);
    try {
        playUser(dialog);
    } catch (e) {
        check("the dialog is played through (" + e + ")", false);
    }
    // A dialog the script could not finish is ended without its questions.
    if (dialog.visible)
        dialog.done(0);
});

// Widgets are reached by their object names, one level of children at a time.
function playUser(dialog) {
    if (step == "new") {
        check("the dialog is the new model dialog", dialog.windowTitle == "New Model");
        check("the location is filled in", dialog.lineEditDataURI.text.length > 0);
        check("the coordinate system starts as LL84", dialog.lineEditCS.text == "LL84");
        check("OK waits for a name", !dialog.okButton.enabled);
        dialog.lineEditDataURI.text = folder;
        dialog.lineEditCityName.text = "E2E_Town";
        check("OK is enabled with location and name", dialog.okButton.enabled);
        dialog.textEditCityDescription.plainText = "made from the File menu";
        dialog.lineEditCS.text = "UTM84-32N";
        dialog.checkBoxExtent.checked = true;
        dialog.groupBoxCityExtent.m_frameExtent.m_leMinX.text = "690000";
        dialog.groupBoxCityExtent.m_frameExtent.m_leMinY.text = "5330000";
        dialog.groupBoxCityExtent.m_frameExtent.m_leMaxX.text = "691000";
        dialog.groupBoxCityExtent.m_frameExtent.m_leMaxY.text = "5331000";
        dialog.okButton.click();
        if (dialog.visible) {
            check("the new model dialog takes the values", false);
            dialog.reject();
        }
    } else if (step == "properties") {
        check("the properties show the model's name", dialog.m_labelCityName.text == "E2E_Town");
        check("the properties show the description", dialog.m_teDescription.plainText == "made from the File menu");
        check("the model's system is shown", dialog.groupBox.m_labelCoordSysCity.text.indexOf("UTM84-32N") == 0);
        check("nothing to save yet", !dialog.m_pbSave.enabled);
        dialog.m_teDescription.plainText = "changed in the properties";
        check("an edit can be saved", dialog.m_pbSave.enabled);
        dialog.m_pbSave.click();
        check("saved", !dialog.m_pbSave.enabled);
        dialog.m_pbClose.click();
        if (dialog.visible) {
            check("the properties dialog closes", false);
            dialog.reject();
        }
    } else if (step == "properties again") {
        check("the saved description is read back",
              dialog.m_teDescription.plainText == "changed in the properties");
        dialog.m_pbClose.click();
    } else if (step == "same name") {
        dialog.lineEditDataURI.text = folder;
        dialog.lineEditCityName.text = "E2E_Town";
        // Nobody answers the replace question: its default is No, and the
        // dialog stays open.
        dialog.okButton.click();
        check("the dialog stays open when the model is not replaced", dialog.visible);
        dialog.cancelButton.click();
    } else if (step == "cube map") {
        check("the cube map dialog is shown", dialog.windowTitle == "Create Sky Cubemap");
        check("it applies the new sky by default", dialog.cbApplyAsActive.checked);
        dialog.tfName.text = "NONE";
        var names = ["tfPosX", "tfNegX", "tfPosY", "tfNegY", "tfPosZ", "tfNegZ"];
        for (var i = 0; i < 6; ++i)
            dialog[names[i]].text = faces[i];
        dialog.accept();
        check("the reserved name is refused", dialog.visible);
        dialog.tfName.text = "E2ESky";
        dialog.accept();
    } else if (step == "preferences") {
        var general = dialog.pageStack.GeneralAppPrefsPageUI;
        check("the general page is there", general != null && general.windowTitle == "General");
        check("the quality starts in the middle", general.lodSlider.value == 0);
        general.lodSlider.value = 3;
        dialog.buttonBox.okButton.click();
    } else if (step == "preferences again") {
        check("the chosen quality is read back", dialog.pageStack.GeneralAppPrefsPageUI.lodSlider.value == 3);
        dialog.buttonBox.cancelButton.click();
    } else {
        check("no unexpected dialog: " + dialog.objectName, false);
    }
}

check("no document at first", application.documentCount() == 0);
step = "new";
win.action_City_New.trigger();
check("the new model dialog was shown", seen.length == 1 && seen[0] == "NewCityDialogClass");
check("the new model is open", application.documentCount() == 1);
check("the model file is in the chosen folder", file.FileExists(folder + "/E2E_Town.sqlite"));
check("the window names the model", win.windowTitle.indexOf("E2E_Town") >= 0);

step = "properties";
win.action_City_Properties.trigger();
step = "properties again";
win.action_City_Properties.trigger();
check("the properties dialog was shown twice",
      seen.length == 3 && seen[1] == "CityPreferencesDialog" && seen[2] == "CityPreferencesDialog");

step = "same name";
win.action_City_New.trigger();
check("the open model stays", application.documentCount() == 1);
check("its file stays", file.FileExists(folder + "/E2E_Town.sqlite"));

// Six square faces as plain-text pictures (PPM), one colour each.
var faces = [];
var colours = ["255 0 0", "0 255 0", "0 0 255", "255 255 0", "0 255 255", "255 0 255"];
for (var f = 0; f < 6; ++f) {
    var text = "P3\n8 8\n255\n";
    for (var p = 0; p < 64; ++p)
        text += colours[f] + "\n";
    faces.push(folder + "/face" + f + ".ppm");
    file.WriteFile(faces[f], text);
}
step = "cube map";
win.action_View_CreateSkyCubemap.trigger();
check("the cube map is written into the model's skies folder",
      file.FileExists(folder + "/E2E_Town.files/skies/E2ESky.dds"));

step = "";
win.action_Window_VisualEffects.trigger();
check("the visual effects panel opens",
      win.VisualEffectsDock != null && win.VisualEffectsDock.visible &&
      win.VisualEffectsDock.VisualEffectsWidget != null);
var effects = win.VisualEffectsDock.VisualEffectsWidget;
check("the view starts without wireframe", !effects.groupBox.cbWireframeMode.checked);
effects.groupBox.cbWireframeMode.checked = true;
effects.groupBox_2.cbSepia.checked = true;
// A panel made afresh shows what the view now has.
win.action_Window_VisualEffects.trigger();
win.action_Window_VisualEffects.trigger();
effects = win.VisualEffectsDock.VisualEffectsWidget;
check("the view draws in wireframe", effects.groupBox.cbWireframeMode.checked);
check("the view draws in sepia", effects.groupBox_2.cbSepia.checked && !effects.groupBox_2.cbGreyScaleMode.checked);
effects.bttReset.click();
check("Reset Defaults clears them", !effects.groupBox.cbWireframeMode.checked && !effects.groupBox_2.cbSepia.checked);
// Back faces are kept for the views of models opened later.
effects.groupBox.cbShowBackfaces.checked = true;
win.action_City_Close.trigger();
check("the model is closed", application.documentCount() == 0);
check("the model opens again", application.openModel(folder + "/E2E_Town.sqlite"));
win.action_Window_VisualEffects.trigger();
win.action_Window_VisualEffects.trigger();
effects = win.VisualEffectsDock.VisualEffectsWidget;
check("the new view shows back faces", effects.groupBox.cbShowBackfaces.checked);
check("and nothing else the old view had", !effects.groupBox.cbWireframeMode.checked);

step = "preferences";
win.action_Application_Preferences.trigger();
step = "preferences again";
win.action_Application_Preferences.trigger();
check("the preferences were shown twice", seen.length == 7 && seen[6] == "AppPreferencesDialog");

report();
app.Exit();
