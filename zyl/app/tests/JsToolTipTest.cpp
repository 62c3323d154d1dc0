// The program's feature tooltip without a model: where its scripts come
// from, and what a "script:///" link runs or refuses (also for a model
// whose user has not allowed its scripts).
#include <gtest/gtest.h>

#include "AtelioApp.h"
#include "JsToolTip.h"
#include "LogCapture.h"
#include "Utils/ModelTrust.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>

using zyl::AtelioApp;
using zyl::JsToolTip;

namespace {

// Everything the scripts printed while a link was followed.
struct Printed {
    QStringList lines;
    QMetaObject::Connection connection;
    Printed()
    {
        connection = QObject::connect(AtelioApp::Instance(), &AtelioApp::ScriptPrintOutput,
                                      [this](const QString& text) { lines << text; });
    }
    ~Printed() { QObject::disconnect(connection); }
};

const QString Definition = QStringLiteral(
    "Roof: %RoofMaterial%<tooltip>"
    "<script id=\"whole\">print('whole ran')</script>"
    "<script id=\"fn\" entrypoint=\"onFeature\">function onFeature(row, cls) { print('fn ran'); }</script>"
    "<script id=\"twice\">print('first')</script>"
    "<script id=\"twice\">print('second')</script>"
    "<script>print('no id')</script>"
    "</tooltip>");

QString Element()
{
    return Definition.mid(Definition.indexOf(QStringLiteral("<tooltip>")));
}

// A balloon made as the program makes one, for a feature.
JsToolTip* Balloon(const QString& userElement, zyl::ToolTip::FeatureKey feature = {3, 7})
{
    zyl::ToolTip* balloon = zyl::ToolTip::Show(Definition, nullptr, zyl::ToolTip::Modal, userElement);
    auto* tip = dynamic_cast<JsToolTip*>(balloon);
    if (tip)
        tip->setFeatureId(feature);
    return tip;
}

} // namespace

TEST(JsToolTip, TheProgramsFactoryMakesScriptTooltipsFromTheUsersElementOnly)
{
    std::unique_ptr<JsToolTip> user(Balloon(Element()));
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->scripts().keys(), (QStringList{"fn", "twice", "whole"}));
    EXPECT_EQ(user->scripts().value("whole").entryPoint, JsToolTip::NoEntryPoint);
    EXPECT_EQ(user->scripts().value("fn").entryPoint, QStringLiteral("onFeature"));
    EXPECT_EQ(user->scripts().value("twice").script, QStringLiteral("print('second')")) << "the later one wins";

    // The same text from imported data: shown, but no script is taken.
    std::unique_ptr<JsToolTip> imported(Balloon(QString()));
    ASSERT_NE(imported, nullptr);
    EXPECT_TRUE(imported->scripts().isEmpty());
}

TEST(JsToolTip, ScriptLinksRunTableEntriesOnlyAndOnlyForARealFeature)
{
    std::unique_ptr<JsToolTip> tip(Balloon(Element()));
    ASSERT_NE(tip, nullptr);
    {
        Printed printed;
        emit tip->scriptActivated(QStringLiteral("script:///whole"));
        EXPECT_EQ(printed.lines, QStringList{"whole ran"});
    }
    {
        // No file is ever run for a key: an existing script file is no id.
        const QString file = QDir::temp().absoluteFilePath(QStringLiteral("plenvia-jstooltip.js"));
        QFile script(file);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("print('file ran')");
        script.close();
        zyltest::LogCapture log(zyl::LogLevel::Warn);
        Printed printed;
        emit tip->scriptActivated(QStringLiteral("script:///") + file);
        EXPECT_TRUE(printed.lines.isEmpty());
        EXPECT_EQ(
            log.count(QStringLiteral("JavaScript: The specified script \"%1\" doesn't exist.").arg(file).toStdString()),
            1);
        QFile::remove(file);
    }
    {
        // With an entry point but no open model there is no row: nothing runs.
        Printed printed;
        emit tip->scriptActivated(QStringLiteral("script:///fn"));
        EXPECT_TRUE(printed.lines.isEmpty());
    }
    for (const zyl::ToolTip::FeatureKey invalid : {zyl::ToolTip::FeatureKey{-1, 7}, zyl::ToolTip::FeatureKey{3, -1}}) {
        tip->setFeatureId(invalid);
        zyltest::LogCapture log(zyl::LogLevel::Warn);
        Printed printed;
        emit tip->scriptActivated(QStringLiteral("script:///whole"));
        EXPECT_TRUE(printed.lines.isEmpty());
        EXPECT_EQ(log.count(QStringLiteral("JavaScript: Unable to run script using (%1, %2) class/feature IDs.")
                                .arg(invalid.first)
                                .arg(invalid.second)
                                .toStdString()),
                  1);
    }

    // A definition from imported data: its links run nothing.
    std::unique_ptr<JsToolTip> imported(Balloon(QString()));
    ASSERT_NE(imported, nullptr);
    Printed printed;
    emit imported->scriptActivated(QStringLiteral("script:///whole"));
    EXPECT_TRUE(printed.lines.isEmpty());
}

// The scripts of a model's class tooltip run only once the model's user
// allowed them: a model without that answer (a copy someone sent) runs
// none, and says so, when nobody is there to answer the question.
TEST(JsToolTip, ScriptsOfAModelTheUserHasNotAllowedDoNotRun)
{
    const QString model = QDir::temp().absoluteFilePath(QStringLiteral("plenvia-jstooltip-received.sqlite"));
    ASSERT_EQ(zyl::ModelTrust::Remembered(model), zyl::ModelTrust::Answer::None);
    zyl::ToolTip* balloon = zyl::ToolTip::Show(Definition, nullptr, zyl::ToolTip::Modal, Element(),
                                               zyl::ToolTip::Origin::ModelClass, model);
    std::unique_ptr<JsToolTip> tip(dynamic_cast<JsToolTip*>(balloon));
    ASSERT_NE(tip, nullptr);
    tip->setFeatureId({3, 7});
    EXPECT_EQ(tip->scripts().keys(), (QStringList{"fn", "twice", "whole"})) << "read, not run";
    zyltest::LogCapture log(zyl::LogLevel::Warn);
    Printed printed;
    emit tip->scriptActivated(QStringLiteral("script:///whole"));
    EXPECT_TRUE(printed.lines.isEmpty());
    EXPECT_EQ(
        log.count(QStringLiteral("JavaScript: The scripts of the model \"%1\" are not allowed; \"whole\" does not run.")
                      .arg(model)
                      .toStdString()),
        1);
}

// A link of the tooltip's markup that is no script opens as a feature's link
// does: web addresses and plain files, never a program or a desktop
// launcher a received model holds.
TEST(JsToolTip, OtherLinksOpenOnlyWhatAFeaturesLinkOpens)
{
    std::unique_ptr<JsToolTip> tip(Balloon(Element()));
    ASSERT_NE(tip, nullptr);
    const QString folder = QDir::temp().absoluteFilePath(QStringLiteral("plenvia-jstooltip-links"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const auto write = [&folder](const QString& name, bool executable) {
        QFile file(folder + "/" + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.close();
        if (executable)
            file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
        return QUrl::fromLocalFile(file.fileName()).toString();
    };
    const QString plain = write(QStringLiteral("notes.txt"), false);
    const QString program = write(QStringLiteral("run.sh"), true);
    const QString launcher = write(QStringLiteral("open.desktop"), false);
    // The desktop is asked through a handler that opens nothing.
    QObject desktop;
    for (const char* scheme : {"http", "https", "file"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &desktop, "open");
    zyltest::LogCapture log(zyl::LogLevel::Warn);
    for (const QString& link : {QStringLiteral("https://example.org/roof"), plain, program, launcher})
        emit tip->scriptActivated(link);
    for (const char* scheme : {"http", "https", "file"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    const auto refused = [&log](const QString& link) {
        return log.count("that are not programs are opened): " + link.toStdString());
    };
    EXPECT_EQ(0, refused(QStringLiteral("https://example.org/roof")));
    EXPECT_EQ(0, refused(plain));
    EXPECT_EQ(1, refused(program));
    EXPECT_EQ(1, refused(launcher));
    QDir(folder).removeRecursively();
}
