// Camera moves, storyboard files, menus, dialogs and rich tooltips of
// ZylNavoraManager.
#include "ZylNavoraManager.h"

#include "CameraOperations.h"
#include "CameraParameters.h"
#include "DynamicIcon2D.h"
#include "Gyrant.h"
#include "NavigationBar.h"
#include "GyrantContextMenu.h"
#include "GyrantPropertiesDialog.h"
#include "HelmringContextMenu.h"
#include "HelmringPropertiesDialog.h"
#include "NavoraMath.h"
#include "QtGrafoRenderer.h"
#include "Sequence.h"
#include "ShotEditor.h"
#include "ShotParameters.h"
#include "ShotSrsTransform.h"
#include "Story.h"
#include "Storyboard.h"
#include "ViewManager.h"
#include "ZylReelcastXmlParser.h"
#include "ZylShotEditor.h"
#include "ZylToolTipContent.h"

#include "Log.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QMetaObject>
#include <QPixmap>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace zyl {

namespace {

// The library's context menus (Navora::MenuID) and the storyboard's two.
enum MenuId : int {
    // Ids from 0 up to this one open a wheel menu. showContextMenu tests with <=, so this value
    // bounds a range, and an id for another menu must not fall within 0 to 3.
    kLastWheelMenu = 3,
    kGyrantMenu = 4,
    kShotMenu = 5,
    kSequenceMenu = 6,
};

// A fly-to moves to a tenth of the way's length in front of the point, and
// takes a hundredth of a second per unit of that, within 1 to 5 seconds.
constexpr double kFlyToDistanceShare = 0.1;
// With both factors, a point 3000 units away gives a distance of 300 and a move of 3 seconds.
// Nearer than 1000 units the minimum of 1 second holds, beyond 5000 units the maximum of 5.
constexpr double kFlyToSecondsPerUnit = 0.01;
constexpr double kFlyToMinSeconds = 1.0;
constexpr double kFlyToMaxSeconds = 5.0;
// A given direction steeper than this is taken as no heading.
constexpr double kFlyToSteepest = 0.9999;
// Shorter eye-to-point vectors have no direction (2^-23).
constexpr double kTinyLength = 1.1920928955078125e-7;

// loadToolTipContent looks up its texts under this context. The translations must use the same
// name, or each lookup gives back its own id and no tooltip is made.
const char* const kTooltipContext = "NavoraTooltips";
const char* const kTooltipPictures = ":/Navora/Tooltips/";

Navora::Vector3 Widened(const Vec<3, float>& v)
{
    return Navora::Vector3(v[0], v[1], v[2]);
}

} // namespace

// Stores the target and queues beginFlyTo, so the caller returns before the move starts. The two
// members hold a single request: if flyTo is called twice before the event loop runs, both queued
// calls read the second target. beginFlyTo is found by its name at run time, so renaming it alone
// would still compile, but no move would start.
void ZylNavoraManager::flyTo(const Vec<3, float>& point, const Vec<3, float>& direction)
{
    flyToPoint = point;
    flyToDirection = direction;
    QMetaObject::invokeMethod(this, "beginFlyTo", Qt::QueuedConnection);
}

// Gives the direction from the point back to the camera as a unit vector, or zero when the two
// coincide and no heading is given. Example: eye - point = (0, 3, 4) gives dir = (0, 0.6, 0.8).
// With the heading (1, 0, 0), across is sqrt(1 - 0.64) = 0.6 and the result is (0.6, 0, 0.8),
// again of length 1.
Navora::Vector3 ZylNavoraManager::flyToViewDirection(const Navora::Vector3& eye, const Navora::Vector3& point,
                                                     const Navora::Vector3& heading)
{
    const Navora::Vector3 d = eye - point;
    const double length = d.Length();
    Navora::Vector3 dir = length > kTinyLength ? d * (1.0 / length) : Navora::Vector3(0, 0, 0);
    // The camera keeps the elevation it sees the point under and turns to
    // the given heading: the horizontal part of the result points along
    // the heading's, scaled so that the whole stays a unit vector.
    const double headingLength = heading.Length();
    if (headingLength <= kTinyLength)
        return dir;
    const Navora::Vector3 h = heading * (1.0 / headingLength);
    // The division at the end needs a horizontal part. A heading straight up or straight down has
    // none, and the direction the camera already has is kept.
    const double horizontal = std::sqrt(h.x * h.x + h.y * h.y);
    if (h.z >= kFlyToSteepest || horizontal <= kTinyLength)
        return dir;
    const double z = dir.z;
    // Rounding can lift z a hair above 1. The max keeps the square root from a negative number,
    // which would turn the whole direction into NaN.
    const double across = std::sqrt(std::max(0.0, 1.0 - z * z));
    return Navora::Vector3(h.x / horizontal * across, h.y / horizontal * across, z);
}

// Runs from the event queue and takes the camera as it stands at that moment, not as it stood when
// flyTo was called.
void ZylNavoraManager::beginFlyTo()
{
    if (!cameraOps)
        return;
    Navora::CameraParameters camera;
    cameraOps->QueryCameraParameters(camera);
    const Navora::Vector3 point = Widened(flyToPoint);
    const double distance = (point - camera.eye).Length() * kFlyToDistanceShare;
    // A way shorter than 10 units, say 8, gives a distance of 0.8 and no move. So
    // flyToViewDirection is not asked here about an eye that sits on the point.
    if (distance < 1.0)
        return;
    Navora::LookAtShotParameters p;
    p.kind = 0;
    p.duration = std::clamp(distance * kFlyToSecondsPerUnit, kFlyToMinSeconds, kFlyToMaxSeconds);
    p.point = point;
    p.normal = flyToViewDirection(camera.eye, point, Widened(flyToDirection));
    p.distance = distance;
    cameraOps->RunLookAtShot(p);
}

// The distances are relative to the present camera, and the time comes from the cube's own
// transition setting. That is why the cube must exist as well as the camera operations.
void ZylNavoraManager::panZoomTo(float right, float forward, float up)
{
    if (!cube || !cameraOps)
        return;
    Navora::PanZoomShotParameters p;
    p.placement = 0;
    p.duration = static_cast<double>(cube->GetParameters().transitionDuration);
    p.sidewaysDistance = right;
    p.verticalDistance = up;
    p.zoomDistance = forward;
    cameraOps->RunPanZoomShot(p);
}

// False can simply mean that there was nothing to commit: no start-up yet, no editor, no shot in
// it or a closed dialog. writeReelcastState therefore goes on whatever the answer.
bool ZylNavoraManager::commitShotEdits()
{
    if (!started || !shotEditor || !shotEditor->GetShot() || !shotEditor->IsOpen())
        return false;
    return shotEditor->Sync(true);
}

// Edits pending in an open shot editor go into the shot first; without that step the file would
// hold the values from before the edit. An index of -1 writes all sequences, another index only
// that one. A null board is not tested here, as WriteFile answers it with an error text.
bool ZylNavoraManager::writeReelcastState(const QString& path, int sequenceIndex)
{
    if (!started)
        return false;
    commitShotEdits();
    // A new parser for each call, since its error text is not cleared between operations. It
    // shares storyboardTransform with this manager and does not copy it.
    ZylReelcastXmlParser parser(storyboardTransform);
    const bool ok = parser.WriteFile(path, board.get(), sequenceIndex);
    if (!ok) {
        ZYL_LOG_INFO(L"ERROR : Unable to save Reelcast XML file : '" << path.toStdWString() << L"'\nMessage = "
                                                                     << parser.GetErrorString().toStdWString());
    }
    return ok;
}

// Clearing comes before the file is opened, so with clearFirst a file that cannot be read leaves
// an empty board. Without it the file's sequences join those already there. The error pointer may
// be null and is written only on failure.
bool ZylNavoraManager::readReelcastState(const QString& path, bool clearFirst, QString* error)
{
    if (!started) {
        if (error)
            *error = QStringLiteral("the navigation is not started");
        return false;
    }
    if (clearFirst && board)
        board->Clear();
    ZylReelcastXmlParser parser(storyboardTransform);
    const bool ok = parser.ReadFile(path, board.get());
    if (!ok) {
        ZYL_LOG_INFO(L"ERROR : Unable to load Reelcast XML file : '" << path.toStdWString() << L"'\nMessage = "
                                                                     << parser.GetErrorString().toStdWString());
        if (error)
            *error = parser.GetErrorString();
    }
    return ok;
}

// A transform exists only while both systems are given; with a null one the cameras are read and
// written unconverted. The board is emptied in the same step, so no shot placed under the previous
// systems is later written through the new transform.
void ZylNavoraManager::resetStoryBoard(std::shared_ptr<SRSCoordSys> first, std::shared_ptr<SRSCoordSys> second,
                                       const Vec<3, double>& offset)
{
    if (first && second)
        storyboardTransform = std::make_shared<Navora::ShotSrsTransform>(std::move(first), std::move(second), offset);
    else
        storyboardTransform.reset();
    if (board)
        board->Clear();
}

// Tells whether resetStoryBoard with these arguments would change the transform. While there is
// none, only a full pair counts as a change, because resetStoryBoard builds nothing from a single
// system.
bool ZylNavoraManager::coordinateSystemChanged(const std::shared_ptr<SRSCoordSys>& first,
                                               const std::shared_ptr<SRSCoordSys>& second,
                                               const Vec<3, double>& offset) const
{
    if (!storyboardTransform)
        return first && second;
    return !storyboardTransform->Matches(first, second, offset);
}

bool ZylNavoraManager::isReelcastVisible() const
{
    return viewMgr && board && board->IsVisible();
}

void ZylNavoraManager::setReelcastVisible(bool visible)
{
    if (viewMgr && board)
        board->SetVisible(visible);
}

// Mode 0 of the board is authoring and mode 1 presentation. View manager and board have to be
// switched together: the two queries further down read the board's mode only and would not notice
// a view manager left in the other state.
void ZylNavoraManager::reelcastAuthoringMode()
{
    if (!viewMgr || !board)
        return;
    viewMgr->SetPresentationMode(false);
    board->SetMode(0);
}

void ZylNavoraManager::reelcastPresentationMode()
{
    if (!viewMgr || !board)
        return;
    viewMgr->SetPresentationMode(true);
    board->SetMode(1);
}

bool ZylNavoraManager::isReelcastAuthoringMode() const
{
    return viewMgr && board && board->GetMode() == 0;
}

bool ZylNavoraManager::isReelcastPresentationMode() const
{
    return viewMgr && board && board->GetMode() == 1;
}

// False does not prove that there are sequences. It is also the answer in presentation mode and
// while the view manager or the board is missing.
bool ZylNavoraManager::isReelcastEmpty() const
{
    if (!viewMgr || !board || board->GetMode() == 1)
        return false;
    const Navora::Story* story = board->GetStory();
    return !story || story->IsEmpty();
}

void ZylNavoraManager::reelcastClearAll()
{
    if (viewMgr && board)
        board->Clear();
}

void ZylNavoraManager::reelcastCloseShotEditor()
{
    if (viewMgr && board)
        board->CloseShotEditor();
}

// The user's documents folder serves until a folder is set or a sequence has been given a file
// name in the save dialog.
QString ZylNavoraManager::GetSequenceStorageFolder()
{
    if (!s_sequenceStorageFolder.isEmpty())
        return s_sequenceStorageFolder;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

void ZylNavoraManager::SetSequenceStorageFolder(QString folder)
{
    s_sequenceStorageFolder = std::move(folder);
}

QString ZylNavoraManager::askSequenceFileName()
{
    const QString filter = tr("Reelcast XML Files") + QStringLiteral("(*.xml);;") + tr("All Files (*.*)");
    return QFileDialog::getSaveFileName(viewWidget, QStringLiteral("Save Sequence"), GetSequenceStorageFolder(),
                                        filter);
}

void ZylNavoraManager::saveSequenceAs(int sequenceIndex)
{
    if (!board)
        return;
    // A cancelled dialog gives an empty name and changes nothing. Otherwise the folder is
    // remembered before the file is written, so the next dialog opens there even if this write
    // fails.
    const QString file = askSequenceFileName();
    if (file.isEmpty())
        return;
    s_sequenceStorageFolder = QFileInfo(file).absolutePath();
    if (sequenceIndex != -1)
        writeReelcastState(file, sequenceIndex);
}

bool ZylNavoraManager::showContextMenu(int menuId)
{
    // Negative ids must be turned away first, because the <= test that follows would send them to
    // the wheel menu.
    if (menuId < 0)
        return false;
    if (menuId <= kLastWheelMenu)
        return runWheelMenu(menuId);
    if (menuId == kGyrantMenu)
        return runGyrantMenu(menuId);
    if (menuId == kShotMenu)
        runStoryboardShotMenu();
    else if (menuId == kSequenceMenu)
        runStoryboardSequenceMenu();
    return false;
}

bool ZylNavoraManager::runStoryboardShotMenu()
{
    Navora::StoryboardShot* shot = board ? board->GetSelectedShot() : nullptr;
    if (!shot)
        return false;
    QMenu menu(viewWidget);
    QAction* properties = menu.addAction(tr("Properties..."));
    QAction* remove = menu.addAction(tr("Delete"));
    // exec returns once the menu is closed, with null if nothing was picked. Neither comparison
    // matches then, and the shot stays as it is.
    QAction* chosen = menu.exec(QCursor::pos());
    if (chosen == properties)
        board->EditShot(shot);
    else if (chosen == remove)
        board->DeleteShot(shot);
    return chosen != nullptr;
}

bool ZylNavoraManager::runStoryboardSequenceMenu()
{
    if (!board)
        return false;
    // The index is unsigned, so -1 cast to size_t stands for no selection. It has to be ruled out
    // before GetSequence is called with it.
    const std::size_t index = board->GetSelectedSequenceIndex();
    const Navora::Story* story = board->GetStory();
    if (index == static_cast<std::size_t>(-1) || !story)
        return false;
    Navora::Sequence* sequence = story->GetSequence(index);
    if (!sequence)
        return false;
    QMenu menu(viewWidget);
    QAction* saveAs = menu.addAction(tr("Save As..."));
    QAction* remove = menu.addAction(tr("Delete"));
    QAction* chosen = menu.exec(QCursor::pos());
    if (chosen == saveAs)
        saveSequenceAs(static_cast<int>(index));
    else if (chosen == remove)
        board->DeleteSequence(sequence);
    return chosen != nullptr;
}

// Toggles the bar instead of only showing it. The change goes through the view manager, while
// isNavigationBarVisible asks the bar itself.
void ZylNavoraManager::navigationBar()
{
    if (viewMgr)
        viewMgr->SetNavigationBarVisible(!viewMgr->IsNavigationBarVisible());
}

bool ZylNavoraManager::isNavigationBarVisible() const
{
    return navBar && navBar->IsVisible();
}

// The units are kept in members as well as passed on, because makeShotEditor reads them for an
// editor created later. With no editor yet, the dynamic_cast of a null pointer gives null and the
// call is skipped.
void ZylNavoraManager::setUIUnits(Unit length, Unit speed)
{
    uiLengthUnit = length;
    uiSpeedUnit = speed;
    if (auto* editor = dynamic_cast<Navora::ZylShotEditor*>(shotEditor.get()))
        editor->SetUnits(length, speed);
}

// Only the Qt renderer can draw an icon into a pixmap. With another renderer or none the result is
// a null pixmap, which callers can test with isNull.
QPixmap ZylNavoraManager::generatePixmapFromDynamicIcon(const Navora::DynamicIcon2D* icon)
{
    auto* painter = dynamic_cast<Navora::QtGrafoRenderer*>(grafoRenderer);
    return painter ? painter->GeneratePixmapFromDynamicIcon(icon) : QPixmap();
}

// A key such as "#GYRANT" is looked up as "GYRANT:TEXT", "GYRANT:TITLE" and so on. Only TEXT is
// required; without it, or without the leading '#', the result is null. The manager keeps
// ownership: the pointer holds until a tooltip with another key is loaded, so callers must neither
// delete it nor keep it.
ZylToolTipContent* ZylNavoraManager::loadToolTipContent(const QString& key)
{
    if (!key.startsWith(QLatin1Char('#')))
        return nullptr;
    // The cache holds one tooltip. Its texts stay as they were translated at loading time until
    // another key replaces them.
    if (cachedToolTip && key == cachedToolTipKey)
        return cachedToolTip.get();
    const QString id = key.mid(1);
    // Qt answers an id it has no text for with the id itself: that is no
    // text, not a tooltip that reads "GYRANT:TITLE".
    auto field = [&id](const char* name) {
        const QByteArray source = (id + QLatin1Char(':') + QLatin1String(name)).toUtf8();
        const QString text = QCoreApplication::translate(kTooltipContext, source.constData());
        return text == QString::fromUtf8(source) ? QString() : text;
    };
    const QString text = field("TEXT");
    if (text.isEmpty())
        return nullptr;
    const QString title = field("TITLE");
    QString expanded = field("EXPANDED_TEXT");
    const QString picture = field("EXPANDED_IMAGE");

    auto content = std::make_unique<ZylToolTipContent>();
    content->setSection(0, QStringLiteral("<p>") + text);
    if (!title.isEmpty())
        content->setHeader(QStringLiteral("<b>") + title + QStringLiteral("</b>"));
    if (!picture.isEmpty()) {
        // This URL is only a name inside the content. The picture is read from the resource path,
        // stored under the URL and referred to by the same string in the HTML, so both uses must
        // match exactly.
        const QString url = QStringLiteral("res://") + picture;
        const QImage image(QLatin1String(kTooltipPictures) + picture);
        if (!image.isNull())
            content->addImage(QUrl(url), image);
        if (!expanded.isEmpty())
            expanded += QStringLiteral("<p>");
        expanded += QStringLiteral("<center><img src=\"") + url + QStringLiteral("\"></center>");
    }
    if (!expanded.isEmpty())
        content->setSection(1, QStringLiteral("<p>") + expanded);
    // Replaced only on success: a key without text has returned above, leaving the earlier tooltip
    // and pointers to it intact.
    cachedToolTip = std::move(content);
    cachedToolTipKey = key;
    return cachedToolTip.get();
}

bool ZylNavoraManager::runWheelMenu(int menuId)
{
    if (!viewMgr)
        return false;
    Navora::HelmringContextMenu menu(viewMgr.get());
    return menu.Show(viewWidget, menuId);
}

bool ZylNavoraManager::runGyrantMenu(int menuId)
{
    if (!viewMgr)
        return false;
    Navora::GyrantContextMenu menu(viewMgr.get());
    return menu.Show(viewWidget, menuId);
}

void ZylNavoraManager::helmringProperties()
{
    // Accepted sizes and opacities take effect at once, as from the
    // wheel's own menu.
    if (viewMgr)
        Navora::HelmringPropertiesDialog::RunAndApply(viewMgr.get(), viewWidget);
}

void ZylNavoraManager::gyrantProperties()
{
    if (!viewMgr)
        return;
    Navora::GyrantPropertiesDialog dialog(viewMgr.get(), viewWidget);
    dialog.exec();
}

// The one shot editor, its dialog a child of the view. It starts with the
// units set so far, so units set before start-up are not lost.
std::unique_ptr<Navora::ShotEditor> ZylNavoraManager::makeShotEditor()
{
    auto editor = std::make_unique<Navora::ZylShotEditor>(viewWidget);
    // The view manager and the wheel should exist before this runs, or the editor is handed null
    // for the renderer or the wheel.
    editor->SetRenderer(viewMgr ? viewMgr->GetRenderer() : nullptr);
    editor->SetHelmring(wheel.get());
    editor->SetManager(this);
    editor->SetUnits(uiLengthUnit, uiSpeedUnit);
    return editor;
}

} // namespace zyl
