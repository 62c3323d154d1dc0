// e2e-before: bash E2EDIR/tools/copy-city.sh OUT/../model E2ECITY
// e2e-then: OUT/../model/city.sqlite
// e2e-check: test "$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=codec_name,r_frame_rate,nb_read_frames -of csv=p=0 OUT/tour.wmv)" = "wmv2,12/1,12"
// e2e-check: test "$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=codec_name,width,height,r_frame_rate,nb_read_frames -of csv=p=0 OUT/tour.avi)" = "mjpeg,160,120,30000/1001,30"
// e2e-check: test "$(ffprobe -v error -select_streams v:0 -show_entries stream=duration -of csv=p=0 OUT/tour.avi)" = "1.001000"
// e2e-check: test "$(cat OUT/kept.avi)" = "an earlier video"
// e2e-check: test "$(ls -A OUT | sort | tr '\n' ' ')" = "kept.avi tour.avi tour.wmv tour.xml "
// A user records a storyboard of the demonstration city through the export
// dialog, as the menu's Record does: Windows Media at a bit rate set in its
// properties, then Motion JPEG at a quality of its own at 29.97 frames per
// second (the properties shown again keep what was accepted); a dialog
// cancelled writes nothing, and an earlier file of the name stays.
include("lib/check.js");
var out = args[0];
var win = application.mainWindow();
check("the model opens", application.openModel(args[1]));
var e = app.ActiveModel.Extent;
var cx = (e.Min.X + e.Max.X) / 2, cy = (e.Min.Y + e.Max.Y) / 2;

include("lib/storyboard.js");
writeStoryboardSequence(out + "/tour.xml", "Tour", [cx, cy], [[cx, cy - 400, 300], [cx + 300, cy - 300, 200]]);
var reel = app.Reelcast;
check("the storyboard loads", reel.LoadSequence(out + "/tour.xml", true));

// What the user does in each dialog of one export, by the dialog's name.
var plan = {};
var seen = [];
win.DialogOpened.connect(function(dialog) {
    seen.push(dialog.objectName);
    try {
        var step = plan[dialog.objectName];
        if (step)
            step(dialog);
        else
            check("no unexpected dialog: " + dialog.objectName, false);
    } catch (err) {
        check("the dialog " + dialog.objectName + " is played through (" + err + ")", false);
    }
    if (dialog.visible)
        dialog.done(0);
});
function chooseEncoder(dialog, name) {
    var box = dialog.comboBoxEncoder;
    for (var i = 0; i < box.count; ++i) {
        box.currentIndex = i;
        if (box.currentText == name)
            return true;
    }
    return false;
}
function settings(dialog, fps, file) {
    dialog.doubleSpinBoxFrameRate.value = fps;
    dialog.radioButtonSetResolution.checked = true;
    dialog.checkBoxAspectRatio.checked = false;
    dialog.spinBoxWidth.value = 160;
    dialog.spinBoxHeight.value = 120;
    dialog.lineEditFileName.text = file;
}
function record() {
    reel.RecordSequence("Tour");
    app.Sleep(0.5);
}

// Windows Media at 800 kBit/sec, 12 frames per second.
var wmvShown = -1;
plan = {
    VideoExportDialogClass: function(dialog) {
        check("Windows Media is offered", chooseEncoder(dialog, "Windows Media Video"));
        check("it has properties", dialog.pushButtonProperties.enabled);
        dialog.pushButtonProperties.click();
        settings(dialog, 12, out + "/tour.wmv");
        dialog.okButton.click();
    },
    WMVPropertiesDialogClass: function(dialog) {
        wmvShown = dialog.spinBoxBitRate.value;
        check("Windows Media Video 8 is the codec", dialog.comboBoxEncoder.currentText == "Windows Media Video 8");
        dialog.spinBoxBitRate.value = 800;
        check("the codec can be accepted", dialog.okButton.enabled);
        dialog.okButton.click();
    }
};
record();
check("the Windows Media export asked its dialog and the properties",
      seen.join() == "VideoExportDialogClass,WMVPropertiesDialogClass");
check("the properties start at 1500 kBit/sec", wmvShown == 1500);
check("the Windows Media file is written", file.FileExists(out + "/tour.wmv"));

// The properties keep the accepted rate for the next export; Motion JPEG at
// a quality of 40 and 29.97 frames per second.
seen = [];
var qualityEnabled = false;
plan = {
    VideoExportDialogClass: function(dialog) {
        check("Windows Media again", chooseEncoder(dialog, "Windows Media Video"));
        dialog.pushButtonProperties.click();
        check("Motion JPEG is offered", chooseEncoder(dialog, "Motion JPEG"));
        check("Motion JPEG has properties", dialog.pushButtonProperties.enabled);
        dialog.pushButtonProperties.click();
        settings(dialog, 29.97, out + "/tour");
        dialog.okButton.click();
    },
    WMVPropertiesDialogClass: function(dialog) {
        wmvShown = dialog.spinBoxBitRate.value;
        dialog.cancelButton.click();
    },
    CompressorPropertiesDialogClass: function(dialog) {
        check("named after its compressor", dialog.windowTitle == "Motion JPEG Properties");
        dialog.radioButtonQuality.checked = true;
        qualityEnabled = dialog.spinBoxQuality.enabled;
        dialog.spinBoxQuality.value = 40;
        dialog.okButton.click();
    }
};
record();
check("the accepted bit rate is kept", wmvShown == 800);
check("the quality can be set", qualityEnabled);
check("the second export asked its dialogs",
      seen.join() == "VideoExportDialogClass,WMVPropertiesDialogClass,CompressorPropertiesDialogClass");
check("the typed name gets the encoder's suffix", file.FileExists(out + "/tour.avi"));

// A dialog cancelled over an earlier file: nothing is written.
file.WriteFile(out + "/kept.avi", "an earlier video");
seen = [];
plan = {
    VideoExportDialogClass: function(dialog) {
        settings(dialog, 25, out + "/kept.avi");
        dialog.cancelButton.click();
    }
};
record();
check("the cancelled export asked only its dialog", seen.join() == "VideoExportDialogClass");

report();
app.Exit();
