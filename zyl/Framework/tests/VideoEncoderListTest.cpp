// The exporter's encoder list, the Windows Media details and their
// "WMV Video Properties" dialog.
#include "Widgets/Video/VideoExporter.h"
#include "Widgets/Video/WMVDetails.h"
#include "Widgets/Video/WMVPropertiesDialog.h"
#include "Widgets/Video/ui_WMVPropertiesDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardItemModel>

#include <memory>
#include <set>

using zyl::VideoExporter;
using zyl::WMVDetails;
using zyl::WMVPropertiesDialog;

namespace {

// The dialog needs an application object for its test only: other tests of
// this program make application objects of their own, one at a time.
class WMVPropertiesDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QCoreApplication::instance())
            app = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { app.reset(); }

private:
    static inline int argc = 1;
    static inline char name[] = "pvframework_tests";
    static inline char* argv[] = {name, nullptr};
    std::unique_ptr<QApplication> app;
};

} // namespace

TEST(VideoEncoderList, UncompressedFirstThenWindowsMediaThenTheCompressorsThatOpen)
{
    VideoExporter exporter;
    const auto& list = exporter.getAvailableEncoders();
    ASSERT_GE(list.size(), 3u) << "uncompressed, Windows Media and at least one compressor";
    EXPECT_EQ(list[0].getName(), L"uncompressed video");
    EXPECT_EQ(list[0].getDefaultExtension(), L"avi");
    EXPECT_EQ(list[0].getDetails()->getDSInstance(), nullptr) << "no encoder: rawvideo BGRA";
    EXPECT_EQ(list[1].getName(), L"Windows Media Video");
    EXPECT_EQ(list[1].getDefaultExtension(), L"wmv");
    EXPECT_EQ(list[1].getDetails()->getContainer(), "asf");
    EXPECT_NE(dynamic_cast<WMVDetails*>(list[1].getDetails().get()), nullptr);
    std::set<std::wstring> names;
    for (size_t i = 2; i < list.size(); ++i) {
        const auto& e = list[i];
        SCOPED_TRACE(e.getDetails()->getCodecName());
        EXPECT_EQ(e.getDefaultExtension(), L"avi");
        EXPECT_EQ(e.getDetails()->getContainer(), "avi");
        ASSERT_NE(e.getDetails()->getDSInstance(), nullptr);
        EXPECT_FALSE(e.getName().empty()) << "named by the codec's long name";
        EXPECT_TRUE(e.getDetails()->getNegotiateSize());
        EXPECT_GE(e.getDetails()->getPixelFormat(), 0);
        EXPECT_FALSE(e.hasPropertyPage());
        names.insert(e.getName());
    }
    EXPECT_EQ(names.size(), list.size() - 2) << "each compressor once";
    EXPECT_TRUE(names.count(L"FFmpeg video codec #1")) << "ffv1 is part of every libavcodec";
}

TEST(VideoEncoderList, CopiesShareTheirDetails)
{
    VideoExporter exporter;
    const VideoExporter::Encoder copy = exporter.getAvailableEncoders()[1];
    auto* wmv = dynamic_cast<WMVDetails*>(copy.getDetails().get());
    ASSERT_NE(wmv, nullptr);
    wmv->setBitRate(800000);
    EXPECT_EQ(dynamic_cast<WMVDetails*>(exporter.getAvailableEncoders()[1].getDetails().get())->getBitRate(), 800000);
    VideoExporter::Encoder assigned = exporter.getAvailableEncoders()[0];
    assigned = copy;
    EXPECT_EQ(assigned.getDetails(), copy.getDetails());
    EXPECT_EQ(assigned.getName(), L"Windows Media Video");
}

TEST(VideoEncoderList, WindowsMediaDetailsKeepTheirDefaults)
{
    WMVDetails details;
    EXPECT_EQ(details.getBitRate(), 1500000);
    EXPECT_EQ(details.getCodec(), 0u);
    EXPECT_EQ(details.getSizeAlignment(), 4);
    EXPECT_FALSE(details.getNegotiateSize());
    EXPECT_TRUE(details.hasPropertyPage());
    EXPECT_EQ(details.getCodecName(), "wmv2");
    // libavcodec writes neither Windows Media Video 9 codec.
    ASSERT_EQ(WMVDetails::CodecCount(), 2u);
    EXPECT_STREQ(WMVDetails::Codec(0).name, L"Windows Media Video 9");
    EXPECT_STREQ(WMVDetails::Codec(1).name, L"Windows Media Video 9 Advanced Profile");
    EXPECT_FALSE(WMVDetails::IsCodecAvailable(0));
    EXPECT_FALSE(WMVDetails::IsCodecAvailable(1));
}

TEST(VideoEncoderList, TheUncompressedEncoderHasNoSettingsDialog)
{
    VideoExporter exporter;
    const auto& e = exporter.getAvailableEncoders()[0];
    EXPECT_FALSE(e.hasPropertyPage());
    EXPECT_FALSE(e.hasPropertyPage()) << "asked twice, the same answer";
}

TEST_F(WMVPropertiesDialogTest, TheFormAsBuilt)
{
    WMVPropertiesDialog dialog(nullptr);
    auto& ui = dialog.form();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("WMV Video Properties"));
    EXPECT_EQ(dialog.objectName(), QStringLiteral("WMVPropertiesDialogClass"));
    EXPECT_EQ(ui.labelEncoder->text(), QStringLiteral("&Encoding:"));
    EXPECT_EQ(ui.labelEncoder->buddy(), ui.comboBoxEncoder);
    EXPECT_EQ(ui.labelFrameRate->text(), QStringLiteral("Bitrate:"));
    EXPECT_EQ(ui.spinBoxBitRate->minimum(), 1);
    EXPECT_EQ(ui.spinBoxBitRate->maximum(), 50000);
    EXPECT_EQ(ui.spinBoxBitRate->singleStep(), 100);
    EXPECT_EQ(ui.spinBoxBitRate->suffix(), QStringLiteral(" kBit/sec"));
    EXPECT_TRUE(ui.okButton->isDefault());
    EXPECT_FALSE(ui.okButton->autoDefault());
    EXPECT_FALSE(ui.cancelButton->autoDefault());
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowContextHelpButtonHint);
    EXPECT_FALSE(ui.okButton->isEnabled()) << "no codec listed yet";
}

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

// This system has no encoder of either codec: both are listed, greyed out
// and marked, and OK stays off, so only Cancel closes the dialog.
TEST_F(WMVPropertiesDialogTest, CodecsNotAvailableAreShownButCannotBeAccepted)
{
    WMVPropertiesDialog dialog(nullptr);
    for (unsigned id = 0; id < WMVDetails::CodecCount(); ++id)
        dialog.addEncoder(QString::fromWCharArray(WMVDetails::Codec(id).name), id, WMVDetails::IsCodecAvailable(id));
    auto& box = *dialog.form().comboBoxEncoder;
    ASSERT_EQ(box.count(), 2);
    EXPECT_EQ(box.itemText(0), QStringLiteral("Windows Media Video 9 (not available on this system)"));
    auto* model = qobject_cast<QStandardItemModel*>(box.model());
    ASSERT_NE(model, nullptr);
    EXPECT_FALSE(model->item(0)->isEnabled());
    EXPECT_FALSE(model->item(1)->isEnabled());
    dialog.setSelectedEncoder(0);
    EXPECT_FALSE(dialog.form().okButton->isEnabled());
    dialog.form().okButton->click();
    EXPECT_EQ(dialog.result(), 0) << "not accepted";
}

// With only the Advanced Profile at hand, asking for codec 0 selects it,
// and accepting keeps it and the bit rate for the next dialog.
TEST_F(WMVPropertiesDialogTest, OnlyTheAdvancedProfileAvailable)
{
    {
        WMVPropertiesDialog dialog(nullptr);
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
    EXPECT_EQ(next.form().spinBoxBitRate->value(), 2500) << "the bit rate accepted last";
    next.addEncoder(QStringLiteral("Windows Media Video 9"), 0);
    next.addEncoder(QStringLiteral("Windows Media Video 9 Advanced Profile"), 1);
    EXPECT_EQ(next.getSelectedEncoder(), 1u) << "the codec accepted last is preselected";
}
