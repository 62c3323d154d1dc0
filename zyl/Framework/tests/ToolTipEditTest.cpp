// The tooltip and link editors: completion after "%" and with Ctrl+D,
// Return in the popup, known against unknown placeholders in the
// highlighter (hostile names matched as written), the names common to
// several classes, the one-line link editor and the editor dialogs.

#include "DocumentTestSupport.h"
#include "WidgetTestFixture.h"

#include "Widgets/ToolTips/LinkEdit.h"
#include "Widgets/ToolTips/LinkEditor.h"
#include "Widgets/ToolTips/ToolTipEdit.h"
#include "Widgets/ToolTips/ToolTipEditor.h"
#include "Widgets/ToolTips/TooltipSyntaxHighlighter.h"

#include <QAbstractItemModel>
#include <QCompleter>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTreeView>

namespace {

using zyl::TooltipSyntaxHighlighter;

// Drives a visible, focused editor through real key events, so the tests cover key handling and
// popup together and judge by the resulting text.
class ToolTipEditTest : public fwtest::WidgetTest {
protected:
    void SetUp() override
    {
        fwtest::WidgetTest::SetUp();
        edit = std::make_unique<zyl::ToolTipEdit>();
        // The names are given unsorted and the second list runs parallel to them, with an empty
        // entry for Floors. The tests expect the popup to show the bare names in alphabetical
        // order, not the texts of the second list.
        edit->setKnownNames({"Name", "Floors", "RoofHeight"}, {"Building Name", "", "Roof Height"});
        edit->resize(300, 200);
        edit->show();
        edit->setFocus();
    }
    void TearDown() override
    {
        // The editor goes before the base fixture cleans up, in reverse order of SetUp.
        edit.reset();
        fwtest::WidgetTest::TearDown();
    }
    void type(const QString& text) { QTest::keyClicks(edit.get(), text); }
    void ctrlD() { QTest::keyClick(edit.get(), Qt::Key_D, Qt::ControlModifier); }
    // The completion the popup offers, in order.
    QStringList offered() const
    {
        QStringList names;
        // completionModel() holds just the rows that match the current prefix, whereas the
        // completer's model() would give the full list.
        QAbstractItemModel* model = edit->completer()->completionModel();
        for (int row = 0; row < model->rowCount(); ++row)
            names << model->index(row, 0).data().toString();
        return names;
    }
    bool popupShown() const { return edit->popup()->isVisible(); }
    // Selects by name, then sends Return to the popup, not to the editor. If the name is not
    // offered, no row is set and Return acts on whatever row was current before.
    void choose(const QString& name)
    {
        QAbstractItemModel* model = edit->completer()->completionModel();
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->index(row, 0).data().toString() == name)
                edit->popup()->setCurrentIndex(model->index(row, 0));
        QTest::keyClick(edit->popup(), Qt::Key_Return);
    }

    std::unique_ptr<zyl::ToolTipEdit> edit;
};

TEST_F(ToolTipEditTest, PercentOpensTheFilteredPopupAndChoosingCompletes)
{
    type("Height: %");
    EXPECT_TRUE(popupShown());
    EXPECT_EQ(offered(), (QStringList{"Floors", "Name", "RoofHeight"}));
    // Matching ignores case: "ro" finds RoofHeight. Choosing it replaces the typed letters too and
    // adds the closing "%", so "%ro" becomes "%RoofHeight%", with the caret behind it.
    type("ro");
    EXPECT_EQ(offered(), QStringList{"RoofHeight"});
    choose("RoofHeight");
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("Height: %RoofHeight%"));
    EXPECT_EQ(edit->textCursor().position(), edit->toPlainText().size());
    EXPECT_FALSE(popupShown());
}

TEST_F(ToolTipEditTest, AfterAPlaceholderOnlyCtrlDOpensTheList)
{
    type("%Name%");
    // the popup may be open from the typing; letters after the closed
    // placeholder do not open it
    type("ab");
    EXPECT_FALSE(popupShown());
    edit->clear();
    type("%Name%");
    // Hidden first, so that a visible popup afterwards can only come from Ctrl+D. With the caret
    // behind a closed placeholder, the full list is offered and the choice starts a new
    // placeholder.
    edit->popup()->hide();
    ctrlD();
    ASSERT_TRUE(popupShown());
    EXPECT_EQ(offered(), (QStringList{"Floors", "Name", "RoofHeight"}));
    choose("Floors");
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("%Name%%Floors%"));
}

TEST_F(ToolTipEditTest, ReturnInThePopupInsertsAndDoesNotBreakTheLine)
{
    type("%Fl");
    ASSERT_TRUE(popupShown());
    // No row is picked here, unlike in choose(), so the popup must have a usable row by itself.
    // The exact text compared next would also show a stray line break.
    QTest::keyClick(edit->popup(), Qt::Key_Return);
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("%Floors%"));
}

TEST_F(ToolTipEditTest, CompletingOverAKnownPlaceholderReplacesItsName)
{
    edit->setPlainText(QStringLiteral("%Name% x"));
    QTextCursor cursor = edit->textCursor();
    // Position 1 lies between "%" and "N", so the old name is still ahead of the caret. Completion
    // has to swallow "Name" and reuse its closing "%"; a plain insertion would leave "Name"
    // behind.
    cursor.setPosition(1);
    edit->setTextCursor(cursor);
    ctrlD();
    ASSERT_TRUE(popupShown());
    choose("Floors");
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("%Floors% x"));
}

// The foreground colour the highlighter gave the character at a position
// of the first block.
QColor ColourAt(const QTextDocument& document, int position)
{
    // Format ranges count from the start of their block, which for the first block equals the
    // document position. Where no range covers the position the result is an invalid QColor, which
    // the tests compare against to mean "not coloured".
    const QTextBlock block = document.firstBlock();
    for (const QTextLayout::FormatRange& range : block.layout()->formats())
        if (position >= range.start && position < range.start + range.length)
            return range.format.foreground().color();
    return QColor();
}

TEST(TooltipSyntaxHighlighter, KnownUnknownTagsAndHostileNames)
{
    QTextDocument document;
    TooltipSyntaxHighlighter highlighter(&document);
    // A name with pattern characters matches only itself.
    highlighter.setAttributeNames({"Name", "a.b", "c(d", "x+"});
    // Read as patterns, "a.b" would also match axb and "x+" would match xx, and "c(d" would not
    // even be valid. So %axb% and %xx% must come out unknown while %a.b% and %c(d% are known.
    document.setPlainText(QStringLiteral("<b>%Name%</b> %Other% %a.b% %axb% %c(d% %xx%"));
    highlighter.rehighlight();
    struct Case {
        QString at;
        QColor colour;
    };
    const Case cases[] = {
        {"<b>", TooltipSyntaxHighlighter::TagColor()},         {"%Name%", TooltipSyntaxHighlighter::KnownColor()},
        {"%Other%", TooltipSyntaxHighlighter::UnknownColor()}, {"%a.b%", TooltipSyntaxHighlighter::KnownColor()},
        {"%axb%", TooltipSyntaxHighlighter::UnknownColor()},   {"%c(d%", TooltipSyntaxHighlighter::KnownColor()},
        {"%xx%", TooltipSyntaxHighlighter::UnknownColor()},
    };
    // The + 1 steps past the opening "<" or "%" to probe inside the token: "%Name%" starts at 3,
    // so position 4, the "N", is checked.
    for (const Case& c : cases)
        EXPECT_EQ(ColourAt(document, document.toPlainText().indexOf(c.at) + 1), c.colour) << c.at.toStdString();

    // Tags off: no tag colour at the next highlighting.
    highlighter.setTagHighlighting(false);
    // Position 1 is the "b" of the first tag, which had the tag colour in the loop above.
    highlighter.rehighlight();
    EXPECT_EQ(ColourAt(document, 1), QColor());
}

TEST_F(ToolTipEditTest, LinkEditIsOneLineWithoutTagColours)
{
    zyl::LinkEdit link;
    link.setKnownNames({"Name"});
    link.show();
    link.setFocus();
    QTest::keyClicks(&link, "http://x/<b>");
    QTest::keyClick(&link, Qt::Key_Return);
    link.setHtmlHighlighting(true);
    link.highlighter()->rehighlight();
    EXPECT_EQ(link.toPlainText(), QStringLiteral("http://x/<b>"));
    EXPECT_EQ(link.document()->blockCount(), 1);
    EXPECT_EQ(ColourAt(*link.document(), 10), QColor());
}

// Separate from ToolTipEditTest because these editors are given class names instead of a ready
// list of attributes, so a model is opened first.
class EditorDialogTest : public doctest::DocumentTest {};

TEST_F(EditorDialogTest, NamesCommonToTheClassesAndTheDialogs)
{
    ASSERT_NE(open(makeModel(QStringLiteral("Editors"))), nullptr);
    zyl::ToolTipEdit edit;
    edit.setFeatureClasses({"Buildings"});
    EXPECT_TRUE(edit.knownNames().contains(QStringLiteral("RoofMaterial")));
    EXPECT_FALSE(edit.knownNames().contains(QStringLiteral("Geometry")));
    // With several classes only the names they share remain: RoofMaterial, known for Buildings
    // alone a moment ago, drops out, while Name and ManualStyle stay.
    edit.setFeatureClasses({"Buildings", "Pipelines"});
    EXPECT_TRUE(edit.knownNames().contains(QStringLiteral("Name")));
    EXPECT_TRUE(edit.knownNames().contains(QStringLiteral("ManualStyle")));
    EXPECT_FALSE(edit.knownNames().contains(QStringLiteral("RoofMaterial")));
    EXPECT_FALSE(edit.knownNames().contains(QStringLiteral("PipeType")));
    // An unknown class empties the list; the names from the previous call must not linger.
    edit.setFeatureClasses({"NoSuchClass"});
    EXPECT_TRUE(edit.knownNames().isEmpty());

    zyl::ToolTipEditor dialog(QStringLiteral("Buildings"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Edit Tooltip"));
    auto* preview = dialog.findChild<QPushButton*>(QStringLiteral("btnPreview"));
    ASSERT_NE(preview, nullptr);
    // Preview is disabled while there is no text and becomes available once setText supplies some.
    EXPECT_FALSE(preview->isEnabled());
    dialog.setText(QStringLiteral("Roof: %RoofMaterial%"));
    EXPECT_TRUE(preview->isEnabled());
    EXPECT_EQ(dialog.text(), QStringLiteral("Roof: %RoofMaterial%"));
    EXPECT_TRUE(dialog.editor()->knownNames().contains(QStringLiteral("RoofMaterial")));

    zyl::LinkEditor links(QStringLiteral("Buildings"));
    EXPECT_EQ(links.windowTitle(), QStringLiteral("Edit Link"));
    EXPECT_EQ(links.width(), 400);
    // A maximum height equal to the current height keeps the one-line dialog from being stretched
    // vertically.
    EXPECT_EQ(links.maximumHeight(), links.height());
    links.setText(QStringLiteral("http://x/%Name%"));
    EXPECT_EQ(links.text(), QStringLiteral("http://x/%Name%"));
}

} // namespace
