#include "ScriptApi.h"

#include "Application.h"
#include "BBox2d.h"
#include "BBox3d.h"
#include "Color.h"
#include "Engine.h"
#include "Enums.h"
#include "ValueConversions.h"
#include "Vec2d.h"
#include "Vec3d.h"
#include "Vlmr.h"
#include "JsDatabase.h"
#include "JsFeatureSet.h"
#include "JsSelectionSet.h"
#include "ModelInfo.h"
#include "JsFile.h"
#include "Model.h"
#include "NewModelConfig.h"
#include "Ui.h"
#include "UrlReader.h"
#include "JsVexaGeometry.h"
#include "JsVexaRow.h"
#include "DataProvider.h"
#include "JsDataImportConfig.h"
#include "ThemeConfig.h"
#include "ThemeType.h"
#include "Themes.h"
#include "VexaDb.h"
#include "PropertyMapping.h"
#include "QtObjectWrapper.h"

#include "PropertyMappingRegistry.h"

#include <QScriptEngine>

namespace vlmr {
namespace js {

namespace {

// The constructors of the value types, which mapping scripts have too.
void AddValueClasses(QScriptEngine* engine, QScriptValue global, QScriptValue vlmr)
{
    Vec2d::AddClass(engine, vlmr, QStringLiteral("Vec2d"));
    Vec3d::AddClass(engine, vlmr, QStringLiteral("Vec3d"));
    BBox2d::AddClass(engine, vlmr, QStringLiteral("BBox2d"));
    BBox3d::AddClass(engine, vlmr, QStringLiteral("BBox3d"));
    Color::AddClass(engine, vlmr, QStringLiteral("Color"));
    // The geometry constructor is a global of its own.
    VexaGeometry::AddClass(engine, global, QStringLiteral("Geometry"));
}

} // namespace

void RegisterScriptApi(QScriptEngine* engine)
{
    // 1. Value conversions: Int64, wide strings, dates, the lists (the
    //    classes' lists in their place among them), the enumerations.
    RegisterValueConversions(engine);
    RegisterListConversion<QVector<Color*>>(engine, "QVector<Color*>");
    RegisterListConversion<QVector<ThemeType*>>(engine, "QVector<ThemeType*>");
    Enums::RegisterEnumTypes(engine);
    // Qt's own objects that the program hands out (widgets, actions, forms)
    // as guarded wrappers; the classes below then register their own types.
    QtObjectWrapper::Install(engine);

    // 2. Global functions.
    QScriptValue global = engine->globalObject();
    global.setProperty(QStringLiteral("include"), engine->newFunction(&Engine::Include, 0));
    global.setProperty(QStringLiteral("print"), engine->newFunction(&Engine::Print, 0));
    global.setProperty(QStringLiteral("log"), engine->newFunction(&Engine::Print, 0));
    global.setProperty(QStringLiteral("gc"), engine->newFunction(&Engine::GC, 0));

    // 3. Global objects, owned by the engine as its children.
    global.setProperty(QStringLiteral("vlmr"), engine->newQObject(new Vlmr(engine), QScriptEngine::QtOwnership));
    global.setProperty(QStringLiteral("vexa"), engine->newQObject(new Vexa(engine), QScriptEngine::QtOwnership),
                       QScriptValue::KeepExistingFlags);
    global.setProperty(QStringLiteral("file"), engine->newQObject(new File(engine), QScriptEngine::QtOwnership));
    global.setProperty(QStringLiteral("ui"), engine->newQObject(new Ui(engine), QScriptEngine::QtOwnership));
    // "app" is a child of the engine too, so it goes (and leaves the
    // application's signals) with it.
    global.setProperty(QStringLiteral("app"), engine->newQObject(new Application(engine), QScriptEngine::QtOwnership));

    // 4. Pointer types of the classes scripts receive but cannot construct
    //    (VexaDatabase, VexaTable, VexaRow, Model, FeatureSet, SelectionSet,
    //    DataProvider, DataImportConfig, Document) join here with their
    //    classes.
    VexaDatabase::AddClass(engine);
    VexaTable::AddClass(engine);
    VexaRow::AddClass(engine);
    Model::AddClass(engine);
    RegisterListConversion<QVector<Model*>>(engine, "QVector<Model*>");
    FeatureSet::AddClass(engine);
    SelectionSet::AddClass(engine);
    DataProvider::AddClass(engine);
    DataImportConfig::AddClass(engine);
    Document::AddClass(engine);

    // 5. Constructors on "vlmr".
    QScriptValue vlmr = global.property(QStringLiteral("vlmr"));
    AddValueClasses(engine, global, vlmr);
    UrlReader::AddClass(engine, vlmr, QStringLiteral("UrlReader"));
    Enums::AddClass(engine, vlmr, QStringLiteral("Enums"));
    ModelInfo::AddClass(engine, vlmr, QStringLiteral("ModelInfo"));
    Database::AddClass(engine, vlmr, QStringLiteral("Db"));
    NewModelConfig::AddClass(engine, vlmr, QStringLiteral("NewModelConfig"));
    // The import configurations of the kinds with a script class.
    DataImportConfig::AddKindClasses(engine, vlmr);

    // 6. The themes: the collection's pointer type, then the constructors
    //    "Theme" and "ThemeConfig" on "vlmr"; the storyboard player.
    Themes::AddClass(engine);
    Reelcast::AddClass(engine);
    ThemeType::AddClass(engine, vlmr, QStringLiteral("Theme"));
    ThemeConfig::AddClass(engine, vlmr, QStringLiteral("ThemeConfig"));
}

void RegisterMappingScriptApi(QScriptEngine* engine)
{
    RegisterValueConversions(engine);
    RegisterListConversion<QVector<Color*>>(engine, "QVector<Color*>");
    Enums::RegisterEnumTypes(engine);

    QScriptValue global = engine->globalObject();
    global.setProperty(QStringLiteral("print"), engine->newFunction(&Engine::Print, 0));
    global.setProperty(QStringLiteral("log"), engine->newFunction(&Engine::Print, 0));
    global.setProperty(QStringLiteral("gc"), engine->newFunction(&Engine::GC, 0));
    global.setProperty(QStringLiteral("vlmr"), engine->newQObject(new Vlmr(engine), QScriptEngine::QtOwnership));

    VexaRow::AddClass(engine);

    QScriptValue vlmr = global.property(QStringLiteral("vlmr"));
    AddValueClasses(engine, global, vlmr);
    Enums::AddClass(engine, vlmr, QStringLiteral("Enums"));
}

void Initialize()
{
    zyl::api::PropertyMappingRegistry::RegisterMapper(&CreatePropertyMapping);
}

} // namespace js
} // namespace vlmr
