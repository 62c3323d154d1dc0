// The wheel's welcome balloon: a fixed tracking menu whose colour keys
// expand the balloon, switch between the experienced and the newcomer
// variant, and open the wheel that the shown picture describes.
#include "Helmring.h"

#include "CameraOperations.h"
#include "HelmringObserver.h"
#include "Renderer.h"
#include "TextureNames.h"
#include "TrackMenu.h"

namespace Navora {

namespace {

// Pictures are shown at this size with their lower corner at the cursor: a cursor at (100, 50)
// puts the centre at (356, 306).
constexpr int kWelcomeSize = 512;
constexpr int kWelcomeHalf = kWelcomeSize / 2;

// The balloon's colour keys, in key order.
const Vector3 kWelcomeKeys[Helmring::kWelcomeKeyCount] = {
    {1, 0, 0}, {0, 0, 0.5}, {0, 1, 1}, {0.5, 0, 0},   {0, 0.5, 0},   {1, 1, 0},
    {0, 1, 0}, {1, 0, 1},   {0, 0, 1}, {0.5, 0.5, 0}, {0.5, 0, 0.5},
};

} // namespace

// Fills the welcome menu, which must already exist, with one region per colour key and shows the
// collapsed picture of the variant that the settings ask for.
bool Helmring::BuildWelcome()
{
    if (!welcomeMenu)
        return false;
    // Hover and click compare the hot region's colour with these copies, and the regions below are
    // built from them, so an index means the same colour in all three places.
    for (int i = 0; i < kWelcomeKeyCount; ++i)
        welcomeKeys[i] = kWelcomeKeys[i];
    welcomeMenu->sizeFixed = false;
    welcomeMenu->clearOutside = true;
    welcomeMenu->SetImage(TextureNames::Find("familiarw3d_regions"));
    welcomeMenu->SetAlternateImage(TextureNames::Find("newto3d_regions"));
    welcomeMenu->SetFixedPosition(true);
    welcomeMenu->SetPosition(kWelcomeHalf, kWelcomeHalf);
    welcomeMenu->SetVisible(true);
    RegionListenerState region;
    region.activeCursor = CursorArrow;
    region.smoothEdges = false;
    region.enabled = true;
    region.wrapCursorText = true;
    region.regionId = HelmringRegionNone;
    // One record is reused and only its colour changes. The keys share a single region id, so
    // colour is what tells them apart.
    for (const Vector3& key : welcomeKeys) {
        region.color = key;
        welcomeMenu->AddRegion(region);
    }
    // No key is black, so the default region matches none of them and hovering over it collapses
    // an expanded balloon.
    region.color = Vector3(0, 0, 0);
    welcomeMenu->SetDefaultRegion(region);
    // Region map, picture and familiarVariant have to agree, because hover reads some keys only in
    // one variant.
    if (parameters.familiarWith3D) {
        ShowWelcomeImage(&familiarCollapsed);
        familiarVariant = true;
    } else {
        welcomeMenu->UseAlternateImage(true);
        ShowWelcomeImage(&newcomerCollapsed);
        familiarVariant = false;
    }
    welcomeExpanded = false;
    return true;
}

// Makes the given picture the shown one; null leaves no picture. Asking again for the picture
// already shown does nothing, so hover can call this freely.
void Helmring::ShowWelcomeImage(ResourceIcon2D* image)
{
    if (image == shownWelcomeImage)
        return;
    // A texture reference is held just for the shown picture: the old one is given back, the new
    // one taken, and only then is the renderer told to update.
    if (renderer) {
        if (shownWelcomeImage)
            renderer->RemoveTextureReference(shownWelcomeImage->GetTextureId());
        if (image)
            renderer->AddTextureReference(image->GetTextureId());
        renderer->UpdateResources();
    }
    shownWelcomeImage = image;
    if (image) {
        image->SetSize(kWelcomeSize, kWelcomeSize);
        // Uses the stored cursor position, because SetCursorPosition moves only the picture that
        // is shown at that moment.
        image->SetCenter(Vector2(cursorX + kWelcomeHalf, cursorY + kWelcomeHalf));
        image->visible = true;
    }
    if (welcomeMenu) {
        welcomeMenu->clearOutsideImage = image;
        if (welcomeMenu->GetCameraOperations())
            welcomeMenu->GetCameraOperations()->RequestApplicationUpdate();
    }
}

void Helmring::SetCursorPosition(int x, int y)
{
    // Stored before the early return, so that a picture shown later still appears at the right
    // place.
    cursorX = x;
    cursorY = y;
    if (!welcomeMenu || !welcomeMenu->GetCurrentImage())
        return;
    welcomeMenu->SetPosition(x + kWelcomeHalf, y + kWelcomeHalf);
    if (shownWelcomeImage)
        shownWelcomeImage->SetCenter(Vector2(x + kWelcomeHalf, y + kWelcomeHalf));
}

bool Helmring::IsTrackingCursor()
{
    return welcomeMenu && welcomeMenu->IsVisible() && welcomeExpanded;
}

// Works in two steps: keys 0 and 1 expand the balloon, then an expanded balloon picks its picture
// from the hot key or collapses.
void Helmring::UpdateWelcomeHover()
{
    if (!welcomeMenu)
        return;
    const Vector3 k = welcomeMenu->GetHotRegion()->color;
    auto is = [&](int key) { return k == welcomeKeys[key]; };
    const bool wasExpanded = welcomeExpanded;
    ResourceIcon2D* const defaultPicture = familiarVariant ? &familiarDefault : &newcomerDefault;
    // Runs before the expanded test, so a balloon opened here passes through the block below in
    // the same call. That is why key 0 is among the keys that do not collapse it.
    if (is(0) || is(1)) {
        ShowWelcomeImage(defaultPicture);
        welcomeExpanded = true;
    }
    if (welcomeExpanded) {
        if (is(1)) {
            ShowWelcomeImage(defaultPicture);
        } else if (familiarVariant && is(5)) {
            ShowWelcomeImage(&familiarViewObject);
        } else if (familiarVariant && is(6)) {
            ShowWelcomeImage(&familiarTourBuilding);
        } else if (familiarVariant && is(7)) {
            ShowWelcomeImage(&familiarFullNavigation);
        } else if (familiarVariant && is(8)) {
            ShowWelcomeImage(&familiarLargeWheel);
        } else if (!familiarVariant && is(9)) {
            ShowWelcomeImage(&newcomerViewObject);
        } else if (!familiarVariant && is(10)) {
            ShowWelcomeImage(&newcomerTourBuilding);
        } else if (!is(2) && !is(3) && !is(4) && !is(0)) {
            // Keys 0, 2, 3 and 4 leave the picture as it is. Everything else lands here, also a
            // key of the other variant, such as key 9 while familiarVariant is true.
            ShowWelcomeImage(familiarVariant ? &familiarCollapsed : &newcomerCollapsed);
            welcomeExpanded = false;
        }
    }
    // Compares with the state on entry, so observers hear of a change once and not on every call.
    if (welcomeExpanded != wasExpanded) {
        if (welcomeExpanded) {
            parameters.haveShownWelcome = true;
            NotifyObservers([](HelmringObserver* o) { o->OnWelcomeExpanded(); });
        } else {
            NotifyObservers([](HelmringObserver* o) { o->OnWelcomeCollapsed(); });
        }
    }
}

// Returns true when the click was used. Keys 3 and 4 switch the variant; elsewhere the shown
// picture, not the key, decides which wheel opens.
bool Helmring::HandleWelcomeClick()
{
    if (!welcomeExpanded || !welcomeMenu)
        return false;
    const Vector3 k = welcomeMenu->GetHotRegion()->color;
    int code;
    unsigned wheel = HelmringNone;
    if (k == welcomeKeys[3]) {
        familiarVariant = true;
        welcomeMenu->UseAlternateImage(false);
        ShowWelcomeImage(&familiarDefault);
        code = 2;
    } else if (k == welcomeKeys[4]) {
        familiarVariant = false;
        welcomeMenu->UseAlternateImage(true);
        ShowWelcomeImage(&newcomerDefault);
        code = 3;
    } else {
        // The picture shown says which wheel the click chooses.
        struct Choice {
            const ResourceIcon2D* picture;
            int code;
            unsigned wheel;
        };
        const Choice choices[] = {
            {&familiarDefault, 0, HelmringFullNavigation},
            {&newcomerDefault, 1, HelmringViewObject},
            {&familiarLargeWheel, 4, HelmringFullNavigation},
            {&familiarFullNavigation, 5, HelmringMiniFullNavigation},
            {&familiarTourBuilding, 6, HelmringMiniTourBuilding},
            {&familiarViewObject, 7, HelmringMiniViewObject},
            {&newcomerTourBuilding, 8, HelmringTourBuilding},
            {&newcomerViewObject, 9, HelmringViewObject},
        };
        const Choice* chosen = nullptr;
        // Pictures are matched by address. Hovering over key 6 showed familiarTourBuilding, so a
        // click there yields code 6 and HelmringMiniTourBuilding.
        for (const Choice& c : choices) {
            if (c.picture == shownWelcomeImage)
                chosen = &c;
        }
        if (!chosen)
            return false; // a collapsed picture
        code = chosen->code;
        wheel = chosen->wheel;
    }
    NotifyObservers([code](HelmringObserver* o) { o->OnWelcomeChoice(code); });
    // A variant switch ends here: the balloon stays expanded with the other variant's default
    // picture and no wheel opens.
    if (wheel == HelmringNone)
        return true;
    ShowWheel(wheel); // hides the balloon
    welcomeClickOpened = true;
    eventConsumed = true;
    return true;
}

} // namespace Navora
