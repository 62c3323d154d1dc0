/*
 * Builds the strip's buttons, forwards pointer input and button state to a toolbar, and passes
 * what the toolbar reports on to the bar's observers. Create makes the toolbar, fills it and
 * attaches the relay observer; Destroy undoes this in reverse. Mode, dock offset, visibility and
 * the cube button's asked state are also held in the bar, so they can be set before Create and are
 * applied by it. Most other calls return false or do nothing while there is no toolbar.
 */
#include "NavigationBar.h"

#include "CameraOperations.h"
#include "Helmring.h"
#include "NavigationBarObserver.h"
#include "NavigationBarToolbarObserver.h"
#include "ToolbarButton.h"
#include "ToolbarButtonList.h"

namespace Navora {

namespace {

// The wheels' flyout choices in display order, with the wheel each opens.
struct WheelChoice {
    int id;
    TextureID texture;
    int nameId;
    unsigned wheel;
};

// The order matters: CreateButtons appends the choices as listed and takes the first one as the
// flyout's initial face. SetWheelType searches the same table to get from an open wheel to its
// button.
const WheelChoice kWheelChoices[] = {
    {NavigationBar::ButtonFullNavigationWheel, NavigationBar::TextureFullNavigation, 96, HelmringFullNavigation},
    {NavigationBar::ButtonMiniFullNavigationWheel, NavigationBar::TextureMiniFullNavigation, 97,
     HelmringMiniFullNavigation},
    {NavigationBar::ButtonMiniViewObjectWheel, NavigationBar::TextureMiniViewObject, 98, HelmringMiniViewObject},
    {NavigationBar::ButtonMiniTourBuildingWheel, NavigationBar::TextureMiniTourBuilding, 99, HelmringMiniTourBuilding},
    {NavigationBar::ButtonViewObjectWheel, NavigationBar::TextureViewObject, 100, HelmringViewObject},
    {NavigationBar::ButtonTourBuildingWheel, NavigationBar::TextureTourBuilding, 101, HelmringTourBuilding},
    {NavigationBar::ButtonTwoDWheel, NavigationBar::TextureTwoD, 102, HelmringTwoD},
};

constexpr int kButtonSize = 28;
constexpr int kIconSize = 32;
constexpr int kSmallSize = 10;
constexpr int kSmallIconSize = 8;
constexpr int kArrowSize = 10;
constexpr int kSeparatorSize = 4;
constexpr int kMoreSize = 12;
constexpr int kGripWidth = 24;
constexpr int kGripHeight = 12;
constexpr int kStripIconSize = 8;
// The grip has two icons, the same bar turned: 32 by 4 for index 0 and 4 by 32 for index 1.
constexpr int kGripIconLength = 32;
constexpr int kGripIconThickness = 4;

// Menus open at the button's right edge and lower edge, whole pixels.
int RightEdge(const Box2& box)
{
    // The cast drops the fraction, so an edge at 103.7 gives 103.
    return static_cast<int>(box.GetMax().x);
}

int LowerEdge(const Box2& box)
{
    // y grows upwards here, so the lower edge is the box's minimum.
    return static_cast<int>(box.GetMin().y);
}

} // namespace

NavigationBar::NavigationBar() = default;

NavigationBar::~NavigationBar()
{
    // Virtual calls no longer reach a derived class from a destructor; the qualified name makes
    // plain that this class's Destroy runs.
    if (toolbar)
        NavigationBar::Destroy();
}

ToolbarButton NavigationBar::MakeButton(int id, std::int32_t kind, int width, int height, TextureID icon, int iconSize,
                                        int nameId) const
{
    ToolbarButton b;
    b.width = width;
    b.height = height;
    b.kind = kind;
    b.id = id;
    // Separators pass kStringNone and stay nameless. Without a renderer the name is left empty as
    // well.
    if (renderer && nameId != kStringNone)
        b.name = renderer->LoadStringResource(nameId);
    // The grip, the separators and More pass kTextureNone and get no icon of their own.
    if (icon != kTextureNone)
        b.SetIcon(icon, iconSize, iconSize);
    return b;
}

void NavigationBar::RequestRepaint()
{
    if (cameraOperations)
        cameraOperations->RequestApplicationUpdate();
}

void NavigationBar::SetViewSize(int width, int height)
{
    // The size is not kept: given before Create it is dropped, so it has to be given once the
    // toolbar exists.
    if (toolbar)
        toolbar->Resize(width, height);
}

void NavigationBar::SetGyrantShown(bool shown)
{
    if (shown == gyrantShown)
        return;
    gyrantShown = shown;
    // Passes the asked state back in unchanged, so that SetButtonHidden weighs it against the new
    // gyrantShown; the flag must therefore be set first. With an asked state of false, showing the
    // cube hides the button and removing the cube brings it back.
    SetButtonHidden(ButtonGyrant, gyrantButtonHidden);
}

void NavigationBar::SetLinkedToGyrant(bool linked)
{
    // Compares against the stored mode, so a repeated call neither resets the offset nor undocks
    // again.
    if (linked == (mode == ModeLinked))
        return;
    if (linked) {
        mode = ModeLinked;
        modeData = Vector2(0.0, 0.0);
    } else if (toolbar) {
        // The strip stays where it hangs and docks at the nearer side edge.
        toolbar->UnlinkFromObstacle();
        // Called for its side effect: it stores the edge the toolbar has just docked at. Without
        // it mode would remain ModeLinked. The offset is read after the undocking for the same
        // reason.
        GetMode();
        modeData = toolbar->dockOffset;
    } else {
        // With no toolbar there is no position to derive an edge from, so the right edge with a
        // zero offset is stored for Create to apply.
        mode = ModeRight;
        modeData = Vector2(0.0, 0.0);
    }
    SetButtonHidden(ButtonGrip, linked);
    RequestRepaint();
}

void NavigationBar::SetWheelType(int type)
{
    // Only a change of wheel touches the toggles.
    if (type == wheelType)
        return;
    wheelType = type;
    if (type == kNoWheel) {
        // Whichever wheel the flyout shows.
        SetButtonToggled(ButtonFullNavigationWheel, false);
        return;
    }
    // A type that is not in the table is stored but toggles nothing.
    for (const WheelChoice& c : kWheelChoices) {
        if (static_cast<int>(c.wheel) == type) {
            SetButtonToggled(c.id, true);
            return;
        }
    }
}

bool NavigationBar::Create()
{
    // A second Create without a Destroy in between is refused, and both collaborators must be set
    // beforehand because the toolbar and the buttons use them.
    if (toolbar || !cameraOperations || !renderer)
        return false;
    toolbar = CreateToolbar();
    if (!toolbar)
        return false;
    toolbar->cameraOperations = cameraOperations;
    toolbar->renderer = renderer;
    toolbar->SetFlyoutIcon(TextureFlyout, kStripIconSize, kStripIconSize);
    toolbar->SetGripIcon(0, kTextureNone, kGripIconLength, kGripIconThickness);
    toolbar->SetGripIcon(1, kTextureNone, kGripIconThickness, kGripIconLength);
    toolbar->SetMoreIcon(0, TextureMoreVertical, kStripIconSize, kStripIconSize);
    toolbar->SetMoreIcon(1, TextureMoreHorizontal, kStripIconSize, kStripIconSize);
    toolbar->SetCornerIcons(TextureCornerTopLeft, TextureCornerTopLeft + 1, TextureCornerTopLeft + 2,
                            TextureCornerTopLeft + 3, kStripIconSize, kStripIconSize);
    toolbar->SetStripCornerIcons(TextureStripCornerTopLeft, TextureStripCornerTopLeft + 1,
                                 TextureStripCornerTopLeft + 2, TextureStripCornerTopLeft + 3, kStripIconSize,
                                 kStripIconSize);
    // The toolbar's layouts count from one lower, so ModeRight (3) becomes layout 2. ModeLinked
    // has no layout of its own and leaves the toolbar's as it is.
    if (mode >= ModeLeft && mode <= ModeBottom)
        toolbar->SetLayoutMode(mode - 1);
    toolbar->dockOffset = modeData;
    toolbar->SetVisible(visible);
    // The buttons go in before Initialize. This also asks the observers for their tool buttons, so
    // they must have been added by now to contribute.
    CreateButtons();
    const bool ok = toolbar->Initialize();
    if (ok) {
        // The relay is attached only after a successful Initialize, so nothing the toolbar reports
        // during setup reaches the bar through it.
        toolbarObserver = std::make_unique<NavigationBarToolbarObserver>(toolbar.get(), this);
        toolbar->AddObserver(toolbarObserver.get());
    }
    // Everything before this snaps into place; from now on the strip glides
    // and fades.
    toolbar->animate = true;
    // On false the toolbar is still held: Destroy releases it, and until then another Create
    // returns false.
    return ok;
}

bool NavigationBar::Destroy()
{
    if (!toolbar)
        return false;
    // The relay is detached while the toolbar still exists, and before Shutdown, so the shutdown
    // is not reported to the bar. It is absent when Initialize failed.
    if (toolbarObserver) {
        toolbar->RemoveObserver(toolbarObserver.get());
        toolbarObserver.reset();
    }
    const bool result = toolbar->Shutdown();
    toolbar.reset();
    return result;
}

void NavigationBar::Draw()
{
    if (toolbar)
        toolbar->Draw();
}

bool NavigationBar::OnPointerMove(int x, int y)
{
    return toolbar && toolbar->OnPointerMove(x, y);
}

bool NavigationBar::OnPointerDown(int x, int y)
{
    return toolbar && toolbar->OnPointerDown(x, y);
}

bool NavigationBar::OnPointerUp(int x, int y)
{
    return toolbar && toolbar->OnPointerUp(x, y);
}

bool NavigationBar::OnContextRequest(int x, int y)
{
    return toolbar && toolbar->OnContextRequest(x, y);
}

bool NavigationBar::IsOverButton(int x, int y)
{
    return toolbar && toolbar->IsOverButton(x, y);
}

bool NavigationBar::SelectSubButton(int id)
{
    return toolbar && toolbar->SelectSubButton(id);
}

bool NavigationBar::HasButton(int id)
{
    return toolbar && toolbar->HasButton(id);
}

bool NavigationBar::SetButtonEnabled(int id, bool enabled)
{
    return toolbar && toolbar->SetButtonEnabled(id, enabled);
}

bool NavigationBar::IsButtonEnabled(int id)
{
    return toolbar && toolbar->IsButtonEnabled(id);
}

bool NavigationBar::SetButtonHidden(int id, bool hidden)
{
    // What the toolbar is told may differ from what the caller asked, for the cube button only.
    bool given = hidden;
    if (id == ButtonGyrant) {
        // The asked state is kept; while the cube is on screen its button
        // stays hidden whatever was asked.
        gyrantButtonHidden = hidden;
        // Asked to show (false) while the cube is on screen, the toolbar is still told true. The
        // wish is stored even without a toolbar, and CreateButtons combines the two flags the same
        // way.
        given = gyrantShown || hidden;
    }
    // A call that changes nothing in the toolbar ends here, without recomputing the separators.
    if (!toolbar || !toolbar->SetButtonHidden(id, given))
        return false;
    UpdateSeparators();
    return true;
}

// Hides a separator that would have nothing to divide. The first depends on the cube and wheel
// buttons before it, the second on Reelcast after it, and both on at least one tool showing
// between them. With cube, wheels and Reelcast shown but all tools hidden, both go. The toolbar
// must exist.
void NavigationBar::UpdateSeparators()
{
    const bool gyrant = toolbar->IsButtonHidden(ButtonGyrant);
    const bool wheels = toolbar->IsButtonHidden(ButtonFullNavigationWheel);
    const bool reelcast = toolbar->IsButtonHidden(ButtonReelcast);
    bool hideFirst = gyrant && wheels;
    bool hideSecond = reelcast;
    // If both are to be hidden already, the tools between them cannot change the result.
    if (!(hideFirst && hideSecond)) {
        bool passedFirst = false;
        bool toolShown = false;
        for (const ToolbarButton& b : toolbar->buttons) {
            if (b.id == ButtonToolsEndSeparator)
                break;
            // Tested before the id check below, so the first separator does not count itself as a
            // shown tool.
            if (passedFirst && !b.hidden) {
                toolShown = true;
                break;
            }
            if (b.id == ButtonToolsSeparator)
                passedFirst = true;
        }
        if (!toolShown) {
            hideFirst = true;
            hideSecond = true;
        }
    }
    // Goes to the toolbar directly, since the bar's own SetButtonHidden would call back into this
    // method.
    toolbar->SetButtonHidden(ButtonToolsSeparator, hideFirst);
    toolbar->SetButtonHidden(ButtonToolsEndSeparator, hideSecond);
}

bool NavigationBar::IsButtonHidden(int id)
{
    // Answers with the asked state, not the effective one: false is possible while the button is
    // hidden because the cube is on screen.
    if (id == ButtonGyrant)
        return gyrantButtonHidden;
    return toolbar && toolbar->IsButtonHidden(id);
}

bool NavigationBar::SetButtonToggled(int id, bool toggled)
{
    return toolbar && toolbar->SetButtonToggled(id, toggled);
}

bool NavigationBar::IsButtonToggled(int id)
{
    return toolbar && toolbar->IsButtonToggled(id);
}

std::unique_ptr<Toolbar> NavigationBar::CreateToolbar()
{
    // A derived bar can supply its own toolbar here; Create takes ownership of the result and
    // gives up on null.
    return std::make_unique<Toolbar>();
}

// Fills the list in a fixed order, on which UpdateSeparators relies: the bar's own controls, the
// wheels, the first separator, the observers' tools, the end separator, Reelcast and More.
void NavigationBar::CreateButtons()
{
    if (!toolbar || !renderer)
        return;
    ToolbarButtonList& list = toolbar->buttons;
    list.Append(MakeButton(ButtonClose, ToolbarButton::KindClose, kSmallSize, kSmallSize, TextureClose, kSmallIconSize,
                           StringClose));
    list.Append(MakeButton(ButtonCustomize, ToolbarButton::KindCustomize, kSmallSize, kSmallSize, TextureCustomize,
                           kSmallIconSize, StringCustomize));
    ToolbarButton grip =
        MakeButton(ButtonGrip, ToolbarButton::KindGrip, kGripWidth, kGripHeight, kTextureNone, 0, StringGrip);
    // A linked bar shows no grip. SetMode and SetLinkedToGyrant keep this in step later, but their
    // calls have no effect before the toolbar exists.
    grip.hidden = mode == ModeLinked;
    list.Append(grip);

    ToolbarButton gyrant = MakeButton(ButtonGyrant, ToolbarButton::KindPlain, kButtonSize, kButtonSize, TextureGyrant,
                                      kIconSize, StringGyrant);
    gyrant.hidden = gyrantShown || gyrantButtonHidden;
    // Placed at the front, ahead of the close, customize and grip buttons already appended.
    list.Insert(0, gyrant);

    ToolbarButton wheels;
    wheels.width = kButtonSize;
    wheels.height = kButtonSize;
    wheels.kind = ToolbarButton::KindFlyout;
    wheels.arrowSize = kArrowSize;
    for (const WheelChoice& c : kWheelChoices) {
        ToolbarButton choice;
        choice.id = c.id;
        choice.name = renderer->LoadStringResource(c.nameId);
        choice.SetIcon(c.texture, kIconSize, kIconSize);
        wheels.subButtons.Append(choice);
    }
    // The flyout button borrows the icon, id and name of its first choice, so at first it answers
    // to ButtonFullNavigationWheel.
    const ToolbarButton& first = wheels.subButtons[0];
    wheels.icon = first.icon;
    wheels.id = first.id;
    wheels.name = first.name;
    list.Append(wheels);

    list.Append(MakeButton(ButtonToolsSeparator, ToolbarButton::KindSeparator, kSeparatorSize, kSeparatorSize,
                           kTextureNone, 0, kStringNone));
    // Has to run between the two separators' appends: whatever observers append now ends up
    // between them.
    RequestButtons();
    // Observers may have let go of the toolbar's list; reach it afresh.
    ToolbarButtonList& tail = toolbar->buttons;
    tail.Append(MakeButton(ButtonToolsEndSeparator, ToolbarButton::KindSeparator, kSeparatorSize, kSeparatorSize,
                           kTextureNone, 0, kStringNone));
    tail.Append(MakeButton(ButtonReelcast, ToolbarButton::KindPlain, kButtonSize, kButtonSize, TextureReelcast,
                           kIconSize, StringReelcast));
    ToolbarButton more =
        MakeButton(ButtonMore, ToolbarButton::KindMore, kMoreSize, kMoreSize, kTextureNone, 0, StringMore);
    // More starts out as not shown; OnOverflowChanged reads the flag the same way.
    more.overflowed = true;
    tail.Append(more);
    NotifyButtonsCreated();
}

void NavigationBar::RequestButtons()
{
    NotifyAddButtons();
}

void NavigationBar::OnButtonClicked(ToolbarButton& button)
{
    // The id is copied first because an observer may change the button list while it handles the
    // click.
    const int id = button.id;
    // Looping over a copy lets an observer add or remove observers from within its call without
    // invalidating the iteration. One removed meanwhile is still called in this round. The other
    // notifications do the same.
    const std::set<NavigationBarObserver*> current = observers;
    for (NavigationBarObserver* o : current)
        o->OnButtonClicked(id);
}

// Handles only the two buttons that open menus; false tells the toolbar that the press was not
// taken. Observers are asked in the set's pointer order, not in the order they were added, and the
// first to answer ends the search.
bool NavigationBar::OnButtonPressed(ToolbarButton& button)
{
    // The position is taken before any observer runs, so it does not depend on what they do to the
    // button.
    const int x = RightEdge(button.buttonBox);
    const int y = LowerEdge(button.buttonBox);
    const std::set<NavigationBarObserver*> current = observers;
    if (button.id == ButtonCustomize) {
        for (NavigationBarObserver* o : current) {
            if (o->OnCustomizeMenu(x, y))
                return true;
        }
        return false;
    }
    if (button.id == ButtonMore) {
        for (NavigationBarObserver* o : current) {
            const int chosen = o->OnMoreMenu(x, y);
            if (chosen == 0)
                continue;
            // A wheel chosen from the menu becomes the flyout's face.
            SelectSubButton(chosen);
            // The choice comes from one observer, but all in the copy hear of it, as they would
            // for a direct click.
            for (NavigationBarObserver* each : current)
                each->OnButtonClicked(chosen);
            return true;
        }
    }
    return false;
}

bool NavigationBar::OnFlyoutRequested(ToolbarButton& button)
{
    const int x = RightEdge(button.buttonBox);
    const int y = LowerEdge(button.buttonBox);
    const std::set<NavigationBarObserver*> current = observers;
    for (NavigationBarObserver* o : current) {
        // Set anew for each observer, so an id written by one that declined does not reach the
        // next. If the face is 6 and an observer writes 10 and returns true, 10 becomes the face.
        int id = button.id;
        // An observer that answers without choosing another wheel does not
        // end the search.
        if (o->OnFlyoutMenu(id, x, y) && id != button.id) {
            SelectSubButton(id);
            return true;
        }
    }
    return false;
}

bool NavigationBar::OnContextRequested(ToolbarButton& button)
{
    const int id = button.id;
    // Ids 1 to 3 (close, customize and grip) and the separators have no context menu; More, with
    // id 4, does get asked.
    if (id <= ButtonGrip || id == ButtonToolsSeparator || id == ButtonToolsEndSeparator)
        return false;
    const int x = RightEdge(button.buttonBox);
    // For a flyout the menu hangs from the main part, not from the box of the whole button.
    const int y = LowerEdge(button.kind == ToolbarButton::KindFlyout ? button.mainBox : button.buttonBox);
    const std::set<NavigationBarObserver*> current = observers;
    for (NavigationBarObserver* o : current) {
        if (o->OnContextMenu(id, x, y))
            return true;
    }
    return false;
}

void NavigationBar::OnOverflowChanged(ToolbarButton& button)
{
    if (button.id != ButtonMore)
        return;
    // More is on the strip exactly when it is not itself marked as overflowed.
    const bool shown = !button.overflowed;
    const std::set<NavigationBarObserver*> current = observers;
    for (NavigationBarObserver* o : current)
        o->OnMoreButtonShown(shown);
}

void NavigationBar::NotifyButtonsCreated()
{
    const std::set<NavigationBarObserver*> current = observers;
    for (NavigationBarObserver* o : current)
        o->OnButtonsCreated();
}

void NavigationBar::NotifyAddButtons()
{
    if (!toolbar)
        return;
    const std::set<NavigationBarObserver*> current = observers;
    // The list is reached through the toolbar for each observer instead of being held across their
    // calls.
    for (NavigationBarObserver* o : current)
        o->OnAddButtons(toolbar->buttons);
}

void NavigationBar::NotifyMoved(bool byUser)
{
    const std::set<NavigationBarObserver*> current = observers;
    for (NavigationBarObserver* o : current)
        o->OnMoved(byUser);
}

bool NavigationBar::AddObserver(NavigationBarObserver* observer)
{
    // Null is refused because the notification loops call each entry unchecked. Adding an observer
    // twice keeps one entry and still returns true.
    if (!observer)
        return false;
    observers.insert(observer);
    return true;
}

std::size_t NavigationBar::RemoveObserver(NavigationBarObserver* observer)
{
    // Gives 1 when the observer was registered and 0 otherwise.
    return observers.erase(observer);
}

void NavigationBar::SetMode(int newMode, const Vector2& data)
{
    mode = newMode;
    modeData = data;
    // Without a toolbar the stored values wait for Create. Linking leaves the toolbar's layout as
    // it is and only sets the offset.
    if (toolbar) {
        if (newMode >= ModeLeft && newMode <= ModeBottom)
            toolbar->SetLayoutMode(newMode - 1);
        toolbar->dockOffset = data;
    }
    SetButtonHidden(ButtonGrip, newMode == ModeLinked);
    RequestRepaint();
}

int NavigationBar::GetMode()
{
    if (!toolbar)
        return mode;
    const int layout = toolbar->layoutMode;
    // Reads the toolbar's layout back, since it can change without SetMode: layout 2 gives
    // ModeRight (3), and one outside the four edges gives ModeLinked. The result is stored, so the
    // last mode read stays available after Destroy and for the next Create.
    mode = (layout >= Toolbar::LayoutLeft && layout <= Toolbar::LayoutBottom) ? layout + 1 : ModeLinked;
    return mode;
}

Vector2 NavigationBar::GetModeData()
{
    if (toolbar)
        modeData = toolbar->dockOffset;
    return modeData;
}

void NavigationBar::SetVisible(bool value)
{
    visible = value;
    if (toolbar)
        toolbar->SetVisible(value);
}

bool NavigationBar::IsVisible() const
{
    return toolbar ? toolbar->IsVisible() : visible;
}

const std::wstring& NavigationBar::GetCurrentButtonName() const
{
    // A reference is returned, so the case without a toolbar needs a member string; a temporary
    // would be gone before the caller used it.
    return toolbar ? toolbar->GetHoverButtonName() : emptyName;
}

bool NavigationBar::IsButtonAvailable(int id) const
{
    // A cube button that was asked to be hidden stays out of the More menu even if it lies in the
    // overflow. The cube merely being on screen is not considered here.
    if (id == ButtonGyrant && gyrantButtonHidden)
        return false;
    return toolbar && toolbar->IsButtonOverflowed(id);
}

bool NavigationBar::IsExpanded() const
{
    return toolbar && toolbar->insideCatchment;
}

bool NavigationBar::IsToolbarBusy() const
{
    return toolbar && toolbar->pressed;
}

bool NavigationBar::IsPointerInStrip() const
{
    return toolbar && toolbar->insideStrip;
}

bool NavigationBar::IsPointInside(int x, int y)
{
    return toolbar && toolbar->IsPointInside(x, y);
}

} // namespace Navora
