/*
 * Builds a JavaScript editor from a text edit, a syntax highlighter, a completion list and a
 * line-number bar. The highlighter and the list look words up in the same two process-wide sets
 * and in the known ids that the highlighter holds. While the list is shown it has the focus: it
 * handles moving, accepting and closing itself and lets other keys pass to the editor, which types
 * them and filters the list again. The bar only paints; the editor works out the numbers and their
 * positions after scrolling, resizing and changes of the block count.
 */
#include "Widgets/JSEdit.h"

#include <QHash>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QSizeGrip>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QVBoxLayout>
#include <QVector>

#include <mutex>

namespace {

// The words shared by every editor of the process; filled once.
QSet<QString> g_keywords;
QSet<QString> g_builtIns;
std::once_flag g_wordsFilled;

void FillWords()
{
    const char* keywords[] = {"break", "case",    "catch",  "continue", "default", "delete", "do",
                              "else",  "finally", "for",    "function", "if",      "in",     "instanceof",
                              "new",   "return",  "switch", "this",     "throw",   "try",    "typeof",
                              "var",   "void",    "while",  "with",     "true",    "false",  "null"};
    for (const char* word : keywords)
        g_keywords.insert(QString::fromLatin1(word));
    const char* builtIns[] = {
        // Object
        "Object", "prototype", "create", "defineProperty", "defineProperties", "getOwnPropertyDescriptor", "keys",
        "getOwnPropertyNames", "constructor", "__parent__", "__proto__", "__defineGetter__", "__defineSetter__", "eval",
        "hasOwnProperty", "isPrototypeOf", "__lookupGetter__", "__lookupSetter__", "__noSuchMethod__",
        "propertyIsEnumerable", "toSource", "toLocaleString", "toString", "unwatch", "valueOf", "watch",
        // Function
        "Function", "arguments", "arity", "caller", "constructor", "length", "name", "apply", "bind", "call",
        // String
        "String", "fromCharCode", "length", "charAt", "charCodeAt", "concat", "indexOf", "lastIndexOf", "localCompare",
        "match", "quote", "replace", "search", "slice", "split", "substr", "substring", "toLocaleLowerCase",
        "toLocaleUpperCase", "toLowerCase", "toUpperCase", "trim", "trimLeft", "trimRight",
        // Array
        "Array", "isArray", "index", "input", "pop", "push", "reverse", "shift", "sort", "splice", "unshift", "concat",
        "join", "filter", "forEach", "every", "map", "some", "reduce", "reduceRight",
        // RegExp
        "RegExp", "global", "ignoreCase", "lastIndex", "multiline", "source", "exec", "test",
        // JSON
        "JSON", "parse", "stringify",
        // Functions of the global object
        "decodeURI", "decodeURIComponent", "encodeURI", "encodeURIComponent", "eval", "isFinite", "isNaN", "parseFloat",
        "parseInt",
        // Properties of the global object
        "Infinity", "Math", "NaN", "undefined",
        // Browser objects
        "document", "window", "navigator", "userAgent"};
    for (const char* word : builtIns)
        g_builtIns.insert(QString::fromLatin1(word));
}

} // namespace

// Colours a document block by block with a state machine; a block comment
// left open carries its state into the next block.
class JSHighlighter : public QSyntaxHighlighter {
public:
    explicit JSHighlighter(QTextDocument* document) : QSyntaxHighlighter(document)
    {
        m_colors[JSEdit::Comment] = QColor(QStringLiteral("#D0D0D0"));
        m_colors[JSEdit::Number] = QColor(QStringLiteral("#00D000"));
        m_colors[JSEdit::String] = QColor(QStringLiteral("#D00000"));
        m_colors[JSEdit::Operator] = QColor(QStringLiteral("#D0D000"));
        m_colors[JSEdit::Spare] = QColor();
        m_colors[JSEdit::Keyword] = QColor(QStringLiteral("#40D0D0"));
        m_colors[JSEdit::BuiltIn] = QColor(QStringLiteral("#00D0D0"));
        m_colors[JSEdit::CurrentLine] = QColor(QStringLiteral("#505050"));
    }

    void setColor(int component, const QColor& color)
    {
        m_colors[component] = color;
        rehighlight();
    }
    QColor color(int component) const { return m_colors.value(component); }

    void setKnownIds(const QSet<QString>& ids) { m_knownIds = ids; }
    const QSet<QString>& knownIds() const { return m_knownIds; }

protected:
    // Walks the block one character at a time; start marks where the current token began, and a
    // token gets its colour when its end is found. For 12+3, the plus sign ends the number, so 12
    // is coloured and the same plus sign is read again in Start as an operator; the 3 reaches the
    // end of the text and is coloured after the loop.
    void highlightBlock(const QString& text) override
    {
        enum State {
            Start = -1,
            NumberState = 1,
            IdentifierState = 2,
            StringState = 3,
            CommentState = 4,
            RegexState = 5
        };
        // Only CommentState or -1 is ever stored for a block, so a block begins either in Start or
        // inside a comment, whose colour then runs from column 0.
        int state = previousBlockState();
        if (state < 1 || state > 5)
            state = Start;
        int start = 0;
        int i = 0;
        const int length = text.length();
        while (i < length) {
            const QChar ch = text.at(i);
            const QChar next = i + 1 < length ? text.at(i + 1) : QChar();
            switch (state) {
            case Start:
                start = i;
                if (ch.isSpace()) {
                    ++i;
                } else if (ch.isDigit()) {
                    ++i;
                    state = NumberState;
                } else if (ch.isLetter() || ch == QLatin1Char('_')) {
                    ++i;
                    state = IdentifierState;
                } else if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) {
                    ++i;
                    state = StringState;
                } else if (ch == QLatin1Char('/') && next == QLatin1Char('*')) {
                    // Steps over both characters, so that the opening star cannot also count as
                    // the star of the end mark when a slash follows it.
                    i += 2;
                    state = CommentState;
                } else if (ch == QLatin1Char('/') && next == QLatin1Char('/')) {
                    format(start, length - start, JSEdit::Comment);
                    i = length;
                } else if (ch == QLatin1Char('/')) {
                    ++i;
                    state = RegexState;
                } else {
                    // Brackets keep the plain text colour; any other sign that gets this far, such
                    // as a semicolon, a dot or a dollar sign, counts as an operator.
                    if (!QStringLiteral("(){}[]").contains(ch))
                        format(start, 1, JSEdit::Operator);
                    ++i;
                }
                break;
            case NumberState:
                if (ch.isDigit()) {
                    ++i;
                } else {
                    format(start, i - start, JSEdit::Number);
                    state = Start;
                }
                break;
            case IdentifierState:
                if (!ch.isSpace() && (ch.isDigit() || ch.isLetter() || ch == QLatin1Char('_'))) {
                    ++i;
                } else {
                    word(text, start, i);
                    state = Start;
                }
                break;
            case StringState:
                // The closing quote must be of the same kind as the opening one, so an apostrophe
                // does not end a double-quoted string. This state is entered only from Start in
                // the same block, so i - 1 is never below start.
                if (ch == text.at(start) && text.at(i - 1) != QLatin1Char('\\')) {
                    format(start, i - start + 1, JSEdit::String);
                    state = Start;
                }
                ++i;
                break;
            case CommentState:
                if (ch == QLatin1Char('*') && next == QLatin1Char('/')) {
                    format(start, i + 2 - start, JSEdit::Comment);
                    i += 2;
                    state = Start;
                } else {
                    ++i;
                }
                break;
            case RegexState:
                if (ch == QLatin1Char('/') && text.at(i - 1) != QLatin1Char('\\')) {
                    format(start, i - start + 1, JSEdit::String);
                    state = Start;
                }
                ++i;
                break;
            }
        }
        // A number or word that touches the end of the block met no character to end it, so it is
        // coloured here. A string or regular expression still open gets no colour.
        if (state == NumberState)
            format(start, length - start, JSEdit::Number);
        else if (state == IdentifierState)
            word(text, start, length);
        // Both branches must store a state. Qt goes on to the next block when the stored state
        // changes, and a block whose comment was closed by an edit would otherwise keep
        // CommentState and colour the blocks after it as comment.
        if (state == CommentState) {
            format(start, length - start, JSEdit::Comment);
            setCurrentBlockState(CommentState);
        } else {
            setCurrentBlockState(-1);
        }
    }

private:
    void format(int start, int count, int component) { setFormat(start, count, m_colors.value(component)); }

    // Looks the whole word up, case-sensitively; keywords are tested first, and a word in none of
    // the sets keeps the plain colour.
    void word(const QString& text, int start, int end)
    {
        const QString token = text.mid(start, end - start).trimmed();
        if (g_keywords.contains(token))
            format(start, end - start, JSEdit::Keyword);
        else if (g_builtIns.contains(token) || m_knownIds.contains(token))
            format(start, end - start, JSEdit::BuiltIn);
    }

    QSet<QString> m_knownIds;
    QHash<int, QColor> m_colors;
};

// The completion list inside the editor.
class JSCompleter : public QListWidget {
public:
    JSCompleter(QPlainTextEdit* editor, JSHighlighter* highlighter)
        : QListWidget(editor)
        , m_editor(editor)
        , m_highlighter(highlighter)
    {
    }

    // Matches are case-sensitive, and an empty prefix lists every word. The prefix is kept because
    // accepting an entry inserts only what follows it.
    void fillCompletions(const QString& prefix)
    {
        clear();
        m_prefix = prefix;
        auto add = [this, &prefix](const QSet<QString>& words) {
            for (const QString& word : words) {
                if (word.startsWith(prefix))
                    addItem(word);
            }
        };
        add(m_highlighter->knownIds());
        add(g_builtIns);
        add(g_keywords);
        sortItems(Qt::AscendingOrder);
        // Selected after sorting, so that Enter takes the first word in order. With no match there
        // is no current item, and Enter just closes the list.
        setCurrentRow(0);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        switch (event->key()) {
        case Qt::Key_Escape:
            event->accept();
            backToEditor();
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            event->accept();
            // The editor already holds the prefix: for par and the entry parseInt, seInt is
            // inserted at its cursor.
            if (QListWidgetItem* item = currentItem())
                m_editor->insertPlainText(item->text().mid(m_prefix.length()));
            backToEditor();
            break;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            QListWidget::keyPressEvent(event);
            event->accept();
            break;
        default:
            // The editor types the key and fills the list again.
            event->ignore();
            break;
        }
    }

    // Closes the list whenever the focus leaves it, also by a click elsewhere;
    // JSEdit::keyPressEvent() can thus take a visible list to mean that completion is under way.
    void focusOutEvent(QFocusEvent* event) override
    {
        QListWidget::focusOutEvent(event);
        hide();
    }

private:
    void backToEditor()
    {
        m_editor->setFocus();
        // Also when the window system has no focus to move.
        hide();
    }

    QString m_prefix;
    QPlainTextEdit* m_editor;
    JSHighlighter* m_highlighter;
};

// The line numbers beside the text.
class SidebarWidget : public QWidget {
public:
    struct LineNumberEntry {
        int position;
        int number;
    };

    explicit SidebarWidget(QWidget* parent) : QWidget(parent) {}

    QVector<LineNumberEntry> lineNumbers;
    // Invalid until set: the editor's palette gives them (the window colour
    // behind dimmed text), so that the bar follows the program's style.
    QColor backgroundColor;
    QColor lineNumberColor;
    QFont font;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        const QPalette& colours = palette();
        painter.fillRect(event->rect(), backgroundColor.isValid() ? backgroundColor : colours.color(QPalette::Window));
        painter.setPen(lineNumberColor.isValid() ? lineNumberColor : colours.color(QPalette::Disabled, QPalette::Text));
        painter.setFont(font);
        const int height = QFontMetrics(font).height();
        for (const LineNumberEntry& entry : lineNumbers)
            painter.drawText(0, entry.position, width() - 4, height, Qt::AlignRight, QString::number(entry.number));
    }
};

// Holds plain pointers and one colour. The side bar and the completer are children of the editor
// and the highlighter belongs to the document, so deleting this object deletes none of them.
class JSEditPrivate {
public:
    JSEdit* editor = nullptr;
    JSHighlighter* highlighter = nullptr;
    SidebarWidget* sidebar = nullptr;
    QColor cursorColor;
    JSCompleter* completer = nullptr;
};

JSEdit::JSEdit(QWidget* parent) : QPlainTextEdit(parent), d_ptr(new JSEditPrivate)
{
    JSEditPrivate* d = d_func();
    d->editor = this;
    // Must come before the highlighter and the completer use the sets, which they do without any
    // check of their own.
    std::call_once(g_wordsFilled, FillWords);
    d->highlighter = new JSHighlighter(document());
    d->sidebar = new SidebarWidget(this);
    d->cursorColor = d->highlighter->color(CurrentLine);
    d->completer = new JSCompleter(this, d->highlighter);
    d->completer->setMinimumSize(200, 50);
    d->completer->hide();
    d->completer->setWindowFlags(Qt::SubWindow);
    auto* layout = new QVBoxLayout(d->completer);
    auto* grip = new QSizeGrip(d->completer);
    grip->setWindowFlags(Qt::WindowStaysOnTopHint);
    layout->addWidget(grip, 0, Qt::AlignRight | Qt::AlignBottom);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &JSEdit::updateCursor);
    connect(this, &QPlainTextEdit::blockCountChanged, this, qOverload<>(&JSEdit::updateSidebar));
    connect(this, &QPlainTextEdit::updateRequest, this, qOverload<const QRect&, int>(&JSEdit::updateSidebar));
}

JSEdit::~JSEdit()
{
    delete d_ptr;
}

// Background and text colours live in the palette, the side bar and current-line colours in the
// editor's own parts. The rest, Comment to BuiltIn, go to the highlighter, which colours the whole
// document again for each call.
void JSEdit::setColor(ColorComponent component, const QColor& color)
{
    JSEditPrivate* d = d_func();
    switch (component) {
    case Background: {
        QPalette pal = palette();
        pal.setColor(QPalette::Base, color);
        setPalette(pal);
        break;
    }
    case Text: {
        QPalette pal = palette();
        pal.setColor(QPalette::Text, color);
        setPalette(pal);
        break;
    }
    case SidebarBackground:
        d->sidebar->backgroundColor = color;
        updateSidebar();
        break;
    case LineNumber:
        d->sidebar->lineNumberColor = color;
        updateSidebar();
        break;
    case CurrentLine:
        d->cursorColor = color;
        updateCursor();
        break;
    default: d->highlighter->setColor(component, color); break;
    }
}

void JSEdit::setKnownIds(const QSet<QString>& ids)
{
    d_func()->highlighter->setKnownIds(ids);
}

QSet<QString> JSEdit::knownIds() const
{
    return d_func()->highlighter->knownIds();
}

// textCursor() returns a copy, so clearing its selection leaves the user's alone.
// setExtraSelections() replaces the whole list, so extra selections set by other code last only
// until the cursor next moves.
void JSEdit::updateCursor()
{
    QTextEdit::ExtraSelection line;
    line.cursor = textCursor();
    line.cursor.clearSelection();
    line.format.setBackground(QBrush(d_func()->cursorColor));
    line.format.setProperty(QTextFormat::FullWidthSelection, true);
    setExtraSelections({line});
}

// updateRequest also comes for mere repaints, such as the blinking cursor, with dy 0; only a
// vertical scroll moves the numbers.
void JSEdit::updateSidebar(const QRect&, int dy)
{
    if (dy != 0)
        updateSidebar();
}

void JSEdit::updateSidebar()
{
    JSEditPrivate* d = d_func();
    d->sidebar->font = font();
    // One digit plus one for each division by ten: 120 lines go 120, 12, 1 and give 3 digits. The
    // 8 below is spare room in pixels.
    int digits = 1;
    for (int count = blockCount(); count >= 10; count /= 10)
        ++digits;
    const int width = digits * fontMetrics().horizontalAdvance(QLatin1Char('w')) + 8;
    setViewportMargins(width, 0, 0, 0);
    d->sidebar->setGeometry(0, 0, width, height());

    const QRect area(0, 0, width, height());
    d->sidebar->lineNumbers.clear();
    // Starts at the first visible block and stops at the first one below the area, so the cost
    // depends on the height of the editor and not on the length of the document. Hidden blocks are
    // passed over but still count in the numbers, as blockNumber() includes them.
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        if (!block.isVisible())
            continue;
        const QRectF box = blockBoundingGeometry(block).translated(contentOffset());
        if (box.toRect().intersects(area))
            d->sidebar->lineNumbers.append({static_cast<int>(box.top()), block.blockNumber() + 1});
        if (box.top() > area.bottom())
            break;
    }
    d->sidebar->update();
}

void JSEdit::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    updateSidebar();
}

// While the list is visible, the key is typed first and the prefix is worked out afterwards, so
// that it includes the new character. Ctrl+Space with no list open types nothing and opens it.
void JSEdit::keyPressEvent(QKeyEvent* event)
{
    JSEditPrivate* d = d_func();
    const bool visible = d->completer->isVisible();
    if (visible || (event->key() == Qt::Key_Space && event->modifiers() == Qt::ControlModifier)) {
        if (visible)
            QPlainTextEdit::keyPressEvent(event);
        QTextCursor line = textCursor();
        line.select(QTextCursor::LineUnderCursor);
        // Cuts the line at the cursor, then walks back over letters, digits and dots: with the
        // cursor after x = Math.fl the prefix is Math.fl. The dot is part of it, so known ids with
        // dots in them can match.
        const QString head = line.selectedText().left(textCursor().position() - line.selectionStart());
        int from = head.length();
        while (from > 0 && (head.at(from - 1).isLetterOrNumber() || head.at(from - 1) == QLatin1Char('.')))
            --from;
        d->completer->fillCompletions(head.mid(from));
        if (!visible) {
            const QRect at = cursorRect();
            // cursorRect() is relative to the text area, which the side bar pushes to the right,
            // so the bar's width is added to get the editor's coordinates.
            d->completer->move(at.right() + d->sidebar->width(), at.bottom());
            d->completer->show();
            d->completer->setFocus();
        }
        return;
    }
    if (event->key() == Qt::Key_Tab && event->modifiers() == Qt::NoModifier) {
        insertPlainText(QStringLiteral("    "));
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}
