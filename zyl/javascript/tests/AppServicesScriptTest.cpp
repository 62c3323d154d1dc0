// The services of "app" that need no open document: models, providers,
// coordinate systems, Sleep, and the errors of the members that need a
// document or a view when there is none.

#include "JsTestSupport.h"

#include "MakeConnectionString.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>

namespace jstest {

namespace {

// The message a statement throws, or "no error".
QString Caught(vlmr::js::Engine& engine, const QString& statement)
{
    // The statement goes in as the body of a function, so a bare expression is evaluated and its
    // value dropped. String(e) gives an Error object as "Error: ..." but a thrown string as it is:
    // the statement "throw 'a model'" comes back as "a model". A statement that does not parse is
    // not caught here, because the whole wrapper then fails to parse.
    return engine
        .evaluateScript(
            QStringLiteral("(function() { try { %1; return 'no error'; } catch (e) { return String(e); } })()")
                .arg(statement),
            QString())
        .toString();
}

TEST_F(EngineTest, MembersThatNeedADocumentOrAViewSayWhatIsMissing)
{
    const QString noDocument = QStringLiteral("Error: Failed to access the document instance");
    const QString noView = QStringLiteral("Error: Failed to access the document's view");
    // The two-argument arg() fills both places of %1. For NewCityModel the text reads "wrong
    // argument type in call to NewCityModel; candidates are", then a new line with
    // "NewCityModel(NewModelConfig, uri, credentials)". The final newline is part of the
    // comparison.
    const QString typeError =
        QStringLiteral("Error: TypeError: wrong argument type in call to %1; candidates are\n%1%2\n");
    // Each row compares the whole text. A row that expects "no error" carries its own check in the
    // statement and throws a short string when the check fails, which then shows up in place of
    // "no error". The rows share one engine, so the row that reads app.LastError makes the failing
    // call in the same statement.
    const struct {
        const char* statement;
        QString expected;
    } cases[] = {
        {"app.GenerateTileCache()", noDocument},
        {"app.InvalidateTileCache(1)", noDocument},
        {"app.ActiveSelectionSet", noDocument},
        {"app.Themes", noView},
        {"app.Reelcast", noView},
        {"app.ZoomToSelection()", noView},
        {"app.CreateSnapshot('/tmp/never.png', 10, 10)", noView},
        {"app.UpdateProjectThumbnail()", noView},
        {"app.NewModel(null, 'x')",
         typeError.arg(QStringLiteral("NewCityModel"), QStringLiteral("(NewModelConfig, uri, credentials)"))},
        {"app.NewModel(new vlmr.Vec2d(), 'x')",
         typeError.arg(QStringLiteral("NewCityModel"), QStringLiteral("(NewModelConfig, uri, credentials)"))},
        {"app.NewDocument(null, 'x')",
         typeError.arg(QStringLiteral("NewDocument"), QStringLiteral("(NewModelConfig, uri, credentials)"))},
        {"app.AllowDocumentClose(null)",
         typeError.arg(QStringLiteral("AllowDocumentClose"), QStringLiteral("(Document)"))},
        {"app.CloseDocument(null)", typeError.arg(QStringLiteral("CloseDocument"), QStringLiteral("(Document)"))},
        {"app.GetStyles(13)", typeError.arg(QStringLiteral("GetStyles"), QStringLiteral("(zyl.Enums.CatalogType)"))},
        // Nothing missing: empty results without an error.
        {"if (app.ActiveModel !== null) throw 'a model'", QStringLiteral("no error")},
        {"if (app.ActiveDocument() !== null) throw 'a document'", QStringLiteral("no error")},
        {"if (app.DocumentAt(-1) !== null || app.DocumentAt(app.DocumentCount()) !== null) throw 'a document'",
         QStringLiteral("no error")},
        {"if (app.GetStyles(-1).length !== 0) throw 'styles'", QStringLiteral("no error")},
        {"app.CreateModelDb(null, 'x')",
         typeError.arg(QStringLiteral("CreateModelDb"), QStringLiteral("(NewModelConfig, uri)"))},
        // A model that cannot be made: null, and why in app.LastError.
        {"if (app.CreateModelDb(new vlmr.NewModelConfig(), '') !== null) throw 'db';"
         "if (app.LastError != 'CreateModelDb: no model was made at \"\"') throw app.LastError",
         QStringLiteral("no error")},
        {"if (app.ReprojectPointDbToLL84(new vlmr.Vec2d(1, 2)) !== null) throw 'point'", QStringLiteral("no error")},
        {"if (app.RemoteApps.length !== 0 || app.IsRemoteAppAvailable('Viewer')) throw 'peers'",
         QStringLiteral("no error")},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the printed
    // statement tells which row it was.
    for (const auto& c : cases)
        EXPECT_EQ(Caught(*engine, QString::fromUtf8(c.statement)), c.expected) << c.statement;
}

TEST_F(EngineTest, SleepKeepsTheEventLoopRunning)
{
    bool fired = false;
    // Only a running event loop can fire this timer. It is due at 100 ms, well inside the sleep of
    // 0.4 seconds, so fired stays false if Sleep merely blocks the thread.
    QTimer::singleShot(100, [&] { fired = true; });
    QElapsedTimer clock;
    clock.start();
    run(QStringLiteral("app.Sleep(0.4)"));
    // Read once, directly after the call, so that both bounds judge the same value: at least the
    // 400 ms asked for, and below 3000 ms to leave room for a slow machine.
    const qint64 waited = clock.elapsed();
    EXPECT_TRUE(fired);
    EXPECT_GE(waited, 400);
    EXPECT_LT(waited, 3000);
    clock.restart();
    // Zero and negative times return at once; the two calls share one limit of 100 ms.
    run(QStringLiteral("app.Sleep(0); app.Sleep(-1)"));
    EXPECT_LT(clock.elapsed(), 100);
}

TEST_F(EngineTest, TheBestFittingUtmZoneOfABox)
{
    // Salzburg lies in zone 33 north.
    const QString wkt =
        run(QStringLiteral("app.GetBestFittingUTM84ProjectionWkt(new vlmr.BBox2d(13.0, 47.7, 13.1, 47.8))")).toString();
    // UTM zones are 6 degrees wide and count from 180 west: (13.0 + 180) / 6 = 32.17, whole part
    // 32, plus 1 gives zone 33. The latitudes are positive, hence the N.
    EXPECT_TRUE(wkt.contains(QStringLiteral("33N"))) << wkt.toStdString();
    // A box without an extent, a null box and an unknown coordinate system all give an empty
    // string. A script null would fail here, as its toString() is "null".
    EXPECT_EQ(run(QStringLiteral("app.GetBestFittingUTM84ProjectionWkt(new vlmr.BBox2d())")).toString(), QString());
    EXPECT_EQ(run(QStringLiteral("app.GetBestFittingUTM84ProjectionWkt(null)")).toString(), QString());
    EXPECT_EQ(
        run(QStringLiteral("app.GetBestFittingUTM84ProjectionWkt(new vlmr.BBox2d(13, 47, 14, 48), 'no such system')"))
            .toString(),
        QString());
}

TEST_F(ModelTest, ModelsOpenWithTheSuffixRuleAndNewOnesLandUnderTheCurrentFolder)
{
    // The test's model is open at "path"; its name without the suffix opens
    // the same model, in any case of the suffix.
    const QString bare = QString::fromStdString(file).chopped(7);
    // The 7 characters chopped off are the length of ".sqlite", so a file "city.sqlite" is asked
    // for as "city".
    EXPECT_EQ(eval(QStringLiteral("app.OpenModel('%1').Name").arg(bare)), QStringLiteral("Testville"));
    EXPECT_EQ(eval(QStringLiteral("app.OpenModel('%1', '').Name").arg(bare)), QStringLiteral("Testville"));
    // A suffix in another case is kept as it is (no "city.SQLITE.sqlite").
    EXPECT_EQ(eval(QStringLiteral("app.OpenModel('%1.SQLITE') === null").arg(bare)), QStringLiteral("true"));
    // Unlike OpenModel, IsOpenModel does not complete the name: the bare name is false although
    // the model it would open is open.
    EXPECT_EQ(eval(QStringLiteral("app.IsOpenModel(path) + ',' + app.IsOpenModel('%1')").arg(bare)),
              QStringLiteral("true,false"));
    EXPECT_EQ(eval(QStringLiteral("app.OpenModel('%1/missing/none') === null").arg(folder())), QStringLiteral("true"));

    // The current folder belongs to the whole process. It is put back right after the script ran
    // and before the expectations, so a failed one cannot leave later tests in the wrong folder.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder()));
    // A refused creation gives "none" instead of a script error on null, and the comparison below
    // then fails with the recorded errors in its message.
    const QString made = eval(QStringLiteral("var c = new vlmr.NewModelConfig(); c.Name = 'Relative';"
                                             "c.CoordSysWkt = 'UTM84-32N';"
                                             "c.Extent = new vlmr.BBox2d(500000, 5400000, 500100, 5400100);"
                                             "var m = app.NewModel(c, 'relative'); m ? m.ModelUri : 'none'"));
    QDir::setCurrent(before);
    // The former folder is current again here, so a ModelUri that had stayed relative would
    // resolve against that one and not match.
    EXPECT_EQ(QFileInfo(made).absoluteFilePath(), QDir(folder()).absoluteFilePath(QStringLiteral("relative.sqlite")))
        << made.toStdString() << " " << errors().toStdString();
    EXPECT_TRUE(QFileInfo(made).isAbsolute());
    // Sorted so that the order of OpenModels does not matter. The repeated OpenModel calls above
    // must not have added a second Testville.
    EXPECT_EQ(eval(QStringLiteral("app.OpenModels.map(function(m) { return m.Name; }).sort().join(',')")),
              QStringLiteral("Relative,Testville"));
}

TEST_F(ModelTest, ProvidersAreListedByTheirExactExtension)
{
    // The length test comes first, so an empty list gives false and not an error on p[0].
    EXPECT_EQ(eval(QStringLiteral(
                  "var p = app.GetDataProviders('.gpkg'); p.length > 0 && p[0].Extensions.indexOf('.gpkg') >= 0")),
              QStringLiteral("true"))
        << errors().toStdString();
    // The dot is part of the extension; without it no provider matches.
    EXPECT_EQ(eval(QStringLiteral("app.GetDataProviders('gpkg').length")), QStringLiteral("0"));
    // The expected text comes from the C++ function itself, so this pins the agreement of script
    // and C++ and not the format of the string.
    EXPECT_EQ(eval(QStringLiteral("app.MakeConnectionString('Tesmo.SQLite', '/data/a.sqlite')")),
              QString::fromStdWString(vexa::MakeConnectionString(L"Tesmo.SQLite", L"/data/a.sqlite")));
}

} // namespace

} // namespace jstest
