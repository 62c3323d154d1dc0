// The kinds of import configuration as scripts see them, over a model made
// by the application: the script object WrapImportConfig makes for each
// provider key, the kinds' constructors, their validated enumeration
// setters, the LandXML identifiers that a write appends, the YBX height
// flag, and the vector kind's mapping script.

#include "JsTestSupport.h"

#include "DataProvider.h"
#include "JsDataImportConfig.h"
#include "LandXMLImportConfig.h"
#include "Model.h"
#include "RasterImportConfig.h"
#include "VexaImportConfig.h"
#include "YbxImportConfig.h"
#include "ZylicImportConfig.h"

#include "CoreApplication.h"
#include "CoreCityModel.h"
#include "DataProviderRegistry.h"
#include "IDataProvider.h"
#include "IEnumerate.h"
#include "LandXMLSamples.h"
#include "ScratchFolder.h"
#include "DataImportConfig.h"
#include "RasterDataImportConfig.h"

#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

namespace jstest {
namespace {

using ImportKindsScript = ModelTest;

// A configuration whose key no script class knows.
struct OtherConfig : zyl::api::RasterDataImportConfig {
    using RasterDataImportConfig::RasterDataImportConfig;
    // The type is a raster configuration in C++, so a null from WrapImportConfig shows that the
    // script class is chosen by this key and not by the C++ type.
    const wchar_t* providerGuid() const override { return L"ZYL_OTHER_CFG"; }
};

// A provider that hands out a vector, an unknown and a YBX configuration
// per file, lists no extensions, and throws for a file named "boom".
struct FakeProvider : zyl::api::IDataProvider {
    // Declared as a file provider, since the tests connect it to paths.
    int getType() const override { return FileType; }
    const wchar_t* getName() const override { return L"Fake"; }
    const wchar_t* getFriendlyName() const override { return L"A fake provider"; }
    void fileConnect(zyl::api::CoreCityModel* model,
                     zyl::IEnumerate<std::shared_ptr<zyl::api::DataImportConfig>>& configs,
                     const wchar_t* path) override
    {
        // The path is only looked at for its ending; the file is never opened, so its content does
        // not matter.
        const std::wstring file = path;
        // The length is checked first because size() - 4 is unsigned: for a shorter path it would
        // wrap to a huge position and compare would throw std::out_of_range instead of the
        // intended error.
        if (file.size() >= 4 && file.compare(file.size() - 4, 4, L"boom") == 0)
            throw std::runtime_error("the fake provider cannot read boom");
        // The unknown kind is handed out between two known ones, so a null that was dropped or
        // moved would shift the YBX entry away from index 2.
        configs(zyl::api::DataImportConfig::Create(model, L"ZYL_VEXA_CFG"));
        configs(std::make_shared<OtherConfig>(model));
        configs(zyl::api::DataImportConfig::Create(model, L"ZYL_YBX_CFG"));
    }
};

// Runs the script class DataProvider over the fake provider: first the good files, then a provider
// that throws, then a missing file, and last a good file again to see the error text emptied.
TEST_F(ImportKindsScript, DataProviderWrapsEachConfigurationAndKeepsNullsInPlace)
{
    plenviatest::ScratchFolder folder("js-fake-provider");
    // The files must exist, because a missing one is answered with "no such file", as the case
    // "gone" shows. Each stream is a temporary, closed at the end of its statement, so the data is
    // on disk before the scripts run.
    for (const char* name : {"x", "y", "boom"})
        std::ofstream(folder.file(name)) << "data";
    // The script object shares ownership of the provider, so no other reference to it has to be
    // kept here.
    engine->globalObject().setProperty(
        QStringLiteral("fake"), engine->toScriptValue(new vlmr::js::DataProvider(std::make_shared<FakeProvider>())));
    engine->globalObject().setProperty(QStringLiteral("dir"), QString::fromStdString(folder.path()));
    // Array elements are evaluated from left to right, so app.LastError is read after both
    // connects. One file gives 3 entries, the null included, and two files give 6. The comma at
    // the end of the expected text is followed by the empty LastError.
    EXPECT_EQ(eval(QStringLiteral("var a = fake.FileConnect(model, dir + '/x');"
                                  "[fake.Name, fake.Extensions.length, a.length, a[0].ProviderGuid, a[1] === null,"
                                  " a[2].ProviderGuid, fake.FilesConnect(model, [dir + '/x', dir + '/y']).length,"
                                  " app.LastError].join()")),
              QStringLiteral("Fake,0,3,ZYL_VEXA_CFG,true,ZYL_YBX_CFG,6,"));
    EXPECT_TRUE(recorder.errors.isEmpty()) << errors().toStdString();
    // A provider's exception reaches the script as a file that gave nothing,
    // told in app.LastError with the file and the cause; so does a file
    // that is not there.
    EXPECT_EQ(eval(QStringLiteral("var b = fake.FileConnect(model, dir + '/boom');"
                                  "[b.length, app.LastError.indexOf('nothing to import from ' + dir + '/boom') == 0,"
                                  " app.LastError.indexOf('the fake provider cannot read boom') > 0].join()")),
              QStringLiteral("0,true,true"));
    // The path is placed in the expected text with the folder's own spelling, the same one the
    // script got through dir.
    EXPECT_EQ(eval(QStringLiteral("[fake.FileConnect(model, dir + '/gone').length, app.LastError].join()")),
              QStringLiteral("0,no such file: ") + QString::fromStdString(folder.file("gone")));
    // A call that works empties it again.
    EXPECT_EQ(eval(QStringLiteral("fake.FileConnect(model, dir + '/x'); app.LastError")), QString());
    // Neither the throwing provider nor the missing file may have raised a script error: both are
    // told only through app.LastError and an empty array.
    EXPECT_TRUE(recorder.errors.isEmpty()) << errors().toStdString();
}

// Checks for each known key both the class of the script object and that it works on the very
// configuration it was given, not on a copy.
TEST_F(ImportKindsScript, WrapImportConfigMakesTheClassOfEachKey)
{
    const struct {
        const wchar_t* key;
        const char* className;
    } cases[] = {
        {L"ZYL_VEXA_CFG", "vlmr::js::VexaImportConfig"},       {L"ZYL_YBX_CFG", "vlmr::js::YbxImportConfig"},
        {L"ZYL_LANDXML_CFG", "vlmr::js::LandXMLImportConfig"}, {L"ZYL_RASTER_CFG", "vlmr::js::RasterImportConfig"},
        {L"ZYL_ZYLIC_CFG", "vlmr::js::ZylicImportConfig"},
    };
    for (const auto& c : cases) {
        // Create picks the core class by the key; the check names the key when it gives nothing.
        std::shared_ptr<zyl::api::DataImportConfig> core = zyl::api::DataImportConfig::Create(model.get(), c.key);
        ASSERT_TRUE(core) << QString::fromWCharArray(c.key).toStdString();
        vlmr::js::DataImportConfig* wrapped = vlmr::js::DataImportConfig::WrapImportConfig(core);
        // An ASSERT, since the pointer is dereferenced in the lines below.
        ASSERT_NE(wrapped, nullptr);
        // The pointer has the base type, but metaObject() is virtual and gives the name of the
        // real class, with its namespaces. EXPECT_STREQ compares the characters and not the
        // pointers.
        EXPECT_STREQ(wrapped->metaObject()->className(), c.className);
        // The script object shares the core configuration.
        EXPECT_EQ(wrapped->coreConfig(), core);
        // Each round replaces the global cfg, so the script always speaks to the configuration of
        // this key.
        engine->globalObject().setProperty(QStringLiteral("cfg"), engine->toScriptValue(wrapped));
        // The name is written by the script and read back natively on the next line, which would
        // fail if the wrapper held a copy.
        EXPECT_EQ(eval(QStringLiteral("cfg.Name = 'shared'; cfg.ProviderGuid")), QString::fromWCharArray(c.key));
        EXPECT_EQ(core->m_name, L"shared");
    }
    // A null for an unknown key is a normal answer and not an error, as the empty error list
    // confirms.
    EXPECT_EQ(vlmr::js::DataImportConfig::WrapImportConfig(std::make_shared<OtherConfig>(model.get())), nullptr);
    EXPECT_TRUE(recorder.errors.isEmpty()) << errors().toStdString();
}

// The same rule for the four kinds in the table: one model makes a fresh configuration with the
// kind's key and ID 0; other argument lists raise a TypeError that names the class.
TEST_F(ImportKindsScript, ConstructorsTakeExactlyOneModel)
{
    const struct {
        const char* name;
        const char* key;
    } kinds[] = {{"VexaImportConfig", "ZYL_VEXA_CFG"},
                 {"ZylicImportConfig", "ZYL_ZYLIC_CFG"},
                 {"YbxImportConfig", "ZYL_YBX_CFG"},
                 {"LandXMLImportConfig", "ZYL_LANDXML_CFG"}};
    for (const auto& k : kinds) {
        const QString name = QString::fromUtf8(k.name);
        EXPECT_EQ(eval(QStringLiteral("var c = new vlmr.%1(model); [c.ProviderGuid, c.ID, c.HasBeenImported].join()")
                           .arg(name)),
                  QStringLiteral("%1,0,false").arg(QString::fromUtf8(k.key)));
        // Checked before the refused calls, whose recorded errors would hide one from the valid
        // call.
        EXPECT_TRUE(recorder.errors.isEmpty()) << errors().toStdString();
        // The argument lists to refuse: none, a text in place of the model, and one model too
        // many.
        for (const QString& args : {QString(), QStringLiteral("'model'"), QStringLiteral("model, model")}) {
            recorder.clear();
            // The form of arg with two texts fills both places in one pass, so nothing inside args
            // can be taken for a place marker.
            run(QStringLiteral("new vlmr.%1(%2)").arg(name, args));
            // Exactly one error is expected for each call; the ASSERT also guards the access to
            // errors[0] below.
            ASSERT_EQ(recorder.errors.size(), 1) << k.name << "(" << args.toStdString() << ")";
            EXPECT_TRUE(recorder.errors[0].contains(
                QStringLiteral("TypeError: wrong argument type in call to %1; candidates are\n%1(Model)").arg(name)))
                << recorder.errors[0].toStdString();
        }
        // Drops the last expected error; otherwise the check for an empty list would fail for the
        // next kind.
        recorder.clear();
    }
    // The cast gives the null pointer the type Model*, so that the constructor taking a model is
    // the one called.
    EXPECT_THROW(vlmr::js::VexaImportConfig(static_cast<vlmr::js::Model*>(nullptr)), std::exception);
    EXPECT_THROW(vlmr::js::ZylicImportConfig(static_cast<vlmr::js::Model*>(nullptr)), std::exception);
    EXPECT_THROW(vlmr::js::YbxImportConfig(static_cast<vlmr::js::Model*>(nullptr)), std::exception);
    EXPECT_THROW(vlmr::js::LandXMLImportConfig(static_cast<vlmr::js::Model*>(nullptr)), std::exception);
}

// A refused write must do two things: raise a TypeError naming the setter, and leave the value
// stored before it. The table holds, for each property, one accepted write followed by the refused
// ones.
TEST_F(ImportKindsScript, EnumSettersRefuseInvalidValues)
{
    // The three objects stay globals of the engine, so the rows below work on the same state and
    // depend on their order.
    run(QStringLiteral("var v = new vlmr.VexaImportConfig(model), y = new vlmr.YbxImportConfig(model),"
                       " l = new vlmr.LandXMLImportConfig(model);"));
    // One row is a script that writes, the setter named in the expected error, the property to
    // read back and the number it must then have.
    const struct {
        const char* write;
        const char* setter; // the type error's name, or "" for a stored value
        const char* read;
        const char* value;
    } cases[] = {
        {"v.ZHandling = 2", "", "v.ZHandling", "2"},
        {"v.ZHandling = 3", "SetZHandling", "v.ZHandling", "2"},
        {"v.ZHandling = 'text'", "SetZHandling", "v.ZHandling", "2"},
        {"y.AnchorType = 3", "", "y.AnchorType", "3"},
        {"y.AnchorType = 4", "SetAnchorType", "y.AnchorType", "3"},
        {"y.AnchorType = -1", "SetAnchorType", "y.AnchorType", "3"},
        {"l.LandXMLType = 4", "", "l.LandXMLType", "4"},
        {"l.LandXMLType = 5", "SetLandXMLType", "l.LandXMLType", "4"},
        {"l.LandXMLType = -1", "SetLandXMLType", "l.LandXMLType", "4"},
        {"l.LandXMLType = 'x'", "SetLandXMLType", "l.LandXMLType", "4"},
    };
    for (const auto& c : cases) {
        // The error count is per row, so the error of the row before must go first.
        recorder.clear();
        run(QString::fromUtf8(c.write));
        // Looks at the first character: an empty setter name means the write is to be accepted.
        if (*c.setter) {
            // Stops the test if the write was accepted silently, since errors[0] would then not
            // exist.
            ASSERT_EQ(recorder.errors.size(), 1) << c.write;
            EXPECT_TRUE(recorder.errors[0].contains(
                QStringLiteral("TypeError: wrong argument type in call to %1; candidates are\n%1(zyl.Enums.")
                    .arg(QString::fromUtf8(c.setter))))
                << recorder.errors[0].toStdString();
        } else {
            EXPECT_TRUE(recorder.errors.isEmpty()) << c.write << ": " << errors().toStdString();
        }
        // Read after accepted and refused writes alike. For example ZHandling = 2 is stored, then
        // 3 and 'text' are refused, and all three rows read 2. Number() makes the enumeration
        // value a plain number for the comparison.
        EXPECT_EQ(eval(QStringLiteral("Number(%1)").arg(QString::fromUtf8(c.read))), QString::fromUtf8(c.value))
            << c.write;
    }
}

// Assigning to SourceIdentifiers adds to the list and does not replace it, which a script that
// assigns twice has to reckon with.
TEST_F(ImportKindsScript, LandXmlSourceIdentifiersWriteAppends)
{
    // Step by step: a,b and then c give a,b,c; the empty array adds nothing and does not clear the
    // list; assigning the list to itself gives a,b,c,a,b,c. The fresh part "|0|0" is an empty
    // Style, no identifiers and type 0.
    EXPECT_EQ(eval(QStringLiteral("var l = new vlmr.LandXMLImportConfig(model);"
                                  "var fresh = [l.Style, l.SourceIdentifiers.length, Number(l.LandXMLType)].join('|');"
                                  "l.SourceIdentifiers = ['a', 'b']; l.SourceIdentifiers = ['c'];"
                                  "var three = l.SourceIdentifiers.join();"
                                  "l.SourceIdentifiers = []; var same = l.SourceIdentifiers.join();"
                                  "l.SourceIdentifiers = l.SourceIdentifiers;"
                                  "[fresh, three, same, l.SourceIdentifiers.join()].join(' / ')")),
              QStringLiteral("|0|0 / a,b,c / a,b,c / a,b,c,a,b,c"));
    EXPECT_TRUE(recorder.errors.isEmpty()) << errors().toStdString();
}

// A LandXML file connected by its provider through the script class: one
// LandXMLImportConfig per kind of element the file holds, and the write of
// SourceIdentifiers appends (writing back what was read doubles the list).
TEST_F(ImportKindsScript, LandXmlFileThroughItsProvider)
{
    // writeFile puts the sample below the scratch folder and returns the path that the provider
    // search and the script use.
    const QString path = writeFile(QStringLiteral("site.xml"), QString::fromStdString(lxsamples::AllKinds()));
    // Collects the providers that the registry offers for a path; the shared pointers keep them
    // usable after the search.
    struct Providers : zyl::IEnumerate<std::shared_ptr<zyl::api::IDataProvider>> {
        std::vector<std::shared_ptr<zyl::api::IDataProvider>> items;
        bool operator()(const std::shared_ptr<zyl::api::IDataProvider>& p) override
        {
            items.push_back(p);
            return true;
        }
    } providers;
    // The provider is found by the file, as an application would do it, and not constructed
    // directly.
    zyl::api::CoreApplication::Instance()->getDataProviderRegistry().ProvidersFor(path.toStdWString().c_str(),
                                                                                  providers);
    // front() on an empty vector is undefined, so the test must stop here when no provider was
    // found.
    ASSERT_FALSE(providers.items.empty());
    // Only the first provider offered is used; the name LandXML in the expected text below proves
    // that it is the right one.
    engine->globalObject().setProperty(QStringLiteral("provider"),
                                       engine->toScriptValue(new vlmr::js::DataProvider(providers.items.front())));
    // Each configuration becomes "key:type", so the text checks the number of configurations,
    // their types 0 to 4 and their order at once.
    EXPECT_EQ(
        eval(QStringLiteral("var cs = provider.FileConnect(model, '%1'); var kinds = [];"
                            "for (var i = 0; i < cs.length; ++i)"
                            "  kinds.push(cs[i].ProviderGuid + ':' + Number(cs[i].LandXMLType));"
                            "[provider.Name, kinds.join()].join(' / ')")
                 .arg(path)),
        QStringLiteral(
            "LandXML / ZYL_LANDXML_CFG:0,ZYL_LANDXML_CFG:1,ZYL_LANDXML_CFG:2,ZYL_LANDXML_CFG:3,ZYL_LANDXML_CFG:4"));
    // cs is still there from the script before, and cs[0] is the configuration of type 0. Its
    // identifiers were filled in by the provider, and the write still appends to them: Ground,Top
    // becomes Ground,Top,Ground,Top.
    EXPECT_EQ(eval(QStringLiteral(
                  "var s = cs[0]; var before = s.SourceIdentifiers.join();"
                  "s.SourceIdentifiers = s.SourceIdentifiers; [before, s.SourceIdentifiers.join()].join(' / ')")),
              QStringLiteral("Ground,Top / Ground,Top,Ground,Top"));
    EXPECT_TRUE(recorder.errors.isEmpty()) << errors().toStdString();
}

// With Is3D false, Import changes the configuration itself: the position 1,2,3 is left as 1,2 with
// a NaN height, even though the import fails. The position is therefore written again before the
// second run, where Is3D is true and the height 3 stays.
TEST_F(ImportKindsScript, YbxImportWithoutIs3DDropsTheHeight)
{
    // Incomplete configurations: the import itself fails (undefined), the
    // height is dropped before it runs.
    EXPECT_EQ(
        eval(QStringLiteral("var y = new vlmr.YbxImportConfig(model);"
                            "var fresh = [y.InvertOrientation, y.InvertAxisSign, y.FlipYZ, y.Is3D].join();"
                            "y.FlipYZ = true; var flags = [y.InvertOrientation, y.InvertAxisSign, y.FlipYZ].join();"
                            "y.Position = new vlmr.Vec3d(1, 2, 3); var r = y.Import();"
                            "var flat = [y.Position.X, y.Position.Y, isNaN(y.Position.Z), r === undefined].join();"
                            "y.Is3D = true; y.Position = new vlmr.Vec3d(1, 2, 3); y.Import();"
                            "[fresh, flags, flat, y.Position.Z].join(' / ')")),
        QStringLiteral("false,false,false,false / false,false,true / 1,2,true,true / 3"));
    EXPECT_TRUE(recorder.errors.isEmpty()) << errors().toStdString();
}

// ImportScript and PropertyMapping are two views of one setting: a stored mapping is returned as
// it is, and without one ImportScript gives a generated script.
TEST_F(ImportKindsScript, VexaMappingScriptStoredOrGenerated)
{
    // The parameter names tell the scripts apart: the generated one has Process(src, dst), the
    // stored one Process(s, t). Emptying PropertyMapping brings the generated one back. The fresh
    // text starts with six empty fields, then false for ClosedLinesToPolygons and 0 for ZHandling.
    EXPECT_EQ(
        eval(QStringLiteral(
            "var v = new vlmr.VexaImportConfig(model);"
            "var fresh = [v.SrcProviderName, v.SrcConfigString, v.SrcFeatureClassName, v.SrcFilterExpression,"
            " v.SrcGeometryZExpression, v.PropertyMapping, v.ClosedLinesToPolygons, Number(v.ZHandling)].join('|');"
            "var generated = v.ImportScript.indexOf('function Process(src, dst)') >= 0;"
            "v.ImportScript = 'function Process(s, t) { return false; }';"
            "var stored = v.PropertyMapping == v.ImportScript && v.PropertyMapping.indexOf('return false') > 0;"
            "v.PropertyMapping = ''; var back = v.ImportScript.indexOf('function Process(src, dst)') >= 0;"
            "[fresh, generated, stored, back, v.SrcDb === null].join(' / ')")),
        QStringLiteral("||||||false|0 / true / true / true / true"));
    EXPECT_TRUE(recorder.errors.isEmpty()) << errors().toStdString();
    // The exchange-format kind converts to a vector configuration, not the
    // other way round.
    run(QStringLiteral("var z = new vlmr.ZylicImportConfig(model);"));
    // The pointers start as null and are then set from script values; a conversion to a class the
    // object does not have gives null.
    vlmr::js::VexaImportConfig* asVexa = nullptr;
    vlmr::js::ZylicImportConfig* asZylic = nullptr;
    vlmr::js::DataImportConfig* asBase = nullptr;
    asVexa = engine->fromScriptValue<vlmr::js::VexaImportConfig*>(engine->globalObject().property("z"));
    asBase = engine->fromScriptValue<vlmr::js::DataImportConfig*>(engine->globalObject().property("z"));
    // The opposite direction: v is the plain vector configuration made by the first script of this
    // test.
    asZylic = engine->fromScriptValue<vlmr::js::ZylicImportConfig*>(engine->globalObject().property("v"));
    EXPECT_NE(asVexa, nullptr);
    EXPECT_NE(asBase, nullptr);
    EXPECT_EQ(asZylic, nullptr);
    // The "in" test shows that the exchange-format object also carries the vector kind's
    // ImportScript property, while its key stays its own.
    EXPECT_EQ(eval(QStringLiteral("[z.ProviderGuid, z.IsContourData, 'ImportScript' in z].join()")),
              QStringLiteral("ZYL_ZYLIC_CFG,false,true"));
}

} // namespace
} // namespace jstest
