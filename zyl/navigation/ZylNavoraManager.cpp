/*
 * Builds, wires and tears down the parts through which a 3D view uses the navigation library, and
 * moves their settings to and from a QSettings store. startUp picks the store and runs initialize,
 * which creates the camera operations, wheel and cube, fills them from the store and hands them to
 * the view manager as plain pointers. Two tables tie setting keys to record fields, and reading
 * and writing walk the same tables. shutDown writes the live records out first, then destroys the
 * view manager before the parts it points to.
 */
#include "ZylNavoraManager.h"

#include "ApplicationParameters.h"
#include "Cam3DController.h"
#include "CenterTool.h"
#include "DefaultGyrantParameters.h"
#include "GrafoRenderer.h"
#include "Gyrant.h"
#include "GyrantParameters.h"
#include "Helmring.h"
#include "HelmringParameters.h"
#include "LookAtTool.h"
#include "NavigationBar.h"
#include "OrbitTool.h"
#include "PanTool.h"
#include "RectZoomTool.h"
#include "ShotEditor.h"
#include "ShotSrsTransform.h"
#include "Storyboard.h"
#include "ViewManager.h"
#include "ZoomTool.h"
#include "ZylCam3DControllerObserver.h"
#include "ZylCameraOperations.h"
#include "ZylGyrantObserver.h"
#include "ZylNavigationBarObserver.h"
#include "ZylToolTipContent.h"

#include "Log.h"

#include <QCoreApplication>
#include <QSettings>
#include <QVariant>

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <variant>

namespace zyl {

QString ZylNavoraManager::s_sequenceStorageFolder;

namespace {

using Navora::ApplicationParameters;
using Navora::GyrantParameters;
using Navora::HelmringParameters;

// The navigation settings, in the order they are read and written. Each
// names the record field it fills; floats are stored widened to double.
using WheelField = std::variant<int HelmringParameters::*, double HelmringParameters::*, bool HelmringParameters::*,
                                bool ApplicationParameters::*>;
using CubeField = std::variant<std::int32_t GyrantParameters::*, float GyrantParameters::*, bool GyrantParameters::*>;

// One stored wheel setting. The variant's alternative carries both the field's type and the record
// it belongs to, so std::visit can pick the matching ReadField or WriteField; a field of another
// type needs a new alternative first.
struct WheelSetting {
    const char* key;
    WheelField field;
};

// The cube's counterpart of WheelSetting. Its fields all lie in one record, so no Owner lookup is
// needed.
struct CubeSetting {
    const char* key;
    CubeField field;
};

// A row added here is both read and written without further code. The key is the name in the
// user's store: after a rename the old value is no longer found and the default applies.
const WheelSetting kWheelSettings[] = {
    {"Navora/Helmrings/largeWheelSize", &HelmringParameters::largeWheelSize},
    {"Navora/Helmrings/largeWheelOpacityFactor", &HelmringParameters::largeWheelOpacityFactor},
    {"Navora/Helmrings/miniWheelSize", &HelmringParameters::miniWheelSize},
    {"Navora/Helmrings/miniWheelOpacityFactor", &HelmringParameters::miniWheelOpacityFactor},
    {"Navora/Helmrings/showHUDMessages", &HelmringParameters::showHUDMessages},
    {"Navora/Helmrings/showToolTips", &HelmringParameters::showToolTips},
    {"Navora/Helmrings/showToolCursorText", &HelmringParameters::showToolCursorText},
    {"Navora/Helmrings/alwaysShowWelcome", &HelmringParameters::alwaysShowWelcome},
    {"Navora/Helmrings/haveShownWelcome", &HelmringParameters::haveShownWelcome},
    {"Navora/Helmrings/invertVerticalAxis", &HelmringParameters::invertVerticalAxis},
    {"Navora/Helmrings/flyPlanarMotion", &ApplicationParameters::flyPlanarMotion},
    {"Navora/Helmrings/speedFactor", &HelmringParameters::speedFactor},
    {"Navora/Helmrings/incrementalZoom", &HelmringParameters::incrementalZoom},
    {"Navora/Helmrings/preserveSceneUp", &HelmringParameters::preserveSceneUp},
    {"Navora/Helmrings/toolSelectionSensitivity", &ApplicationParameters::toolSelectionSensitivity},
};

const char* const kWheelTypeKey = "Navora/Helmrings/defaultWheelType";
// No stored type: the wheel keeps its own first type.
constexpr int kNoWheelType = 8;

const CubeSetting kCubeSettings[] = {
    {"Navora/Gyrant/compassAngle", &GyrantParameters::compassAngle},
    {"Navora/Gyrant/dragSnap", &GyrantParameters::dragSnap},
    {"Navora/Gyrant/drawCompass", &GyrantParameters::drawCompass},
    {"Navora/Gyrant/drawUCSMenu", &GyrantParameters::drawUCSMenu},
    {"Navora/Gyrant/minOpacity", &GyrantParameters::minOpacity},
    {"Navora/Gyrant/orientToUCS", &GyrantParameters::orientToUCS},
    {"Navora/Gyrant/preserveSceneUp", &GyrantParameters::preserveSceneUp},
    {"Navora/Gyrant/screenLocation", &GyrantParameters::screenLocation},
    {"Navora/Gyrant/size", &GyrantParameters::size},
    {"Navora/Gyrant/transitionDuration", &GyrantParameters::transitionDuration},
    {"Navora/Gyrant/visible", &GyrantParameters::visible},
    {"Navora/Gyrant/zoomToFitScene", &GyrantParameters::zoomToFitScene},
};

// Read once in initialize, where a missing key counts as true; writeSettings does not store it.
const char* const kNavigationBarDisableKey = "Navora/NavigationBar/disable";

// These keys are written only when a 3D mouse controller exists, so a session without one leaves
// the stored values as they were.
const char* const kCam3DSensitivityKey = "Navora/Cam3DController/sensitivity";
const char* const kCam3DUprightKey = "Navora/Cam3DController/keepSceneUpright";
const char* const kCam3DSelectionKey = "Navora/Cam3DController/selectionSensitivity";
const char* const kCam3DModeKey = "Navora/Cam3DController/navigationMode";
const char* const kCam3DAxesKey = "Navora/Cam3DController/savedAxesState";

// A stored value converted to the field's type; what does not convert
// gives 0 or false.
template <typename T>
T Converted(const QVariant& value)
{
    // Tested first because bool is an integral type too and would otherwise go through toInt. A
    // text value "false" or "0" gives false here.
    if constexpr (std::is_same_v<T, bool>)
        return value.toBool();
    else if constexpr (std::is_integral_v<T>)
        return static_cast<T>(value.toInt());
    else
        return static_cast<T>(value.toDouble());
}

// Floats widen to double in the store, so that a value read back is the
// float that was written.
template <typename T>
QVariant Stored(T value)
{
    if constexpr (std::is_same_v<T, float>)
        return QVariant(static_cast<double>(value));
    else
        return QVariant(value);
}

template <typename Record, typename T>
void ReadField(QSettings& store, const char* key, T Record::*field, Record& record, const Record& defaults)
{
    // The default goes through Stored as well, so a missing key and a present one take the same
    // conversion path back to T.
    record.*field = Converted<T>(store.value(QLatin1String(key), Stored(defaults.*field)));
}

template <typename Record, typename T>
void WriteField(QSettings& store, const char* key, T Record::*field, const Record& record)
{
    store.setValue(QLatin1String(key), Stored(record.*field));
}

// The tools of the view, by the navigation bar's button ids.
enum ToolId : int {
    kLookAtTool = 14,
    kOrbitTool = 15,
    kConstrainedOrbitTool = 16,
    kPanTool = 19,
    kZoomTool = 21,
    kRectZoomTool = 37,
    kCenterTool = 38,
};

// A zoom press becomes a drag only after a few pixels, so a click stays a
// click.
constexpr int kZoomDragThreshold = 4;
constexpr int kCenterToolPivotLabel = 40;
constexpr double kStartSceneRadius = 100.0;
constexpr double kStartWalkSpeed = 10.0;

void SetColour(float (&colour)[3], float r, float g, float b)
{
    colour[0] = r;
    colour[1] = g;
    colour[2] = b;
}

// The two records the wheel's settings fill.
struct WheelRecords {
    HelmringParameters& wheel;
    ApplicationParameters& app;
};

// The two overloads choose the record from the class in the member pointer's type; the pointer's
// value is not used. A bool of ApplicationParameters thus lands in app and a bool of
// HelmringParameters in wheel.
template <typename T>
HelmringParameters& Owner(WheelRecords& records, T HelmringParameters::*)
{
    return records.wheel;
}

template <typename T>
ApplicationParameters& Owner(WheelRecords& records, T ApplicationParameters::*)
{
    return records.app;
}

} // namespace

// Keeps the two window pointers without owning them and builds nothing; the navigation objects
// wait for startUp.
ZylNavoraManager::ZylNavoraManager(QWidget* view, QMainWindow* window, QObject* parent)
    : QObject(parent)
    , viewWidget(view)
    , mainWindow(window)
{
}

// A store made by startUp is a child of this object and is deleted by the QObject base after this
// body, so shutDown can still write to it.
ZylNavoraManager::~ZylNavoraManager()
{
    shutDown();
}

bool ZylNavoraManager::startUp(Navora::Renderer* renderer, bool persist, QSettings* store)
{
    // A second call leaves here before persist and store are looked at, so the running session
    // keeps its own.
    if (started)
        return false;
    persistSettings = persist;
    settings = store;
    if (!settings) {
        settings = new QSettings(QSettings::NativeFormat, QSettings::UserScope, QCoreApplication::organizationName(),
                                 QCoreApplication::applicationName(), this);
    }
    initialize(renderer);
    started = true;
    return true;
}

// Called from initialize, not from the constructor, so an override in a derived class takes
// effect. The caller takes ownership of the result.
Navora::ViewManager* ZylNavoraManager::createViewManager()
{
    return new Navora::ViewManager();
}

// The order matters: readSettings needs the wheel, the cube and the camera operations, the
// observers need the objects they watch, and the view manager is initialised once all its parts
// are set.
bool ZylNavoraManager::initialize(Navora::Renderer* renderer)
{
    // Null for a renderer of another kind; the view manager below still receives the renderer as
    // it was given.
    grafoRenderer = dynamic_cast<Navora::GrafoRenderer*>(renderer);

    cameraOps = std::make_unique<ZylCameraOperations>(this);

    // The library's world has +Y up; a city model has +Z up and north +Y.
    ApplicationParameters* app = cameraOps->GetApplicationParameters();
    app->up = app->altUp = Navora::Vector3(0, 0, 1);
    app->front = app->altFront = Navora::Vector3(0, 1, 0);
    app->sceneRadius = app->targetRadius = kStartSceneRadius;
    app->sceneBox = ZylCameraOperations::DefaultSceneBox();
    app->targetBox = app->sceneBox;
    app->SetWalkSpeed(kStartWalkSpeed);

    wheel = std::make_unique<Navora::Helmring>();
    HelmringParameters& wheelParameters = wheel->GetParameters();
    // Set before readSettings, which takes the record's present values as defaults:
    // alwaysShowWelcome is false unless the store says otherwise. suppressWelcome has no key, so
    // the store cannot change it.
    wheelParameters.alwaysShowWelcome = false;
    wheelParameters.suppressWelcome = true;

    cube = std::make_unique<Navora::Gyrant>();
    readSettings();
    configureGyrant();
    cubeObserver = std::make_unique<ZylGyrantObserver>(cube.get(), this);
    cube->AddObserver(cubeObserver.get());

    board = std::make_unique<Navora::Storyboard>();
    // Made before the navigation bar's observer, which is given this pointer.
    viewMgr.reset(createViewManager());

    auto* zoom = new Navora::ZoomTool();
    // Must be set while the typed pointer is at hand; the tool is then handed over under its id.
    zoom->SetDragThreshold(kZoomDragThreshold);
    viewMgr->RegisterTool(kPanTool, new Navora::PanTool());
    viewMgr->RegisterTool(kZoomTool, zoom);
    viewMgr->RegisterTool(kRectZoomTool, new Navora::RectZoomTool());
    viewMgr->RegisterTool(kOrbitTool, new Navora::OrbitTool());
    viewMgr->RegisterTool(kConstrainedOrbitTool, new Navora::OrbitTool(true));
    viewMgr->RegisterTool(kLookAtTool, new Navora::LookAtTool());
    viewMgr->RegisterTool(kCenterTool, new Navora::CenterTool(kCenterToolPivotLabel));

    // With no stored value the answer is true, so the bar is built only when the store holds an
    // explicit false. Otherwise navBar and navBarObserver stay null.
    if (!settings->value(QLatin1String(kNavigationBarDisableKey), true).toBool()) {
        navBar = std::make_unique<Navora::NavigationBar>();
        navBarObserver =
            std::make_unique<ZylNavigationBarObserver>(navBar.get(), viewMgr.get(), cam3dController.get(), viewWidget);
        // The bar keeps its place in the same store as the rest.
        navBarObserver->SetSettingsStore(settings);
        // The store has to be set first, as this is where the observer loads its settings.
        navBarObserver->LoadSettings();
        navBar->AddObserver(navBarObserver.get());
    }

    // The controller exists only if enable3DMouse ran before startUp. The bar passed to its
    // observer may be null.
    if (cam3dController) {
        cam3dObserver = std::make_unique<ZylCam3DControllerObserver>(cam3dController.get(), navBar.get());
        cam3dController->AddObserver(cam3dObserver.get());
    }

    // The view manager gets borrowed pointers; the unique_ptr members remain the owners. The
    // controller and the bar are passed as null when they were not made.
    viewMgr->SetCameraOperations(cameraOps.get());
    viewMgr->SetRenderer(renderer);
    viewMgr->SetCam3DController(cam3dController.get());
    viewMgr->SetNavigationBar(navBar.get());
    viewMgr->SetHelmring(wheel.get());
    viewMgr->SetGyrant(cube.get());
    viewMgr->SetStoryboard(board.get());

    // May be null, and then the storyboard runs without a host editor. When present, editor and
    // storyboard are linked both ways.
    shotEditor = makeShotEditor();
    if (shotEditor) {
        board->SetShotEditor(shotEditor.get());
        shotEditor->SetStoryboard(board.get());
    }

    viewMgr->Initialize();
    return true;
}

// Does nothing before startUp and after shutDown, when there is no view manager.
void ZylNavoraManager::postInitialize()
{
    if (viewMgr)
        viewMgr->Initialize();
}

// Needs the store, the wheel, the camera operations and the cube, none of which it checks. A key
// missing from the store takes its default, so every field in the tables is assigned.
void ZylNavoraManager::readSettings()
{
    QSettings& store = *settings;
    // The wheel's keys default to what its records hold now.
    WheelRecords records{wheel->GetParameters(), *cameraOps->GetApplicationParameters()};
    // Copies, not references: the records are overwritten during the loop while the defaults must
    // hold still.
    const HelmringParameters wheelDefaults = records.wheel;
    const ApplicationParameters appDefaults = records.app;
    // The casts only let the defaults share WheelRecords and Owner with the live records;
    // ReadField takes them as const and does not write to them.
    WheelRecords defaults{const_cast<HelmringParameters&>(wheelDefaults),
                          const_cast<ApplicationParameters&>(appDefaults)};
    // Each visit calls the lambda with the concrete member pointer, from which ReadField deduces
    // the value type and the record type.
    for (const WheelSetting& s : kWheelSettings)
        std::visit([&](auto field) { ReadField(store, s.key, field, Owner(records, field), Owner(defaults, field)); },
                   s.field);
    // The wheel takes the types 0 to 6 only; anything else leaves its own.
    wheel->SetDefaultWheelType(static_cast<unsigned>(store.value(QLatin1String(kWheelTypeKey), kNoWheelType).toInt()));

    // The host's cube defaults (DefaultGyrantParameters) before the settings.
    const DefaultGyrantParameters hostCube;
    // The reference fixes the type at GyrantParameters. ReadField deduces Record from the field
    // and from the defaults, and passing a DefaultGyrantParameters would make the two disagree and
    // fail to compile.
    const GyrantParameters& cubeDefaults = hostCube;
    GyrantParameters& cubeParameters = cube->GetParameters();
    cubeParameters.dragSnap = cubeDefaults.dragSnap;
    cubeParameters.drawCompass = cubeDefaults.drawCompass;
    cubeParameters.zoomToFitScene = cubeDefaults.zoomToFitScene;
    // This field has no row in kCubeSettings, so the host's value stands whatever is stored.
    cubeParameters.drawFaceLabels = cubeDefaults.drawFaceLabels;
    for (const CubeSetting& s : kCubeSettings)
        std::visit([&](auto field) { ReadField(store, s.key, field, cubeParameters, cubeDefaults); }, s.field);
}

// None of the fields set here has a settings key, so this look is the same in each session and
// does not overwrite a stored choice.
void ZylNavoraManager::configureGyrant()
{
    // The application's dark cube: colours and the places of the home and
    // lock buttons.
    GyrantParameters& p = cube->GetParameters();
    SetColour(p.faceColor, 0.168f, 0.168f, 0.168f);
    // Byte values scaled to the 0 to 1 range: 181, 214 and 242 become about 0.71, 0.84 and 0.95.
    SetColour(p.highlightColor, 181.0f / 255.0f, 214.0f / 255.0f, 242.0f / 255.0f);
    SetColour(p.closestColor, 0.3f, 0.3f, 0.3f);
    SetColour(p.edgeColor, 0.6f, 0.6f, 0.6f);
    SetColour(p.faceLabelColor, 0.6f, 0.6f, 0.6f);
    // Light letters (their rim is dark in the picture) over any sky, with
    // room around the ring for them whichever way the cube is turned.
    SetColour(p.compassLetterColor, 0.95f, 0.95f, 0.95f);
    p.compassBoxFactor = 1.75f;
    p.homeSize = 0.14f;
    p.homePos[0] = 0.125f;
    p.homePos[1] = 0.125f;
    p.homePosCompass[0] = 0.125f;
    p.homePosCompass[1] = 0.125f;
    // The locked positions lie 0.14 further along x than the unlocked ones (0.265 against 0.125),
    // which equals homeSize; y stays the same.
    p.homePosLocked[0] = 0.265f;
    p.homePosLocked[1] = 0.125f;
    p.homePosLockedCompass[0] = 0.265f;
    p.homePosLockedCompass[1] = 0.125f;
}

// Reads the live objects, so it must run before shutDown destroys them. A part that does not exist
// is skipped and its stored keys stay untouched.
void ZylNavoraManager::writeSettings()
{
    QSettings& store = *settings;
    if (wheel && cameraOps) {
        WheelRecords records{wheel->GetParameters(), *cameraOps->GetApplicationParameters()};
        for (const WheelSetting& s : kWheelSettings)
            std::visit([&](auto field) { WriteField(store, s.key, field, Owner(records, field)); }, s.field);
        store.setValue(QLatin1String(kWheelTypeKey), static_cast<int>(wheel->GetDefaultWheelType()));
    }
    if (cube) {
        const GyrantParameters& cubeParameters = cube->GetParameters();
        for (const CubeSetting& s : kCubeSettings)
            std::visit([&](auto field) { WriteField(store, s.key, field, cubeParameters); }, s.field);
    }
    // The bar's observer writes its own keys, into the same store it was given in initialize.
    if (navBarObserver)
        navBarObserver->SaveSettings();
    if (cam3dController) {
        store.setValue(QLatin1String(kCam3DSensitivityKey), cam3dController->GetParameters().sensitivity);
        store.setValue(QLatin1String(kCam3DUprightKey), cam3dController->GetParameters().keepSceneUpright);
        store.setValue(QLatin1String(kCam3DSelectionKey), cam3dController->GetCenterPivotOnSelection());
        store.setValue(QLatin1String(kCam3DModeKey), cam3dController->GetNavigationMode());
    }
    if (cam3dObserver)
        store.setValue(QLatin1String(kCam3DAxesKey), cam3dObserver->GetSavedAxesState());
    // One write of the whole set, through a temporary file that replaces
    // the old one, so a crash never leaves half the settings behind.
    store.setAtomicSyncRequired(true);
    // QSettings may otherwise delay the write, and the status tested next would not yet tell of a
    // failure. A failure is only logged; shutting down goes on.
    store.sync();
    if (store.status() != QSettings::NoError)
        ZYL_LOG_WARN(L"ZylNavoraManager: the navigation settings could not be written to "
                     << store.fileName().toStdWString());
}

// Does nothing unless started, so an explicit call followed by the destructor writes the settings
// once.
void ZylNavoraManager::shutDown()
{
    if (!started)
        return;
    if (persistSettings && settings)
        writeSettings();

    // Goes first because it holds plain pointers to the parts released below.
    if (viewMgr) {
        viewMgr->Shutdown();
        viewMgr.reset();
    }
    wheel.reset();
    // The cube, the bar and the 3D mouse controller each go before their observer, so the observer
    // registered with them is still alive at that moment.
    cube.reset();
    cubeObserver.reset();
    shotEditor.reset();
    board.reset();
    navBar.reset();
    navBarObserver.reset();
    cam3dController.reset();
    cam3dObserver.reset();
    cameraOps.reset();
    // The content and its key are dropped together, so that a key does not outlive the tooltip it
    // stands for.
    cachedToolTip.reset();
    cachedToolTipKey.clear();
    started = false;
}

void ZylNavoraManager::setGlobalBoundsOverride(const BBox<3, float>& box)
{
    boundsOverride = box;
    boundsOverrideSet = true;
}

// When no override is set, box keeps the caller's value, so the caller can fill it beforehand and
// ignore the answer.
bool ZylNavoraManager::globalBoundsOverride(BBox<3, float>& box) const
{
    if (boundsOverrideSet)
        box = boundsOverride;
    return boundsOverrideSet;
}

void ZylNavoraManager::clearGlobalBoundsOverride()
{
    // Only the flag is cleared; the old box stays in the member but is not handed out while the
    // flag is false.
    boundsOverrideSet = false;
}

} // namespace zyl
