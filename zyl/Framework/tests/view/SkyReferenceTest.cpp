/*
 * Checks how ZylView::ResolveSkyTexture turns a sky reference into a file path and a status. A
 * temporary folder holds a defaults folder for ":/Resources/" and a user folder for ":/User/", and
 * a table of references is resolved against them. Later calls leave out one of the folders, to
 * tell a folder that is not there from a reference that leads out of it.
 */
#include "ZylView.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Sky = zyl::ZylView::SkyReference;

TEST(SkyReference, ResolvesInsideItsFolderAndRefusesEscapes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString defaults = dir.path() + "/Sky", user = dir.path() + "/model/skies";
    ASSERT_TRUE(QDir().mkpath(defaults + "/sub"));
    ASSERT_TRUE(QDir().mkpath(user));
    // The files stay empty, as only their existence counts. secret.png lies beside the two
    // folders, so the references that climb to it name a real file and cannot pass merely as
    // Missing.
    for (const QString& file :
         {defaults + "/clear.png", defaults + "/sub/dusk.dds", user + "/mine.jpg", dir.path() + "/secret.png"}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    struct Case {
        const char* reference;
        Sky expected;
        QString path; // when resolved or missing
    };
    const Case cases[] = {
        {":/Resources/clear.png", Sky::Resolved, defaults + "/clear.png"},
        {":/Resources/sub/dusk.dds", Sky::Resolved, defaults + "/sub/dusk.dds"},
        {":/User/mine.jpg", Sky::Resolved, user + "/mine.jpg"},
        {":/User/gone.jpg", Sky::Missing, user + "/gone.jpg"},
        {":/Resources/sub/../clear.png", Sky::Resolved, defaults + "/clear.png"},
        {":/Resources/../secret.png", Sky::Refused, QString()},
        {":/User/../../secret.png", Sky::Refused, QString()},
        {":/User/..", Sky::Refused, QString()},
        {":/Resources//etc/passwd", Sky::Refused, QString()},
        {":/Resources/", Sky::Refused, QString()},
        {"clear.png", Sky::Refused, QString()},
        {"", Sky::Refused, QString()},
    };
    for (const Case& c : cases) {
        // Starting from a non-empty string shows that a refused reference clears the output
        // instead of leaving the old value.
        QString resolved = "untouched";
        EXPECT_EQ(zyl::ZylView::ResolveSkyTexture(QString::fromUtf8(c.reference), defaults, user, resolved), c.expected)
            << c.reference;
        EXPECT_EQ(resolved, c.path) << c.reference;
    }
    // Without its folder (none given, or not there) a reference has no
    // file to name, and it is not taken for an escape.
    QString resolved;
    EXPECT_EQ(zyl::ZylView::ResolveSkyTexture(":/User/mine.jpg", defaults, QString(), resolved), Sky::NoFolder);
    EXPECT_EQ(zyl::ZylView::ResolveSkyTexture(":/Resources/clear.png", dir.path() + "/none", user, resolved),
              Sky::NoFolder);
    EXPECT_TRUE(resolved.isEmpty());
    // Climbing out outranks the absent folder: the result is Refused, not NoFolder.
    EXPECT_EQ(zyl::ZylView::ResolveSkyTexture(":/Resources/../secret.png", dir.path() + "/none", user, resolved),
              Sky::Refused);
}

} // namespace
