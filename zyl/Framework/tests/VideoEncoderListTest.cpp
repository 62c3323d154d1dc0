// The exporter's encoder list, the Windows Media details and their
// "WMV Video Properties" dialog.
#include "VideoDialogPictures.h"
#include "Widgets/Video/CompressorDetails.h"
#include "Widgets/Video/CompressorPropertiesDialog.h"
#include "Widgets/Video/VideoDialogRunner.h"
#include "Widgets/Video/VideoExporter.h"
#include "Widgets/Video/WMVDetails.h"
#include "Widgets/Video/WMVPropertiesDialog.h"
#include "ui_WMVPropertiesDialog.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardItemModel>

#include <memory>
#include <set>
#include <tuple>

using zyl::CompressorDetails;
using zyl::CompressorPropertiesDialog;
using zyl::VideoDialogRunner;
using zyl::VideoExporter;
using zyl::WMVDetails;
using zyl::WMVPropertiesDialog;

namespace {

// The dialog needs an application object for its test only: other tests of
// this program make application objects of their own, one at a time.
class WMVPropertiesDialogTest : public ::testing::Test {
protected:
    // The accepted codec, bit rate and compressor settings outlive the details objects and dialogs
    // that set them, so each test starts by forgetting them. Otherwise the results would depend on
    // which test ran before.
    void SetUp() override
    {
        // Qt allows one application object at a time. If another part of the program already holds
        // one, it is used as it is, and app stays empty.
        if (!QCoreApplication::instance())
            app = std::make_unique<QApplication>(argc, argv);
        WMVDetails::ForgetAcceptedSettings();
        CompressorDetails::ForgetAcceptedSettings();
    }
    // Undoes what a test leaves in state shared by the whole program: the runner, the accepted
    // settings and the application object, if SetUp made it.
    void TearDown() override
    {
        // A test's runner may capture that test's local variables by reference. Left registered,
        // it would reach into a finished stack frame the next time a dialog is run.
        zyl::AppServices::Set<VideoDialogRunner::Runner>(nullptr);
        WMVDetails::ForgetAcceptedSettings();
        CompressorDetails::ForgetAcceptedSettings();
        // Deletes only an application made by SetUp; with a borrowed one the pointer is empty and
        // nothing happens.
        app.reset();
    }

private:
    // QApplication keeps references to argc and argv for as long as it lives, so both have static
    // storage instead of being locals of SetUp.
    static inline int argc = 1;
    // A writable array and not a literal, because argv holds pointers to non-const char.
    static inline char name[] = "pvframework_tests";
    static inline char* argv[] = {name, nullptr};
    std::unique_ptr<QApplication> app;
};

} // namespace

// The first two places are fixed, so they are checked by index. The compressors from index 2 on
// depend on what the installed libavcodec can open, so they are checked by the rules they share,
// and only FFV1 and Motion JPEG are required by name.
TEST(VideoEncoderList, UncompressedFirstThenWindowsMediaThenTheCompressorsThatOpen)
{
    VideoExporter exporter;
    const auto& list = exporter.getAvailableEncoders();
    // Fatal, because the lines below index entries 0 and 1 directly.
    ASSERT_GE(list.size(), 3u) << "uncompressed, Windows Media and at least one compressor";
    EXPECT_EQ(list[0].getName(), L"uncompressed video");
    EXPECT_EQ(list[0].getDefaultExtension(), L"avi");
    EXPECT_EQ(list[0].getDetails()->getDSInstance(), nullptr) << "no encoder: rawvideo BGRA";
    EXPECT_EQ(list[1].getName(), L"Windows Media Video");
    EXPECT_EQ(list[1].getDefaultExtension(), L"wmv");
    EXPECT_EQ(list[1].getDetails()->getContainer(), "asf");
    EXPECT_NE(dynamic_cast<WMVDetails*>(list[1].getDetails().get()), nullptr);
    // A set drops repeated names, so its size can be compared with the number of compressors to
    // find duplicates.
    std::set<std::wstring> names;
    int lossy = 0;
    for (size_t i = 2; i < list.size(); ++i) {
        const auto& e = list[i];
        // Puts the codec name into each failure message; the index alone would mean different
        // codecs on different systems.
        SCOPED_TRACE(e.getDetails()->getCodecName());
        EXPECT_EQ(e.getDefaultExtension(), L"avi");
        EXPECT_EQ(e.getDetails()->getContainer(), "avi");
        ASSERT_NE(e.getDetails()->getDSInstance(), nullptr);
        EXPECT_TRUE(e.getDetails()->getNegotiateSize());
        EXPECT_GE(e.getDetails()->getPixelFormat(), 0);
        // Named as users know them, not by libavcodec's descriptions.
        EXPECT_FALSE(e.getName().empty());
        // Pieces of libavcodec's long names, such as "FFmpeg video codec #1" for ffv1. Finding one
        // would mean that a description was passed on as the name.
        EXPECT_EQ(e.getName().find(L"FFmpeg video codec"), std::wstring::npos);
        EXPECT_EQ(e.getName().find(L"part 2 Microsoft variant"), std::wstring::npos);
        // A lossy compressor has its quality or bit rate to set; a lossless
        // one says so in its name and has nothing to set.
        auto* details = dynamic_cast<CompressorDetails*>(e.getDetails().get());
        ASSERT_NE(details, nullptr);
        EXPECT_EQ(e.hasPropertyPage(), !details->isLossless());
        // Comparing the two truth values catches both mistakes: a lossless codec without the mark
        // and a lossy one with it.
        EXPECT_EQ(e.getName().find(L"(lossless)") != std::wstring::npos, details->isLossless());
        lossy += !details->isLossless();
        names.insert(e.getName());
    }
    // Two entries are taken off for the uncompressed and Windows Media encoders, which the loop
    // skips. A list of 7 must give 5 different names.
    EXPECT_EQ(names.size(), list.size() - 2) << "each compressor once";
    EXPECT_TRUE(names.count(L"FFV1 (lossless)")) << "ffv1 is part of every libavcodec";
    EXPECT_TRUE(names.count(L"Motion JPEG")) << "so is mjpeg";
    EXPECT_GE(lossy, 1);
}

TEST(VideoEncoderList, CopiesShareTheirDetails)
{
    VideoExporter exporter;
    // A copy by value on purpose. Its constness covers the encoder but not the details it points
    // to, so the bit rate can still be changed through it.
    const VideoExporter::Encoder copy = exporter.getAvailableEncoders()[1];
    auto* wmv = dynamic_cast<WMVDetails*>(copy.getDetails().get());
    ASSERT_NE(wmv, nullptr);
    wmv->setBitRate(800000);
    // Asks the exporter again: the rate set through the copy must show in the exporter's own
    // entry, since a user's settings have to reach the encoder that records.
    EXPECT_EQ(dynamic_cast<WMVDetails*>(exporter.getAvailableEncoders()[1].getDetails().get())->getBitRate(), 800000);
    // Starts from the uncompressed entry, which has other details, so that the equality below can
    // only come from the assignment. It compares the pointers, not the settings.
    VideoExporter::Encoder assigned = exporter.getAvailableEncoders()[0];
    assigned = copy;
    EXPECT_EQ(assigned.getDetails(), copy.getDetails());
    EXPECT_EQ(assigned.getName(), L"Windows Media Video");
}

// No dialog is shown here. The fixture is needed because it forgets accepted settings; a rate
// accepted by another test would replace the 1500000 expected first.
TEST_F(WMVPropertiesDialogTest, WindowsMediaDetailsStartWithTheCodecThatExists)
{
    WMVDetails details;
    EXPECT_EQ(details.getBitRate(), 1500000);
    EXPECT_EQ(details.getSizeAlignment(), 4);
    EXPECT_FALSE(details.getNegotiateSize());
    EXPECT_TRUE(details.hasPropertyPage());
    // libavcodec writes neither Windows Media Video 9 codec, but Windows
    // Media Video 8.
    ASSERT_EQ(WMVDetails::CodecCount(), 3u);
    // Compares the characters; EXPECT_EQ on two wide C strings would compare their addresses.
    EXPECT_STREQ(WMVDetails::Codec(0).name, L"Windows Media Video 9");
    EXPECT_STREQ(WMVDetails::Codec(1).name, L"Windows Media Video 9 Advanced Profile");
    EXPECT_STREQ(WMVDetails::Codec(2).name, L"Windows Media Video 8");
    EXPECT_FALSE(WMVDetails::IsCodecAvailable(0));
    EXPECT_FALSE(WMVDetails::IsCodecAvailable(1));
    EXPECT_TRUE(WMVDetails::IsCodecAvailable(2));
    // Codecs 0 and 1 are not available, so the details start at 2 rather than at the first entry
    // of the table.
    EXPECT_EQ(details.getCodec(), 2u);
    EXPECT_EQ(details.getCodecName(), "wmv2");
    // A refused codec must be reported by the return value and must leave the former choice, 2, in
    // place.
    EXPECT_FALSE(details.setCodec(0)) << "not available";
    EXPECT_EQ(details.getCodec(), 2u);
}

TEST(VideoEncoderList, TheUncompressedEncoderHasNoSettingsDialog)
{
    VideoExporter exporter;
    const auto& e = exporter.getAvailableEncoders()[0];
    EXPECT_FALSE(e.hasPropertyPage());
    EXPECT_FALSE(e.hasPropertyPage()) << "asked twice, the same answer";
}

// Checks the dialog straight after construction, before an encoder is added. The texts, limits and
// button roles here are the ones the later tests rely on.
TEST_F(WMVPropertiesDialogTest, TheFormAsBuilt)
{
    WMVPropertiesDialog dialog(nullptr);
    auto& ui = dialog.form();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("WMV Video Properties"));
    EXPECT_EQ(dialog.objectName(), QStringLiteral("WMVPropertiesDialogClass"));
    EXPECT_EQ(ui.labelEncoder->text(), QStringLiteral("&Encoding:"));
    // The buddy receives the focus when the label's shortcut, Alt+E, is pressed.
    EXPECT_EQ(ui.labelEncoder->buddy(), ui.comboBoxEncoder);
    EXPECT_EQ(ui.labelFrameRate->text(), QStringLiteral("Bitrate:"));
    EXPECT_EQ(ui.spinBoxBitRate->minimum(), 1);
    EXPECT_EQ(ui.spinBoxBitRate->maximum(), 50000);
    EXPECT_EQ(ui.spinBoxBitRate->singleStep(), 100);
    EXPECT_EQ(ui.spinBoxBitRate->suffix(), QStringLiteral(" kBit/sec"));
    EXPECT_TRUE(ui.okButton->isDefault());
    // An auto-default button takes over the Enter key when it has the focus. With this off for
    // both buttons, Enter keeps meaning OK even while Cancel is focused.
    EXPECT_FALSE(ui.okButton->autoDefault());
    EXPECT_FALSE(ui.cancelButton->autoDefault());
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowContextHelpButtonHint);
    EXPECT_FALSE(ui.okButton->isEnabled()) << "no codec listed yet";
}

// Rates are set and read in bits per second but shown in whole thousands. 1500999 is cut to 1500
// and comes back as 1500000. 500 would be 0 and is raised to the minimum 1, giving 1000. 90000000
// would be 90000 and is held at 50000.
TEST_F(WMVPropertiesDialogTest, BitRatesShowInKiloBitsWithinTheSpinBoxRange)
{
    struct Case {
        int set, shown, back;
    };
    for (const Case c : {Case{1500000, 1500, 1500000}, Case{1500999, 1500, 1500000}, Case{500, 1, 1000},
                         Case{90000000, 50000, 50000000}}) {
        WMVPropertiesDialog dialog(nullptr);
        dialog.setBitRate(c.set);
        EXPECT_EQ(dialog.form().spinBoxBitRate->value(), c.shown) << c.set;
        EXPECT_EQ(dialog.getBitRate(), c.back) << c.set;
    }
}

// This system has no encoder of either Windows Media Video 9 codec: both
// are listed, greyed out and marked, and Windows Media Video 8, which it
// has, is the one chosen; OK accepts it.
TEST_F(WMVPropertiesDialogTest, WindowsMedia8IsChosenAndTheVideo9CodecsAreMarkedNotAvailable)
{
    WMVPropertiesDialog dialog(nullptr);
    // Adding the codecs in the order of their ids makes row and id equal in this test, so the rows
    // 0 to 2 below stand for codecs 0 to 2.
    for (unsigned id = 0; id < WMVDetails::CodecCount(); ++id)
        dialog.addEncoder(QString::fromWCharArray(WMVDetails::Codec(id).name), id, WMVDetails::IsCodecAvailable(id));
    auto& box = *dialog.form().comboBoxEncoder;
    ASSERT_EQ(box.count(), 3);
    EXPECT_EQ(box.itemText(0), QStringLiteral("Windows Media Video 9 (not available on this system)"));
    EXPECT_EQ(box.itemText(1), QStringLiteral("Windows Media Video 9 Advanced Profile (not available on this system)"));
    EXPECT_EQ(box.itemText(2), QStringLiteral("Windows Media Video 8"));
    // Whether a single row is enabled is kept in the combo box's item model, which for a plain
    // QComboBox is a QStandardItemModel. The cast gives null if the dialog uses another model.
    auto* model = qobject_cast<QStandardItemModel*>(box.model());
    ASSERT_NE(model, nullptr);
    EXPECT_FALSE(model->item(0)->isEnabled());
    EXPECT_FALSE(model->item(1)->isEnabled());
    EXPECT_TRUE(model->item(2)->isEnabled());
    // Codec 0 is listed but disabled, so the request must fall through to 2, the only enabled row.
    dialog.setSelectedEncoder(0);
    EXPECT_EQ(dialog.getSelectedEncoder(), 2u) << "the codec that exists";
    EXPECT_TRUE(dialog.form().okButton->isEnabled());
    fwtest::VideoDialogPicture(dialog, "wmv-properties");
    // click() does nothing on a disabled button, so this depends on the enabled state checked
    // above. The dialog needs no event loop for it: accepting sets its result at once.
    dialog.form().okButton->click();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
}

// The settings dialog of the Windows Media details runs through the video
// dialogs' runner; what it accepts is the recording's, and stays for the
// details of later exporters in the run. Cancel changes nothing.
TEST_F(WMVPropertiesDialogTest, TheAcceptedBitRateIsUsedAndKept)
{
    int shown = 0;
    int bitRate = 400;
    bool accept = true;
    // Takes the place of showing the dialog and waiting for a user. The variables are captured by
    // reference, so changing accept and bitRate further down changes what the second run does.
    zyl::AppServices::Set<VideoDialogRunner::Runner>([&](QDialog& dialog) {
        ++shown;
        auto* wmv = qobject_cast<WMVPropertiesDialog*>(&dialog);
        // ASSERT_NE returns without a value and cannot be used in a lambda that returns an int,
        // hence the plain check followed by an early return.
        EXPECT_NE(wmv, nullptr);
        if (!wmv)
            return int(QDialog::Rejected);
        // The field counts in kBit/sec: 400 here becomes 400000 in the details.
        wmv->form().spinBoxBitRate->setValue(bitRate);
        (accept ? wmv->form().okButton : wmv->form().cancelButton)->click();
        return dialog.result();
    });
    WMVDetails details;
    details.doPropertyPage(nullptr);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(details.getBitRate(), 400000);
    EXPECT_EQ(details.getCodec(), 2u);
    // What a recording's encoder is given.
    AVCodecContext* context = avcodec_alloc_context3(nullptr);
    // The allocation gives null when it fails, and the context is read below.
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(details.configure(context, 64, 48, zyl::FrameClock::RateOf(10.0)));
    EXPECT_EQ(context->bit_rate, 400000);
    // Takes the address of the pointer, frees the context and sets the pointer to null.
    avcodec_free_context(&context);
    // The next export makes new details: they start from the accepted rate.
    WMVDetails next;
    EXPECT_EQ(next.getBitRate(), 400000);
    accept = false;
    bitRate = 9000;
    // The runner now enters 9000 and clicks Cancel. Had the entry been taken over, the rate would
    // be 9000000 instead of 400000.
    next.doPropertyPage(nullptr);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(next.getBitRate(), 400000) << "cancelled";
    // Details made after the cancel show that the kept rate is untouched too, not only that of the
    // object whose dialog was cancelled.
    EXPECT_EQ(WMVDetails().getBitRate(), 400000);
}

// A higher quality means a lower quantiser. The values fit a straight line from 1 giving 31 to 100
// giving 2, rounded to the nearest: 50 gives 31 - 49 * 29 / 99 = 16.65, so 17. Qualities outside 1
// to 100 count as the nearest end, so 0 gives 31 and 150 gives 2.
TEST(VideoCompressorSettings, QualityMapsOntoTheQuantiserRange)
{
    const std::pair<int, int> cases[] = {{100, 2}, {1, 31}, {85, 6}, {50, 17}, {0, 31}, {150, 2}};
    for (const auto& [quality, quantiser] : cases)
        EXPECT_EQ(CompressorDetails::QuantiserOf(quality), quantiser) << quality;
}

// A lossy compressor is set up with its quality (a fixed quantiser) or its
// bit rate; a lossless one with neither.
TEST(VideoCompressorSettings, TheEncoderIsGivenTheQualityOrTheBitRate)
{
    // This test has no fixture to do it, and the details below would otherwise start from settings
    // accepted earlier in the run.
    CompressorDetails::ForgetAcceptedSettings();
    CompressorDetails mjpeg("mjpeg", L"Motion JPEG", false);
    mjpeg.setPixelFormat(AV_PIX_FMT_YUVJ420P);
    // Reads libavcodec's own default rate from an untouched context, so that "bit rate not set"
    // can be checked without writing that number into the test.
    AVCodecContext* fresh = avcodec_alloc_context3(nullptr);
    const int64_t defaultRate = fresh->bit_rate;
    avcodec_free_context(&fresh);
    // Uses a new context for each call, so no value can remain from the configuration before, and
    // copies the three fields out before the context is freed.
    auto configured = [](CompressorDetails& d) {
        AVCodecContext* c = avcodec_alloc_context3(nullptr);
        EXPECT_TRUE(d.configure(c, 64, 48, zyl::FrameClock::RateOf(25.0)));
        const std::tuple<bool, int, int64_t> got{(c->flags & AV_CODEC_FLAG_QSCALE) != 0, c->global_quality,
                                                 c->bit_rate};
        avcodec_free_context(&c);
        return got;
    };
    CompressorDetails::Settings s;
    s.mode = CompressorDetails::Mode::Quality;
    s.quality = 100;
    mjpeg.setSettings(s);
    // Quality 100 is quantiser 2, which libavcodec expects multiplied by FF_QP2LAMBDA. The bit
    // rate must stay at the default in this mode.
    EXPECT_EQ(configured(mjpeg), std::make_tuple(true, 2 * FF_QP2LAMBDA, defaultRate));
    s.mode = CompressorDetails::Mode::BitRate;
    s.bitRate = 2000000;
    mjpeg.setSettings(s);
    // The settings still carry quality 100 from before; in bit rate mode it must have no effect,
    // so the flag is off and the global quality is 0.
    EXPECT_EQ(configured(mjpeg), std::make_tuple(false, 0, int64_t(2000000)));
    s.bitRate = 1;
    mjpeg.setSettings(s);
    // Read back before any configure call: the limit is applied when the settings are stored, so a
    // dialog would show the corrected rate as well.
    EXPECT_EQ(mjpeg.getSettings().bitRate, CompressorDetails::kMinBitRate) << "clamped";

    CompressorDetails ffv1("ffv1", L"FFV1 (lossless)", true);
    ffv1.setPixelFormat(AV_PIX_FMT_BGR0);
    EXPECT_FALSE(ffv1.hasPropertyPage());
    EXPECT_EQ(configured(ffv1), std::make_tuple(false, 0, defaultRate));
}

// "<name> Properties": the mode picks which field is editable; what is
// accepted holds for later details of that compressor, not of others.
TEST_F(WMVPropertiesDialogTest, CompressorSettingsAreAskedAndKept)
{
    {
        CompressorPropertiesDialog dialog(QStringLiteral("Motion JPEG"), nullptr);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Motion JPEG Properties"));
        auto* quality = dialog.findChild<QSpinBox*>(QStringLiteral("spinBoxQuality"));
        auto* rate = dialog.findChild<QSpinBox*>(QStringLiteral("spinBoxBitRate"));
        auto* byRate = dialog.findChild<QRadioButton*>(QStringLiteral("radioButtonBitRate"));
        // Children are found by object name, and findChild gives null for a name the form does not
        // have. Stopping here avoids using such a pointer.
        ASSERT_TRUE(quality && rate && byRate);
        EXPECT_TRUE(quality->isEnabled());
        EXPECT_FALSE(rate->isEnabled());
        EXPECT_EQ(quality->suffix(), QStringLiteral(" %"));
        EXPECT_EQ(rate->suffix(), QStringLiteral(" kBit/sec"));
        fwtest::VideoDialogPicture(dialog, "compressor-properties");
        // Checking this button unchecks the quality button of the same group, and the two fields
        // swap their enabled states.
        byRate->setChecked(true);
        EXPECT_FALSE(quality->isEnabled());
        EXPECT_TRUE(rate->isEnabled());
    }
    // Answers the dialog as a user who switches to a bit rate of 1200 kBit/sec and clicks OK.
    zyl::AppServices::Set<VideoDialogRunner::Runner>([](QDialog& dialog) {
        auto* compressor = qobject_cast<CompressorPropertiesDialog*>(&dialog);
        EXPECT_NE(compressor, nullptr);
        if (!compressor)
            return int(QDialog::Rejected);
        compressor->findChild<QRadioButton*>(QStringLiteral("radioButtonBitRate"))->setChecked(true);
        compressor->findChild<QSpinBox*>(QStringLiteral("spinBoxBitRate"))->setValue(1200);
        compressor->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
        return dialog.result();
    });
    CompressorDetails mpeg4("mpeg4", L"MPEG-4", false);
    EXPECT_EQ(mpeg4.getSettings().mode, CompressorDetails::Mode::Quality) << "at first";
    mpeg4.doPropertyPage(nullptr);
    EXPECT_EQ(mpeg4.getSettings().mode, CompressorDetails::Mode::BitRate);
    EXPECT_EQ(mpeg4.getSettings().bitRate, 1200000);
    // A second object for the same codec, made after the dialog was accepted. It gets both mode
    // and rate from what was kept, as nothing is set on it here.
    const CompressorDetails later("mpeg4", L"MPEG-4", false);
    EXPECT_EQ(later.getSettings().bitRate, 1200000);
    EXPECT_EQ(later.getSettings().mode, CompressorDetails::Mode::BitRate);
    // Settings are kept per codec: switching mpeg4 to a bit rate must leave mjpeg in its first
    // mode, Quality.
    const CompressorDetails other("mjpeg", L"Motion JPEG", false);
    EXPECT_EQ(other.getSettings().mode, CompressorDetails::Mode::Quality);
}

// With only the Advanced Profile at hand, asking for codec 0 selects it,
// and accepting keeps it and the bit rate for the next dialog.
TEST_F(WMVPropertiesDialogTest, OnlyTheAdvancedProfileAvailable)
{
    {
        WMVPropertiesDialog dialog(nullptr);
        // Here id 1 sits in row 0, so the expected 1 below shows that the selection is given as a
        // codec id and not as a row number.
        dialog.addEncoder(QStringLiteral("Windows Media Video 9 Advanced Profile"), 1);
        dialog.setSelectedEncoder(0);
        EXPECT_EQ(dialog.getSelectedEncoder(), 1u);
        EXPECT_TRUE(dialog.form().okButton->isEnabled());
        dialog.setBitRate(2500000);
        dialog.form().okButton->click();
        EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
        EXPECT_EQ(dialog.getBitRate(), 2500000);
    }
    WMVPropertiesDialog next(nullptr);
    // The first dialog is gone by now, so 2500 can only come from the values kept when OK was
    // clicked. It is there before an encoder has been added.
    EXPECT_EQ(next.form().spinBoxBitRate->value(), 2500) << "the bit rate accepted last";
    next.addEncoder(QStringLiteral("Windows Media Video 9"), 0);
    next.addEncoder(QStringLiteral("Windows Media Video 9 Advanced Profile"), 1);
    // Both codecs are enabled and setSelectedEncoder is not called, so adding the encoders alone
    // must bring back codec 1, although codec 0 was added first.
    EXPECT_EQ(next.getSelectedEncoder(), 1u) << "the codec accepted last is preselected";
}
