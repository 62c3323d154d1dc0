// The video export controller without a view: the number of frames a
// duration takes at a frame rate, a cancel between frames, the texts of the
// exporter's error codes, the proposed file names in a documents folder and
// the refusal of sizes and frame rates that no video can have. The export
// of a real view's storyboard, read back with ffprobe, is a document view
// test (tests/docview/).
#include "ModalAnswers.h"
#include "WidgetTestFixture.h"

#include "Widgets/Video/VideoExportController.h"

#include "GrafoGraphicsContext.h"
#include "Sequence.h"
#include "Storyboard.h"
#include "StoryboardShot.h"

#include "ScratchFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QAbstractButton>
#include <QMessageBox>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

using zyl::VideoExportController;
using zyl::VideoExporter;
using zyl::VideoExportImpl;

// A graphics context that only counts the video frames asked of it.
class CountingContext : public zyl::GrafoGraphicsContext {
public:
    void renderNextVideoFrame() override { ++frames; }
    int frames = 0;
};

// A sequence of one still shot lasting the given seconds.
std::unique_ptr<Navora::Sequence> SequenceOf(double seconds)
{
    auto sequence = std::make_unique<Navora::Sequence>();
    auto* shot = new Navora::StoryboardShot();
    shot->type = Navora::StoryboardShot::Still;
    shot->duration = seconds;
    shot->waitingTime = 0.0;
    sequence->AddShot(shot);
    return sequence;
}

class VideoExportControllerTest : public fwtest::WidgetTest {};

} // namespace

// The frames of a duration are those whose time lies before its end, so
// that the video lasts as long as the storyboard (within one frame).
TEST_F(VideoExportControllerTest, FramesOfADurationAreThoseThatStartBeforeItsEnd)
{
    struct Case {
        double seconds;
        double frameRate;
        int frames;
    } cases[] = {
        {2.0, 25.0, 50},
        // Thirty steps of 1/30 make 1 s: no frame beyond it.
        {1.0, 30.0, 30},
        {1.0, 30000.0 / 1001.0, 30},
        {3.06, 12.0, 37},
        {0.0, 30.0, 0},
        {0.5, 10.0, 5},
        {0.05, 10.0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s at " << c.frameRate << " fps");
        std::unique_ptr<Navora::Sequence> sequence = SequenceOf(c.seconds);
        ASSERT_DOUBLE_EQ(sequence->GetDuration(), c.seconds);
        Navora::Storyboard storyboard;
        CountingContext context;
        VideoExportImpl job(&storyboard, &context, 1.0 / c.frameRate, nullptr, sequence.get());
        int between = 0;
        job.betweenFrames = [&] {
            ++between;
            return true;
        };
        EXPECT_TRUE(job.run());
        EXPECT_EQ(context.frames, c.frames);
        EXPECT_EQ(job.framesRendered(), c.frames);
        // Events are processed between frames, not after the last one.
        EXPECT_EQ(between, std::max(0, c.frames - 1));
    }
}

TEST_F(VideoExportControllerTest, ACancelBetweenFramesEndsTheJobAfterTheCurrentFrame)
{
    std::unique_ptr<Navora::Sequence> sequence = SequenceOf(2.0);
    Navora::Storyboard storyboard;
    CountingContext context;
    VideoExportImpl job(&storyboard, &context, 1.0 / 25.0, nullptr, sequence.get());
    int between = 0;
    job.betweenFrames = [&] { return ++between < 3; };
    EXPECT_FALSE(job.run());
    EXPECT_EQ(context.frames, 3);
}

TEST_F(VideoExportControllerTest, ErrorCodesDecodeToTheirTexts)
{
    const QString cannotOpen = "Cannot open video file for writing.";
    const QString stopping = "Internal error during stopping video encoding.";
    const struct {
        int code;
        QString text;
    } cases[] = {
        {0, "No error"},
        {1, "Cannot setup video encoding. Check encoder settings or try a different encoder."},
        {2, cannotOpen},
        {3, "Encoder is incompatible. Check encoder settings or try a different encoder."},
        {4, "Internal error: out of graphics memory."},
        {5, "Internal error: timeout while sending video frame to encoder. Is the disk full?"},
        {6, "Internal error: timeout while receiving video frame for encoding"},
        {7, "Internal error"},
        {8, cannotOpen},
        {9, "Internal error: cannot start video encoding."},
        {10, stopping},
        {11, stopping},
        {12, QString()},
        {-1, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VideoExportController::DecodeVideoExporterErrorCode(c.code), c.text) << c.code;
}

TEST_F(VideoExportControllerTest, ProposedNamesInTheDocumentsFolder)
{
    plenviatest::ScratchFolder scratch("videoname");
    // The documents folder is made when it is missing.
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", QByteArray::fromStdString(scratch.path()));
    const QString documents = VideoExportController::DocumentsFolder();
    qputenv("HOME", oldHome);
    ASSERT_TRUE(documents.endsWith(QDir::separator()));
    EXPECT_TRUE(QFileInfo(documents).isDir()) << documents.toStdString();

    struct Case {
        std::vector<const char*> files;
        const char* proposed;
    } cases[] = {
        {{}, "video.avi"},
        {{"video.avi"}, "video (1).avi"},
        {{"video.avi", "video (1).avi"}, "video (2).avi"},
        {{"video.avi", "video (3).avi"}, "video (4).avi"},
        {{"VIDEO.AVI"}, "video (1).avi"},
        {{"video (2).wmv", "video(5).avi", "video (x).avi", "my video (9).avi"}, "video.avi"},
        {{"video (99999999999).avi", "video (7).avi"}, "video (8).avi"},
    };
    int round = 0;
    for (const Case& c : cases) {
        const QString folder = documents + "case" + QString::number(round++) + "/";
        ASSERT_TRUE(QDir().mkpath(folder));
        for (const char* name : c.files) {
            QFile file(folder + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        EXPECT_EQ(VideoExportController::ProposedFileName(folder, "avi"), folder + c.proposed) << folder.toStdString();
    }
    // A folder named like a video is no video.
    const QString folder = documents + "folders/";
    ASSERT_TRUE(QDir().mkpath(folder + "video (4).avi"));
    EXPECT_EQ(VideoExportController::ProposedFileName(folder, "avi"), folder + "video.avi");
}

TEST_F(VideoExportControllerTest, ScriptExportsRefuseRatesAndSizesNoVideoHas)
{
    struct Case {
        int width, height;
        double frameRate;
        const char* message;
    } cases[] = {
        {64, 48, 0.0, "frame rate"}, {64, 48, -10.0, "frame rate"},  {64, 48, 1000.5, "frame rate"},
        {0, 48, 10.0, "video size"}, {64, 4097, 10.0, "video size"}, {-5, 48, 10.0, "video size"},
    };
    plenviatest::ScratchFolder scratch("videorefuse");
    const QString file = QString::fromStdString(scratch.file("refused.avi"));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at " << c.frameRate);
        QString shown;
        fwtest::ModalAnswers answers({fwtest::NoteAndOk(shown)});
        EXPECT_FALSE(
            VideoExportController::ExportVideoUncompressed(nullptr, nullptr, c.width, c.height, c.frameRate, file));
        EXPECT_TRUE(shown.startsWith("Error: ")) << shown.toStdString();
        EXPECT_TRUE(shown.contains(c.message)) << shown.toStdString();
        EXPECT_FALSE(VideoExportController::HasExporter());
        EXPECT_FALSE(QFile::exists(file));
    }
    // Valid settings without a view: nothing happens, silently.
    fwtest::ModalAnswers none({[](QWidget* modal) {
        ADD_FAILURE() << "unexpected box";
        modal->close();
    }});
    EXPECT_FALSE(VideoExportController::ExportVideoUncompressed(nullptr, nullptr, 64, 48, 10.0, file));
    EXPECT_EQ(none.given(), 0);
    EXPECT_FALSE(VideoExportController::HasExporter());
}
