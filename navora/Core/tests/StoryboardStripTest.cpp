/*
 * The storyboard strip is tested here at pixel level: where tabs and tiles lie, what gets drawn,
 * and what mouse, key and menu input does. Each test builds a board through the fixture, shows it,
 * feeds it raw coordinates and then reads the item lists or the logs of the fake renderer,
 * observer and editor. Layout depends on view size, scroll and mode, so tests that check stacking
 * or scroll limits set the view size first. Input depends on the hovered item, so a mouse move
 * comes before a press or a menu.
 */
#include "StoryboardTestHost.h"

#include <gtest/gtest.h>

using namespace Navora;

namespace {

// The boxes store centre and half size, so the left edge is derived. The list holds everything the
// strip lays out, including the new-sequence slot in authoring mode.
std::vector<double> TabLeftEdges(const Storyboard& board)
{
    std::vector<double> out;
    for (const Storyboard::SequenceItem& item : board.GetSequenceItems())
        out.push_back(item.box.centre.x - item.box.halfExtent.x);
    return out;
}

// The move has to come first, since the press acts on the item the last move hovered. Some
// controls act on the press and others on the release, so both are sent.
void Click(Storyboard& board, int x, int y)
{
    board.OnMouseMove(x, y);
    board.OnMouseDown(x, y);
    board.OnMouseUp(x, y);
}

// The tile row's centre y with the origin at (15, 15).
constexpr int kTileY = 197;

} // namespace

TEST(StoryboardStrip, TabsLieAtTheirPlacesAndStackAtTheRight)
{
    StoryboardFixture f;
    // Tabs are 134 pixels apart, so at this width the last three of the six do not fit at their
    // natural places.
    f.board->SetViewSize(600, 800);
    for (int i = 0; i < 6; ++i)
        f.AddSequence(L"S" + std::to_wstring(i), 1);
    f.board->SetMode(Storyboard::Presentation);
    f.board->SetVisible(true);
    // The natural edges are 30, 164, 298, 432, 566 and 700. The last tab may not go beyond 435 and
    // each one before it keeps 5 pixels less, so the fourth moves from 432 to 425 while the third,
    // with a limit of 420, stays at 298.
    EXPECT_EQ((std::vector<double>{30, 164, 298, 425, 430, 435}), TabLeftEdges(*f.board));
    const auto& tabs = f.board->GetSequenceItems();
    // The first tab counts as stacked even unscrolled, because its natural place is already the
    // left limit of 30.
    EXPECT_TRUE(tabs[0].stackedLeft);
    EXPECT_FALSE(tabs[2].stackedLeft || tabs[2].stackedRight);
    EXPECT_TRUE(tabs[3].stackedRight && tabs[5].stackedRight);
    EXPECT_EQ(94.0, tabs[0].box.centre.y);

    // Authoring mode adds the new-sequence slot after the last tab.
    f.board->SetMode(Storyboard::Authoring);
    f.board->Update();
    // The list is fetched again after the mode change; six tabs and the slot make 7.
    ASSERT_EQ(7u, f.board->GetSequenceItems().size());
    // A null sequence is what tells the slot from a real tab.
    EXPECT_EQ(nullptr, f.board->GetSequenceItems().back().sequence);
    // The slot follows the last tab at the usual distance of 134, measured from where that tab is
    // stacked and not from its natural 700.
    EXPECT_EQ(435.0 + 134.0, TabLeftEdges(*f.board).back());
}

TEST(StoryboardStrip, ScrolledPastTheLeftTabsPileUpFivePixelsApart)
{
    StoryboardFixture f;
    // The view is so wide that the right limit plays no part, which leaves the left pile on its
    // own.
    f.board->SetViewSize(4000, 800);
    for (int i = 0; i < 5; ++i)
        f.AddSequence(L"S" + std::to_wstring(i), 1);
    f.board->SetScroll(-10000);
    f.board->ClampScroll();
    // At this scroll the last tab has just reached its place in the pile: 30 + 4 * 134 - 516 = 50,
    // which is also 30 + 4 * 5. Scrolling further would change nothing.
    EXPECT_EQ(-516, f.board->GetScroll());
    f.board->SetMode(Storyboard::Presentation);
    f.board->SetVisible(true);
    EXPECT_EQ((std::vector<double>{30, 35, 40, 45, 50}), TabLeftEdges(*f.board));
}

TEST(StoryboardStrip, ScrollLimits)
{
    struct Case {
        int sequences;
        int lower;
        int upper;
    };
    // The lower limit is 129 pixels (134 less the 5 of the pile) for each tab after the first: 4 *
    // 129 = 516 for five, 0 for one. An empty story gives 0 as well, not a positive limit.
    const Case cases[] = {{0, 0, 600 - 32}, {1, 0, 600 - 160}, {5, -516, 600 - 32 - 24 - 128}};
    for (const Case& c : cases) {
        StoryboardFixture f;
        f.board->SetViewSize(600, 800);
        for (int i = 0; i < c.sequences; ++i)
            f.AddSequence(L"S" + std::to_wstring(i), 1);
        // The strip is not shown in this test: clamping needs the view size and the sequences, not
        // a visible strip.
        f.board->SetScroll(-100000);
        f.board->ClampScroll();
        EXPECT_EQ(c.lower, f.board->GetScroll()) << c.sequences;
        f.board->SetScroll(100000);
        f.board->ClampScroll();
        EXPECT_EQ(c.upper, f.board->GetScroll()) << c.sequences;
    }
}

TEST(StoryboardStrip, AnEmptyStoryShowsOnlyTheNewSequenceSlot)
{
    StoryboardFixture f;
    f.board->SetVisible(true);
    ASSERT_EQ(1u, f.board->GetSequenceItems().size());
    EXPECT_EQ(30.0, TabLeftEdges(*f.board)[0]);
    f.board->SetMode(Storyboard::Presentation);
    // Presentation mode has no slot, so an empty story leaves nothing to lay out, and Layout
    // reports that with false.
    EXPECT_TRUE(f.board->GetSequenceItems().empty());
    EXPECT_FALSE(f.board->Layout());
}

TEST(StoryboardStrip, HidingReleasesTheTexturesAndClosesTheEditor)
{
    StoryboardFixture f;
    Sequence* s = f.AddSequence(L"A", 1);
    f.board->SetVisible(true);
    // The editor is given a shot first, so that the null below shows that hiding took it away.
    f.board->EditShot(s->GetFirstShot());
    f.board->SetVisible(false);
    EXPECT_EQ(nullptr, f.editor.GetShot());
    EXPECT_EQ("hidden", f.observer.log.back());
}

TEST(StoryboardStrip, DrawsTheBarThePanelAndDimsADraggedTile)
{
    StoryboardFixture f;
    Sequence* s = f.AddSequence(L"A", 3);
    f.board->SetVisible(true);
    Click(*f.board, 60, 94); // open the tab
    // Drop what opening the tab may have drawn, so that the counts below belong to one frame.
    f.renderer.drawn.clear();
    f.board->Draw(true);
    const auto pictures = f.renderer.Pictures();
    ASSERT_FALSE(pictures.empty());
    // Drawing order is stacking order: the panel has to come first or it would cover the rest.
    EXPECT_EQ(114, pictures[0].texture); // the panel first
    int barButtons = 0;
    // The bar buttons are recognised by their shared centre line at y = 258.
    for (const auto& p : pictures)
        if (p.box.centre.y == 258.0)
            ++barButtons;
    EXPECT_EQ(6, barButtons);
    bool openBackground = false;
    for (const auto& p : pictures)
        openBackground = openBackground || p.texture == 116;
    EXPECT_TRUE(openBackground);

    // A Control-drag: the tile stays dimmed in place, its ghost follows.
    f.board->OnKeyDown(Storyboard::KeyControl);
    f.board->OnMouseMove(125, kTileY - 10);
    f.board->OnMouseDown(125, kTileY - 10);
    // 35 pixels is well past the drag threshold. With Control down the drag picks up the tile
    // instead of scrolling the row.
    EXPECT_TRUE(f.board->OnMouseMove(160, kTileY - 10));
    int ghosts = 0;
    // The ghost is an extra entry in the same list, marked by dragged, and stands for the same
    // shot as the tile it came from.
    for (const auto& tile : f.board->GetShotItems())
        if (tile.dragged) {
            ++ghosts;
            // The ghost is centred on the cursor, although the press was 8 pixels left of the
            // tile's centre.
            EXPECT_EQ(160.0, tile.box.centre.x);
            EXPECT_EQ(s->GetShot(1), tile.shot);
        }
    EXPECT_EQ(1, ghosts);
    f.renderer.drawn.clear();
    f.board->Draw(true);
    int dimmedFrames = 0;
    for (const auto& p : f.renderer.Pictures())
        if (p.texture == 108 && p.opacity == 0.4)
            ++dimmedFrames;
    EXPECT_EQ(2, dimmedFrames);
    f.board->OnMouseUp(160, kTileY - 10);
}

TEST(StoryboardInteraction, ClicksOpenAndCloseTabsAndSelectTiles)
{
    StoryboardFixture f;
    Sequence* s = f.AddSequence(L"A", 3);
    f.board->SetVisible(true);
    // The first tab spans x from 30 to 158 around its centre at 94, so 60 is on its body.
    Click(*f.board, 60, 94);
    EXPECT_EQ(s, f.board->GetOpenSequence());
    // The whole list is compared, so this also shows that making the strip visible sends no
    // command.
    EXPECT_EQ(std::vector<int>{StoryboardObserver::OpenSequence}, f.observer.commands);
    ASSERT_EQ(4u, f.board->GetShotItems().size()); // three tiles and the slot
    EXPECT_EQ(63.0, f.board->GetShotItems()[0].box.centre.x);
    EXPECT_EQ(double(kTileY), f.board->GetShotItems()[0].box.centre.y);

    // Tiles are 70 apart from 63 on, so the second is centred at 133; the click lands 8 left of
    // and 10 above its centre.
    Click(*f.board, 125, kTileY - 10); // the second tile's body
    EXPECT_EQ(s->GetShot(1), f.board->GetSelectedShotOf(s));
    // Selecting a tile also hands its shot to the editor.
    EXPECT_EQ(s->GetShot(1), f.editor.GetShot());
    EXPECT_EQ(StoryboardObserver::SelectShot, f.observer.commands.back());

    // The same click on an open tab closes it.
    Click(*f.board, 60, 94);
    EXPECT_EQ(nullptr, f.board->GetOpenSequence());
    EXPECT_EQ(StoryboardObserver::CloseSequence, f.observer.commands.back());

    // The new-sequence slot makes a named sequence with a first shot.
    const double slotLeft = f.board->GetSequenceItems().back().box.centre.x - 64;
    // A tab is 128 wide, so centre minus 64 is the slot's left edge, and 5 more is inside it.
    Click(*f.board, int(slotLeft) + 5, 94);
    ASSERT_EQ(2u, f.board->GetStory()->GetSequenceCount());
    Sequence* made = f.board->GetStory()->GetSequence(1);
    EXPECT_EQ(L"Sequence #1", made->name);
    EXPECT_EQ(1u, made->GetShotCount());
    EXPECT_EQ(made, f.board->GetOpenSequence());
}

TEST(StoryboardInteraction, WhilePlayingTabBodiesDoNothingButPlayButtonsPause)
{
    StoryboardFixture f;
    Sequence* s = f.AddSequence(L"A", 2);
    f.board->SetVisible(true);
    ASSERT_TRUE(f.board->PlaySequence(s));
    // The same click opens the tab when nothing plays.
    Click(*f.board, 60, 94);
    EXPECT_EQ(nullptr, f.board->GetOpenSequence());
    // The button is placed relative to the tab's centre at (94, 94): 47 to the right and 46 down.
    Click(*f.board, 94 + 47, 94 + 46); // the tab's play button
    EXPECT_TRUE(f.board->IsPaused());
    EXPECT_EQ(StoryboardObserver::PauseSequence, f.observer.commands.back());
}

TEST(StoryboardInteraction, DragsStartBeyondTheThresholdAndScroll)
{
    StoryboardFixture f;
    f.board->SetViewSize(600, 800);
    // Six tabs are more than this width holds, so the row has room to scroll.
    for (int i = 0; i < 6; ++i)
        f.AddSequence(L"S" + std::to_wstring(i), 1);
    f.board->SetVisible(true);
    f.board->OnMouseMove(200, 94);
    f.board->OnMouseDown(200, 94);
    f.board->OnMouseMove(202, 94);
    EXPECT_EQ(0, f.board->GetScroll()); // 2 pixels right of the press: no drag
    f.board->OnMouseMove(203, 94);      // 3 pixels: the drag starts
    // The scroll is measured from the threshold and not from the press, so the row does not jump
    // when the drag starts: 203 - 202 = 1.
    EXPECT_EQ(1, f.board->GetScroll());
    f.board->OnMouseMove(190, 94);
    // The same reference holds after the drag turns back: 190 - 202 = -12.
    EXPECT_EQ(-12, f.board->GetScroll());
    f.board->OnMouseUp(190, 94);
    EXPECT_EQ(nullptr, f.board->GetOpenSequence()); // a drag is no click
}

TEST(StoryboardInteraction, TheTileRowMovesOnlyTowardsStackedTiles)
{
    StoryboardFixture f;
    Sequence* s = f.AddSequence(L"A", 3);
    f.board->SetVisible(true);
    Click(*f.board, 60, 94);
    ASSERT_EQ(s, f.board->GetOpenSequence());
    f.board->OnMouseMove(100, kTileY);
    f.board->OnMouseDown(100, kTileY);
    // A drag to the right would bring back tiles stacked on the left. At scroll 0 there are none,
    // so the row stays.
    f.board->OnMouseMove(150, kTileY);
    EXPECT_EQ(0, f.board->GetShotScroll());
    f.board->OnMouseUp(150, kTileY);
}

TEST(StoryboardInteraction, ControlDropsMoveShots)
{
    // order gives, for each place after the drop, the index the shot had before it: {2, 0, 1, 3}
    // means the third shot is now first and the others kept their order.
    struct Case {
        const char* what;
        int from;
        int dropX;
        std::vector<int> order;
    };
    // Tiles at 63, 133, 203 and 273; the new-shot slot at 343.
    const Case cases[] = {
        {"onto the gap before the first", 2, 40, {2, 0, 1, 3}},
        {"onto its own gap", 2, 240, {0, 1, 2, 3}},
        {"onto the new-shot slot", 0, 320, {1, 2, 3, 0}},
        {"between the second and third", 3, 170, {0, 1, 3, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoryboardFixture f;
        Sequence* s = f.AddSequence(L"A", 4);
        // A copy is needed, since the drop reorders the sequence's own list and the expected order
        // refers to the old one.
        std::vector<StoryboardShot*> shots = s->shots;
        f.board->SetVisible(true);
        Click(*f.board, 60, 94);
        f.board->OnKeyDown(Storyboard::KeyControl);
        // 8 pixels left of the tile's centre: 195 for the third tile, which is centred at 203.
        const int x = 63 + 70 * c.from - 8;
        f.board->OnMouseMove(x, kTileY - 10);
        f.board->OnMouseDown(x, kTileY - 10);
        EXPECT_TRUE(f.board->OnMouseMove(c.dropX, kTileY));
        // Control is still down at the release and is let go only afterwards, so the whole gesture
        // runs as a move.
        EXPECT_TRUE(f.board->OnMouseUp(c.dropX, kTileY));
        f.board->OnKeyUp(Storyboard::KeyControl);
        // The count must stay at 4, as a move may neither lose nor copy a shot; the loop below
        // also relies on it.
        ASSERT_EQ(4u, s->GetShotCount());
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(shots[static_cast<std::size_t>(c.order[static_cast<std::size_t>(i)])],
                      s->GetShot(static_cast<std::size_t>(i)))
                << i;
    }
}

TEST(StoryboardInteraction, BarButtonsAndKeys)
{
    StoryboardFixture f;
    f.AddSequence(L"A", 2);
    f.board->SetVisible(true);
    // Play acts on the press.
    f.board->OnMouseMove(115, 258);
    EXPECT_TRUE(f.board->OnMouseDown(115, 258));
    // Checked before the release is sent, which proves that the press alone starts the playback.
    EXPECT_TRUE(f.board->IsPlaying());
    EXPECT_EQ(StoryboardObserver::PlayStory, f.observer.commands.back());
    f.board->OnMouseUp(115, 258);
    // Record only notifies, on the release, and only when idle.
    f.board->StopPlayback();
    Click(*f.board, 182, 258);
    EXPECT_EQ(StoryboardObserver::RecordStoryboard, f.observer.commands.back());
    // Loop switches.
    Click(*f.board, 157, 258);
    EXPECT_TRUE(f.board->IsLooping());
    EXPECT_EQ(StoryboardObserver::LoopOn, f.observer.commands.back());
    // Set back directly, so that the key checks below run without the loop.
    f.board->SetLooping(false);

    // Space starts, and pressed again pauses, but returns false both times. A caller can't take
    // the result as a sign that nothing happened.
    EXPECT_FALSE(f.board->OnKeyDown(Storyboard::KeySpace));
    EXPECT_TRUE(f.board->IsPlaying());
    EXPECT_FALSE(f.board->OnKeyDown(Storyboard::KeySpace));
    EXPECT_TRUE(f.board->IsPaused());
    // Escape returns true while there is a playback to end, here a paused one, and false once
    // nothing is left.
    EXPECT_TRUE(f.board->OnKeyDown(Storyboard::KeyEscape));
    EXPECT_FALSE(f.board->IsPaused());
    EXPECT_FALSE(f.board->OnKeyDown(Storyboard::KeyEscape));

    // Close on the release hides the strip.
    Click(*f.board, 230, 258);
    EXPECT_FALSE(f.board->IsVisible());
    EXPECT_EQ(StoryboardObserver::Close, f.observer.commands.back());
}

TEST(StoryboardInteraction, DeleteKeyRemovesTheSelectedShot)
{
    StoryboardFixture f;
    Sequence* s = f.AddSequence(L"A", 3);
    f.board->SetVisible(true);
    Click(*f.board, 60, 94);
    // The key acts on the selection, so the second tile is clicked first.
    Click(*f.board, 125, kTileY - 10);
    StoryboardShot* selected = s->GetShot(1);
    f.board->OnKeyDown(Storyboard::KeyDelete);
    EXPECT_EQ(2u, s->GetShotCount());
    // The test uses the old pointer just as an identity to look for; it must not be followed after
    // the deletion.
    EXPECT_FALSE(s->ContainsShot(selected));
}

TEST(StoryboardInteraction, ContextMenusMarkTheItem)
{
    StoryboardFixture f;
    Sequence* s = f.AddSequence(L"A", 3);
    f.board->SetVisible(true);
    Click(*f.board, 60, 94);
    f.board->OnMouseMove(125, kTileY - 10);
    // No click came before: the menu goes by the hovered item and selects it, as the check of the
    // selected shot shows.
    EXPECT_TRUE(f.board->OnContextMenu());
    EXPECT_EQ(std::vector<int>{MenuShot}, f.renderer.menus);
    EXPECT_EQ(s->GetShot(1), f.board->GetSelectedShot());
    // Without loaded tooltip texts the strip offers none.
    EXPECT_TRUE(f.board->GetTooltipText().empty());

    f.board->OnMouseMove(60, 94);
    EXPECT_TRUE(f.board->OnContextMenu());
    EXPECT_EQ(MenuSequence, f.renderer.menus.back());
    // Over a tab the menu marks the sequence by its index, here the first.
    EXPECT_EQ(0u, f.board->GetSelectedSequenceIndex());

    f.board->SetMode(Storyboard::Presentation);
    EXPECT_FALSE(f.board->OnContextMenu());
}

TEST(StoryboardInteraction, AMenuThatDeletesOrClosesTouchesNothingFreed)
{
    {
        // The callback runs while OnContextMenu is still on the stack, so after the menu returns
        // the board can't rely on item references it took before.
        StoryboardFixture f;
        Sequence* s = f.AddSequence(L"A", 3);
        f.board->SetVisible(true);
        Click(*f.board, 60, 94);
        f.board->OnMouseMove(125, kTileY - 10);
        // "Delete" of the shot menu: the lists are rebuilt inside the menu.
        f.renderer.onMenu = [&](int) { f.board->DeleteShot(f.board->GetSelectedShot()); };
        EXPECT_TRUE(f.board->OnContextMenu());
        EXPECT_EQ(2u, s->GetShotCount());
    }
    {
        // Here the board itself is destroyed inside its own call. On return it may not touch any
        // member, not even to redraw.
        StoryboardFixture f;
        f.AddSequence(L"A", 3);
        f.board->SetVisible(true);
        Click(*f.board, 60, 94);
        f.board->OnMouseMove(125, kTileY - 10);
        // The host shuts the storyboard while its menu is open.
        f.renderer.onMenu = [&](int) { f.board.reset(); };
        // The result is not checked; what counts is that the call returns and the board is gone.
        f.board->OnContextMenu();
        EXPECT_EQ(nullptr, f.board);
    }
    {
        StoryboardFixture f;
        f.AddSequence(L"A", 3);
        f.board->SetVisible(true);
        // An observer closes the storyboard from a command.
        f.observer.onCommand = [&](int) { f.board.reset(); };
        // The callback empties f.board during the release, so the calls go through a plain pointer
        // taken beforehand. It dangles after OnMouseUp and is not used again.
        Storyboard* board = f.board.get();
        board->OnMouseMove(60, 94);
        board->OnMouseDown(60, 94);
        // The click's command destroys the board, yet the call still has to return true, so the
        // result can't be read from a member afterwards.
        EXPECT_TRUE(board->OnMouseUp(60, 94));
        EXPECT_EQ(nullptr, f.board);
    }
}

TEST(StoryboardInteraction, Tooltips)
{
    StoryboardFixture f;
    // Fills the string numbers 76 to 90, each text carrying its own number, so a failure shows
    // which string was picked.
    for (int k = 0; k < 15; ++k)
        f.renderer.strings[76 + k] = L"tip " + std::to_wstring(76 + k);
    // The texts are read during Initialize, so it runs again now that the renderer has them.
    f.board->Initialize();
    Sequence* s = f.AddSequence(L"Alpha", 2);
    f.board->SetVisible(true);
    f.board->OnMouseMove(115, 258);
    EXPECT_EQ(L"tip 78", f.board->GetTooltipText());
    f.board->OnMouseMove(60, 94);
    // Tabs and tiles answer with the name of their sequence or shot, not with a loaded text.
    EXPECT_EQ(L"Alpha", f.board->GetTooltipText());
    Click(*f.board, 60, 94);
    f.board->OnMouseMove(125, kTileY - 10);
    EXPECT_EQ(s->GetShot(1)->name, f.board->GetTooltipText());
    // The new-shot slot answers over the whole tile its "+" covers.
    const double slotX = f.board->GetShotItems().back().box.centre.x;
    for (const int dx : {-28, 0, 28}) {
        f.board->OnMouseMove(int(slotX) + dx, kTileY);
        EXPECT_EQ(L"tip 90", f.board->GetTooltipText()) << dx;
    }
    // On a tab's right edge: not hovered, but over the strip.
    f.board->OnMouseMove(94 + 64, 50);
    // The tab is centred at 94 and 64 wide to each side, so x = 158 lies just outside it: the
    // right edge is exclusive. The strip as a whole still counts as hovered.
    EXPECT_EQ(nullptr, f.board->GetHoveredSequence());
    EXPECT_TRUE(f.board->IsHovered());
}

TEST(StoryboardStrip, ItsTexturesAreLoadedExactlyWhileShown)
{
    StoryboardFixture f;
    f.board->SetVisible(true);
    // Comparing complete sets catches a texture too many as well as one too few: 53 from the first
    // range and 4 from the second.
    std::set<TextureID> expected;
    for (TextureID id = 102; id <= 154; ++id)
        expected.insert(id);
    for (TextureID id = 94; id <= 97; ++id)
        expected.insert(id);
    EXPECT_EQ(expected, f.renderer.loaded);
    f.board->SetVisible(false);
    EXPECT_TRUE(f.renderer.loaded.empty());
}

TEST(StoryboardStrip, TilesBeyondTheRightEndPileUpThreePixelsApart)
{
    StoryboardFixture f;
    f.board->SetViewSize(600, 800);
    f.AddSequence(L"A", 12);
    f.board->SetVisible(true);
    Click(*f.board, 60, 94);
    const auto& tiles = f.board->GetShotItems();
    // Twelve tiles and the new-shot slot.
    ASSERT_EQ(13u, tiles.size());
    // Leaves out the slot, which the loop does not check.
    const int n = 12;
    for (int i = 0; i < n; ++i) {
        const double natural = 63 + 70 * i;
        // Each tile keeps 3 pixels for every one from itself to the last, so the limits run from
        // 497 up to 530. Tile 6 stays at 483, below its 515; tile 7 would be at 553 and is held at
        // 518, and so on up to tile 11 at 530.
        const double limit = 600 - 67 - 3 * (n - i);
        const Storyboard::ShotItem& tile = tiles[static_cast<std::size_t>(i)];
        if (natural > limit) {
            EXPECT_TRUE(tile.stackedRight) << i;
            EXPECT_EQ(limit, tile.box.centre.x) << i;
        } else {
            EXPECT_FALSE(tile.stackedRight) << i;
            EXPECT_EQ(natural, tile.box.centre.x) << i;
        }
    }
    // Dragging the row to the left reveals them; it never goes right of 0.
    f.board->OnMouseMove(100, kTileY);
    f.board->OnMouseDown(100, kTileY);
    f.board->OnMouseMove(40, kTileY);
    // Measured from the press itself: 40 - 100 = -60.
    EXPECT_EQ(-60, f.board->GetShotScroll());
    f.board->OnMouseMove(200, kTileY);
    // 200 - 100 would be 100, but the row stops at 0, its resting place.
    EXPECT_EQ(0, f.board->GetShotScroll());
    f.board->OnMouseUp(200, kTileY);
}

TEST(StoryboardStrip, GhostsShareTheTexturesOfTheirItem)
{
    StoryboardFixture f;
    f.AddSequence(L"A", 2);
    f.board->SetVisible(true);
    f.board->OnKeyDown(Storyboard::KeyControl);
    f.board->OnMouseMove(60, 94);
    f.board->OnMouseDown(60, 94);
    ASSERT_TRUE(f.board->OnMouseMove(80, 100));
    const Storyboard::SequenceItem* ghost = nullptr;
    const Storyboard::SequenceItem* original = nullptr;
    // Three kinds of entries share the list: the ghost has dragged set, a normal tab has a
    // sequence, and the slot has neither.
    for (const auto& item : f.board->GetSequenceItems()) {
        if (item.dragged)
            ghost = &item;
        else if (item.sequence)
            original = &item;
    }
    // The pointers are followed below, so the test has to stop here if one is null.
    ASSERT_TRUE(ghost && original && ghost->thumbnail && original->thumbnail);
    // The ghost has icon objects of its own, since it is drawn at another place, but they carry
    // the same texture handles.
    EXPECT_NE(ghost->thumbnail, original->thumbnail);
    EXPECT_EQ(original->thumbnail->textureHandle, ghost->thumbnail->textureHandle);
    EXPECT_EQ(original->label->textureHandle, ghost->label->textureHandle);
    EXPECT_EQ(Vector2(80, 109.5).x, ghost->thumbnail->GetCenter().x);
    // The thumbnail sits 9.5 below the cursor at y = 100 and the label 56 above it.
    EXPECT_EQ(109.5, ghost->thumbnail->GetCenter().y);
    EXPECT_EQ(100.0 - 56, ghost->label->GetCenter().y);
    // Both counts are taken while the ghost still exists, so a change after the release could only
    // come from removing it. Destroying its icons through the renderer would take the shared
    // textures away from the original tab.
    const int destroyed = f.renderer.destroyedIcons;
    const std::size_t live = f.renderer.live.size();
    f.board->OnMouseUp(80, 100);
    // The copies were deleted plainly: the renderer's icons are untouched.
    EXPECT_EQ(destroyed, f.renderer.destroyedIcons);
    EXPECT_EQ(live, f.renderer.live.size());
}
