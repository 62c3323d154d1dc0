// The video export's library, loaded by the framework on the first export:
// found beside the framework's library, and a clear message when it is
// missing or is not the video export.
#include "ModalAnswers.h"
#include "WidgetTestFixture.h"

#include "Widgets/Video/VideoExportController.h"
#include "Widgets/Video/VideoExportModule.h"

#include "ScratchFolder.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace {

using zyl::VideoExportModule;

class VideoExportModuleTest : public fwtest::WidgetTest {
protected:
    void TearDown() override
    {
        VideoExportModule::SetFolder(QString());
        fwtest::WidgetTest::TearDown();
    }
};

} // namespace

TEST_F(VideoExportModuleTest, TheModuleLiesBesideTheFrameworkAndHandsOverTheExports)
{
    const QString folder = VideoExportModule::FrameworkFolder();
    EXPECT_TRUE(QFileInfo(QDir(folder).filePath("libpvframework.so")).isFile()) << folder.toStdString();
    QString error;
    const VideoExportModule::Entry* entry = VideoExportModule::Get(&error);
    ASSERT_NE(entry, nullptr) << error.toStdString();
    EXPECT_EQ(entry->version, VideoExportModule::kVersion);
    // The controller's own exports (this program links the library too,
    // so the loaded module is the same one).
    EXPECT_EQ(entry->exportVideo, &zyl::VideoExportController::ExportVideo);
    EXPECT_EQ(entry->exportVideoUncompressed, &zyl::VideoExportController::ExportVideoUncompressed);
    EXPECT_EQ(VideoExportModule::Get(), entry);
}

TEST_F(VideoExportModuleTest, AModuleThatCannotServeIsRefusedWithTheReason)
{
    plenviatest::ScratchFolder scratch("videomodule");
    const std::string framework = VideoExportModule::FrameworkFolder().toStdString();
    struct Case {
        const char* what;
        std::function<void(const std::string& folder)> make;
        const char* reason;
    } cases[] = {
        {"no file", [](const std::string&) {}, "cannot be loaded (cannot open shared object file"},
        {"not a library",
         [](const std::string& folder) { std::ofstream(folder + "/libpvvideo.so") << "not a library"; },
         "cannot be loaded"},
        // A library of this build, but not the video export: no entry.
        {"another library",
         [&](const std::string& folder) {
             std::filesystem::create_symlink(framework + "/libpvcore.so", folder + "/libpvvideo.so");
         },
         "is not the video export of this program"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = scratch.path() + "/" + std::to_string(++n);
        std::filesystem::create_directories(folder);
        c.make(folder);
        QString error;
        EXPECT_EQ(VideoExportModule::Load(QString::fromStdString(folder), &error), nullptr);
        // The file named once, with the reason.
        EXPECT_EQ(error.count(QString::fromStdString(folder + "/libpvvideo.so")), 1) << error.toStdString();
        EXPECT_TRUE(error.contains(c.reason)) << error.toStdString();
    }
}

TEST_F(VideoExportModuleTest, AnExportWithoutTheModuleSaysWhyAndWritesNothing)
{
    plenviatest::ScratchFolder scratch("videomissing");
    VideoExportModule::SetFolder(QString::fromStdString(scratch.path()));
    const QString file = QString::fromStdString(scratch.file("tour.avi"));
    for (int round = 0; round < 2; ++round) {
        QString shown;
        fwtest::ModalAnswers answers({fwtest::NoteAndOk(shown)});
        if (round == 0)
            EXPECT_FALSE(VideoExportModule::ExportVideoUncompressed(nullptr, nullptr, 64, 48, 10.0, file));
        else
            VideoExportModule::ExportVideo(nullptr, nullptr);
        EXPECT_TRUE(shown.startsWith("Error: The video export is not available: the library ")) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QString::fromStdString(scratch.path() + "/libpvvideo.so"))) << shown.toStdString();
        EXPECT_FALSE(QFile::exists(file));
    }
    // The module back in its folder: found again.
    VideoExportModule::SetFolder(QString());
    EXPECT_NE(VideoExportModule::Get(), nullptr);
}
