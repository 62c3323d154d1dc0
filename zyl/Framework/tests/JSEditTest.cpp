/*
 * Drives the script editor as a user would and checks its highlighting, completion list, side bar
 * margin and current-line marking. Colours are read back from the text layout of each block and
 * turned into strings with one letter per character, so an expected result can be written under
 * its source text. Keys are sent straight to the editor or to its completion list.
 */
#include "WidgetTestFixture.h"

#include "Widgets/JSEdit.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QTextBlock>
#include <QTextLayout>

#include <map>

using fwtest::WidgetTest;

namespace {

// The colour of every character of a block ('.' for none), one letter per
// colour slot: c comment, n number, s string, o operator, k keyword,
// b built-in.
std::string Colours(const QTextBlock& block)
{
    // These are the editor's default colours. Any other colour shows as '?', so an unexpected
    // format is not mistaken for plain text.
    const std::map<QRgb, char> letters = {{QColor("#D0D0D0").rgb(), 'c'}, {QColor("#00D000").rgb(), 'n'},
                                          {QColor("#D00000").rgb(), 's'}, {QColor("#D0D000").rgb(), 'o'},
                                          {QColor("#40D0D0").rgb(), 'k'}, {QColor("#00D0D0").rgb(), 'b'}};
    std::string out(block.text().length(), '.');
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
        const auto found = letters.find(range.format.foreground().color().rgb());
        const char letter = found == letters.end() ? '?' : found->second;
        for (int i = range.start; i < range.start + range.length && i < static_cast<int>(out.size()); ++i)
            out[i] = letter;
    }
    return out;
}

// Blocks are joined with '|', so a text of several lines is compared as one string.
std::string Colours(const JSEdit& editor)
{
    std::string out;
    for (QTextBlock block = editor.document()->begin(); block.isValid(); block = block.next())
        out += (out.empty() ? "" : "|") + Colours(block);
    return out;
}

// sendEvent delivers the key at once and without regard to focus, so the result can be checked on
// the next line.
void Press(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(target, &press);
}

// Reads the margins the side bar takes from the viewport.
class MarginProbe : public JSEdit {
public:
    using QAbstractScrollArea::viewportMargins;
};

QListWidget* CompletionList(const JSEdit& editor)
{
    return editor.findChild<QListWidget*>();
}

} // namespace

using JSEditTest = WidgetTest;

TEST_F(JSEditTest, HighlighterFormats)
{
    // A few rules the table pins down: the dot in 3.14 counts as an operator; a keyword must be a
    // whole word, so "ifx" stays plain; digits inside an identifier are no number; an escaped
    // quote does not end a string; and a block comment carries over to the following lines.
    struct Case {
        const char* text;
        const char* colours;
    } cases[] = {
        {"x = 3.14", "..o.nonn"},
        {"return value", "kkkkkk......"},
        {"if (true) Math", "kk..kkkk..bbbb"},
        {"ifx = null", "....o.kkkk"},
        {"s = 'it\\'s'", "..o.sssssss"},
        {"s = \"a\\\\\" + b", "..o.........."},
        {"r = /ab+c/g", "..o.ssssss."},
        {"a / b / c", "..sssss.."},
        {"a / b", "....."},
        {"x // note", "..ccccccc"},
        {"/* one\ntwo\nthree */ x", "cccccc|ccc|cccccccc.."},
        {"_id2 = 7", ".....o.n"},
    };
    for (const Case& c : cases) {
        JSEdit editor;
        editor.setPlainText(QString::fromLatin1(c.text));
        EXPECT_EQ(Colours(editor), c.colours) << c.text;
    }
}

TEST_F(JSEditTest, KnownIdsAreColouredAsBuiltInsButKeywordsWin)
{
    JSEdit editor;
    // "new" is both known id and keyword and shows as keyword. The dotted id is not coloured as a
    // whole: its two words stay plain and only the dot gets the operator colour.
    editor.setKnownIds({QStringLiteral("height"), QStringLiteral("new"), QStringLiteral("SOURCE.NAME")});
    editor.setPlainText(QStringLiteral("height new SOURCE.NAME"));
    EXPECT_EQ(Colours(editor), "bbbbbb.kkk.......o....");
    // A changed colour re-highlights the document.
    editor.setColor(JSEdit::Keyword, QColor("#D00000"));
    // The new keyword colour is the one used for strings, so the keyword now reads as 's'.
    EXPECT_EQ(Colours(editor), "bbbbbb.sss.......o....");
}

TEST_F(JSEditTest, TabInsertsFourSpaces)
{
    JSEdit editor;
    editor.setPlainText(QStringLiteral("ab"));
    QTextCursor cursor = editor.textCursor();
    cursor.setPosition(1);
    editor.setTextCursor(cursor);
    Press(&editor, Qt::Key_Tab);
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("a    b"));
}

TEST_F(JSEditTest, CompletionInsertsTheMissingLetters)
{
    JSEdit editor;
    editor.show();
    editor.setKnownIds({QStringLiteral("SOURCE.NAME"), QStringLiteral("SOURCE.ID"), QStringLiteral("Mass")});
    editor.setPlainText(QStringLiteral("x = Ma"));
    // setPlainText leaves the cursor at the start, while completion works on the text before the
    // cursor.
    editor.moveCursor(QTextCursor::End);
    QListWidget* list = CompletionList(editor);
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->isVisible());
    Press(&editor, Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(list->isVisible());
    QStringList entries;
    for (int r = 0; r < list->count(); ++r)
        entries << list->item(r)->text();
    // One entry comes from the known ids and one from the built-ins, merged in sorted order.
    EXPECT_EQ(entries, (QStringList{"Mass", "Math"}));
    // The first entry is already current, so one step down reaches "Math". Only the missing "th"
    // is then inserted after "Ma".
    Press(list, Qt::Key_Down);
    Press(list, Qt::Key_Return);
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("x = Math"));
    EXPECT_FALSE(list->isVisible());

    // A dotted prefix; typing while the list is open refills it.
    editor.setPlainText(QStringLiteral("SOURCE."));
    editor.moveCursor(QTextCursor::End);
    Press(&editor, Qt::Key_Space, Qt::ControlModifier);
    // The dot belongs to the prefix, so both ids that start with "SOURCE." match.
    EXPECT_EQ(list->count(), 2);
    // The key goes to the list but its letter lands in the editor, which narrows the choice to
    // SOURCE.NAME.
    Press(list, Qt::Key_N, Qt::NoModifier, QStringLiteral("N"));
    ASSERT_EQ(list->count(), 1);
    Press(list, Qt::Key_Enter);
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("SOURCE.NAME"));
}

TEST_F(JSEditTest, EmptyPrefixListsEverythingAndNoMatchInsertsNothing)
{
    JSEdit editor;
    editor.show();
    editor.setKnownIds({QStringLiteral("length")});
    editor.setPlainText(QStringLiteral("f("));
    editor.moveCursor(QTextCursor::End);
    Press(&editor, Qt::Key_Space, Qt::ControlModifier);
    QListWidget* list = CompletionList(editor);
    // 28 keywords, 108 built-in insertions of 104 words, one known id that
    // is also a built-in: every set adds its own copy.
    EXPECT_EQ(list->count(), 28 + 104 + 1);
    EXPECT_EQ(list->findItems(QStringLiteral("length"), Qt::MatchExactly).size(), 2);
    // Equal neighbours are allowed, because "length" appears twice.
    for (int r = 1; r < list->count(); ++r)
        EXPECT_LE(QString::localeAwareCompare(list->item(r - 1)->text(), list->item(r)->text()), 0);
    Press(list, Qt::Key_Escape);
    EXPECT_FALSE(list->isVisible());

    editor.setPlainText(QStringLiteral("zzq"));
    editor.moveCursor(QTextCursor::End);
    Press(&editor, Qt::Key_Space, Qt::ControlModifier);
    // The list opens even without a match; Return then just closes it.
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->count(), 0);
    Press(list, Qt::Key_Return);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("zzq"));
}

TEST_F(JSEditTest, SidebarGrowsWithTheLineCount)
{
    MarginProbe editor;
    editor.resize(400, 300);
    editor.show();
    const int w = editor.fontMetrics().horizontalAdvance(QLatin1Char('w'));
    struct Case {
        // The line counts lie around the powers of ten, where the number gains a digit. With 100
        // lines the margin is three digit widths plus 8 pixels.
        int lines;
        int digits;
    } cases[] = {{9, 1}, {10, 2}, {99, 2}, {100, 3}, {1000, 4}};
    for (const Case& c : cases) {
        QStringList lines;
        for (int i = 0; i < c.lines; ++i)
            lines << QStringLiteral("x");
        editor.setPlainText(lines.join('\n'));
        EXPECT_EQ(editor.viewportMargins().left(), c.digits * w + 8) << c.lines;
    }
}

TEST_F(JSEditTest, CurrentLineIsHighlighted)
{
    JSEdit editor;
    editor.setPlainText(QStringLiteral("a\nb"));
    editor.moveCursor(QTextCursor::End);
    ASSERT_EQ(editor.extraSelections().size(), 1);
    const QTextEdit::ExtraSelection line = editor.extraSelections().at(0);
    EXPECT_EQ(line.format.background().color(), QColor("#505050"));
    EXPECT_TRUE(line.format.property(QTextFormat::FullWidthSelection).toBool());
    // The cursor must select nothing: together with FullWidthSelection that paints the whole line
    // and not just some characters.
    EXPECT_FALSE(line.cursor.hasSelection());
    // A new colour has to reach the existing selection without the cursor moving.
    editor.setColor(JSEdit::CurrentLine, Qt::yellow);
    EXPECT_EQ(editor.extraSelections().at(0).format.background().color(), QColor(Qt::yellow));
}
