/*
 * Runs the coordinate-system picker, in which one CSPickerModel feeds both the category view and
 * the systems view. A new search text refills the model and makes the first category current; that
 * change roots the systems view at the category and looks for the selected code again. A selection
 * in either the systems view or the recent list ends in setSelectedCS, which writes the code to
 * labelSelectedCode. That label is the picker's only record of the choice: currentCS and accept
 * read it back. The show flags are read when the model is filled and when the recent list is
 * rebuilt, so a changed flag has no effect until then.
 */
#include "Widgets/CSPickerWidget.h"

#include "FrameworkConstants.h"
#include "SRSCoordSys.h"
#include "Widgets/CSPickerModel.h"
#include "ui_CSPickerWidget.h"
#include "ZylApplication.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegExp>
#include <QStandardItemModel>
#include <QTextDocument>

namespace zyl {

namespace {

// Handed to UpdateMRUList with each accepted code.
constexpr int RecentCount = 4;

QString RecentKey()
{
    return QString::fromLatin1(MruListNames::CoordinateSystems);
}

// Without an application object the list is empty, so the picker still opens, just with no recent
// systems.
QStringList RecentList()
{
    ZylApplication* app = ZylApplication::Instance();
    return app ? app->GetMRUStringList(RecentKey()) : QStringList();
}

} // namespace

// --- the delegate

CSPickerItemDelegate::CSPickerItemDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

// Only stores the values; the repaint comes from the model reset that CSPickerWidget::setFilter
// causes along with this call.
void CSPickerItemDelegate::setFilter(const QString& text, Qt::CaseSensitivity cs)
{
    m_filter = text;
    m_cs = cs;
}

// Walks the text match by match, copying the escaped gap and then the escaped match inside a span.
// With the search text "43", "EPSG:4326" gives "EPSG:" plain, "43" in a span (from becomes 7), and
// "26" from the final append.
QString CSPickerItemDelegate::highlighted(const QString& text, const QColor& background) const
{
    if (m_filter.isEmpty())
        return text.toHtmlEscaped();
    // The search text acts as a pattern here, so a dot matches any
    // character; the cell's own text is escaped, so markup characters in a
    // description show as they are.
    const QRegExp pattern(QLatin1Char('(') + m_filter + QLatin1Char(')'), m_cs);
    // A half-typed pattern such as "(" does not compile; the cell then shows its text without
    // highlights.
    if (!pattern.isValid())
        return text.toHtmlEscaped();
    const QString open = QStringLiteral("<span style=\"background-color:%1;\">").arg(background.name());
    const QString close = QStringLiteral("</span>");
    QString html;
    int from = 0;
    int at = 0;
    while ((at = pattern.indexIn(text, from)) >= 0) {
        const int length = pattern.matchedLength();
        if (length <= 0) {
            // An empty match highlights nothing; step past it.
            if (at >= text.size())
                break;
            html += text.mid(from, at - from + 1).toHtmlEscaped();
            from = at + 1;
            continue;
        }
        html += text.mid(from, at - from).toHtmlEscaped() + open + text.mid(at, length).toHtmlEscaped() + close;
        from = at + length;
    }
    html += text.mid(from).toHtmlEscaped();
    return html;
}

void CSPickerItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // initStyleOption fills in the text, font and palette for this index; the option passed in
    // does not carry the cell's text yet.
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    if (m_filter.isEmpty() || (opt.state & QStyle::State_Selected)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QTextDocument document;
    document.setDefaultFont(opt.font);
    document.setDocumentMargin(1);
    document.setHtml(highlighted(opt.text, opt.palette.color(QPalette::Highlight)));
    // The painter is shared with the other cells, so the shift and the clip must be undone. The
    // clip is set after the translation and is therefore given from (0, 0).
    painter->save();
    painter->translate(opt.rect.topLeft());
    painter->setClipRect(QRect(QPoint(0, 0), opt.rect.size()));
    document.documentLayout()->draw(painter, QAbstractTextDocumentLayout::PaintContext());
    painter->restore();
}

// Measures with the font and margin that paint uses. Plain text is enough, because highlighting
// changes only the background colour and not the size of the letters.
QSize CSPickerItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    QTextDocument document;
    document.setDefaultFont(opt.font);
    document.setDocumentMargin(1);
    document.setPlainText(opt.text);
    document.setTextWidth(opt.rect.width());
    return QSize(int(document.idealWidth()), int(document.size().height()));
}

// --- the picker

CSPickerWidget::CSPickerWidget(QWidget* parent, bool popup)
    : QDialog(parent, popup ? Qt::Tool | Qt::FramelessWindowHint | Qt::CustomizeWindowHint : Qt::WindowFlags())
{
    // Ui_CSPickerWidget is only declared in the header; a shared_ptr takes its deleter here, where
    // the type is complete.
    m_ui = std::make_shared<Ui_CSPickerWidget>();
    m_delegate = new CSPickerItemDelegate(this);
    m_model = new CSPickerModel(this);
    m_ui->setupUi(this);

    if (popup) {
        setFocusProxy(m_ui->treeViewCS);
        m_ui->labelSearch->hide();
        m_ui->lineEditSearch->hide();
        m_ui->frameButtons->hide();
    } else {
        setFocusProxy(m_ui->lineEditSearch);
        // setSelectedCS enables OK as soon as there is a code to return.
        m_ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(false);
    }

    // The model goes in before the connect, because setModel gives the view a new selection model
    // and a connection to the earlier one would be lost.
    m_ui->treeViewCat->setModel(m_model);
    connect(m_ui->treeViewCat->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &CSPickerWidget::categoryChanged);
    // The heading comes from a small model of its own. It must be set after the view's setModel,
    // which also puts the view's model into the header.
    auto* header = new QStandardItemModel(this);
    header->setHorizontalHeaderItem(0, new QStandardItem(tr("Category")));
    m_ui->treeViewCat->header()->setModel(header);

    m_ui->treeViewCS->setModel(m_model);
    m_ui->treeViewCS->setItemDelegate(m_delegate);
    m_ui->treeViewCS->installEventFilter(this);
    connect(m_ui->treeViewCS, &QAbstractItemView::activated, this, &CSPickerWidget::accept);
    connect(m_ui->treeViewCS->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CSPickerWidget::systemChanged);

    m_ui->treeWidgetRecent->installEventFilter(this);
    connect(m_ui->treeWidgetRecent, &QTreeWidget::itemActivated, this, &CSPickerWidget::accept);
    connect(m_ui->treeWidgetRecent->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CSPickerWidget::systemChanged);

    // The first fill comes after the views are connected, so that the change of category roots the
    // systems view, and before the column is sized to its contents.
    setFilter(QString());
    m_ui->treeViewCS->resizeColumnToContents(0);

    // This is the picker's own signal with the code, not QDialog's accepted() without arguments.
    connect(this, qOverload<const QString&>(&CSPickerWidget::accepted), this, &CSPickerWidget::addRecentlyUsedCS);
    connect(m_ui->lineEditSearch, &QLineEdit::textChanged, this, &CSPickerWidget::setFilter);
    connect(m_ui->buttonBox, &QDialogButtonBox::accepted, this, &CSPickerWidget::accept);
    connect(m_ui->buttonBox, &QDialogButtonBox::rejected, this, &CSPickerWidget::reject);
}

CSPickerWidget::~CSPickerWidget()
{
    m_ui.reset();
}

QString CSPickerWidget::currentCS() const
{
    return m_ui->labelSelectedCode->text();
}

// Looks only under the category now shown. When the code is empty or not listed there, the present
// selection stays.
void CSPickerWidget::setCurrentCS(const QString& code)
{
    const QModelIndex found = m_model->findCode(code, m_ui->treeViewCS->rootIndex());
    if (found.isValid())
        m_ui->treeViewCS->setCurrentIndex(found);
}

void CSPickerWidget::setFilter(const QString& text)
{
    // The width of the code column is read before the reset and put back afterwards, so it does
    // not jump with every typed letter.
    const int codeWidth = m_ui->treeViewCS->columnWidth(0);
    m_model->fill(text, Qt::CaseInsensitive, m_showGeographic, m_showArbitrary);
    m_delegate->setFilter(text, Qt::CaseInsensitive);
    // The reset has cleared the current index, so this counts as a change even if the first
    // category was current before, and categoryChanged runs.
    m_ui->treeViewCat->setCurrentIndex(m_model->index(0, 0));
    m_ui->treeViewCS->setColumnWidth(0, codeWidth);
    m_ui->treeViewCS->resizeColumnToContents(1);
    updateUI();
}

void CSPickerWidget::addRecentlyUsedCS(const QString& code)
{
    if (ZylApplication* app = ZylApplication::Instance())
        app->UpdateMRUList(RecentKey(), code, RecentCount, false);
}

// Receivers of the code run before the dialog closes; the constructor's connection also records it
// as recently used.
void CSPickerWidget::accept()
{
    emit accepted(m_ui->labelSelectedCode->text());
    QDialog::accept();
}

// The root must change first, since updateUI counts the rows under it. A code hidden by a search
// stays in the label and is selected again here once a later search lists it.
void CSPickerWidget::categoryChanged(const QModelIndex& current, const QModelIndex&)
{
    m_ui->treeViewCS->setRootIndex(current);
    const QModelIndex found = m_model->findCode(currentCS(), current);
    if (found.isValid()) {
        m_ui->treeViewCS->setCurrentIndex(found);
    } else if (m_model->rowCount(current) > 0) {
        // NoUpdate makes the first row current without selecting it: the keyboard has a place to
        // start, but the chosen code does not change.
        m_ui->treeViewCS->selectionModel()->setCurrentIndex(m_model->index(0, 0, current),
                                                            QItemSelectionModel::NoUpdate);
    }
    updateUI();
}

// Reacts only to newly selected cells; a selection that merely disappears leaves the code as it
// is.
void CSPickerWidget::systemChanged(const QItemSelection& selected, const QItemSelection&)
{
    const QModelIndexList indexes = selected.indexes();
    if (!indexes.isEmpty() && indexes.first().isValid())
        setSelectedCS(indexes.first());
}

// Entering a list turns its current row into the selection, which completes the NoUpdate steps in
// categoryChanged and showEvent. The event is passed on, so the view still handles its focus.
bool CSPickerWidget::eventFilter(QObject* object, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && (object == m_ui->treeViewCS || object == m_ui->treeWidgetRecent)) {
        auto* view = static_cast<QAbstractItemView*>(object);
        const QModelIndex current = view->currentIndex();
        if (current.isValid()) {
            view->selectionModel()->select(current, QItemSelectionModel::Select | QItemSelectionModel::Current |
                                                        QItemSelectionModel::Rows);
            // Needed besides select(): if the row was already selected there, no selectionChanged
            // is sent, yet the label may hold a code from the other list.
            setSelectedCS(current);
        }
    }
    return QDialog::eventFilter(object, event);
}

void CSPickerWidget::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    // Moving the focus triggers eventFilter, so Down in the search field also selects the list's
    // current row.
    if (event->key() == Qt::Key_Down && m_ui->lineEditSearch->hasFocus())
        m_ui->treeViewCS->setFocus();
    // QWidget's handler is called instead of QDialog's, so Enter does not click the default button
    // from here.
    QWidget::keyPressEvent(event);
}

// Rebuilds the recent list at each showing, which picks up codes accepted since and changed show
// flags. Entries that yield no system or whose kind is hidden are skipped but stay in the stored
// list.
void CSPickerWidget::showEvent(QShowEvent* event)
{
    const QStringList recent = RecentList();
    m_ui->treeWidgetRecent->clear();
    for (const QString& entry : recent) {
        const std::shared_ptr<SRSCoordSys> cs = SRSCoordSys::Create(entry.toStdWString());
        if (!cs || (cs->IsArbitrary() && !m_showArbitrary) || (cs->IsGeographic() && !m_showGeographic))
            continue;
        auto* item = new QTreeWidgetItem(m_ui->treeWidgetRecent);
        item->setText(0, entry);
        item->setText(1, QString::fromStdWString(cs->GetDescription()));
    }
    if (m_ui->treeWidgetRecent->topLevelItemCount() > 0) {
        m_ui->treeWidgetRecent->resizeColumnToContents(0);
        m_ui->treeWidgetRecent->selectionModel()->setCurrentIndex(m_ui->treeWidgetRecent->model()->index(0, 0),
                                                                  QItemSelectionModel::NoUpdate);
    }
    QWidget::showEvent(event);
}

// Takes an index of either list; both hold the code in column 0, so a click on the description
// works too.
void CSPickerWidget::setSelectedCS(const QModelIndex& index)
{
    const QString code = index.isValid() ? index.siblingAtColumn(0).data(Qt::DisplayRole).toString() : QString();
    m_ui->labelSelectedCode->setText(code);
    m_ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(!code.isEmpty());
}

// Compares the filtered rows with the unfiltered total: 3 matches in a category of 40 read
// "Suggestions (3 systems out of 40)".
void CSPickerWidget::updateUI()
{
    const QModelIndex root = m_ui->treeViewCS->rootIndex();
    m_ui->labelCSCount->setText(QCoreApplication::translate("CSPickerWidget", "Suggestions (%1 systems out of %2)")
                                    .arg(m_model->rowCount(root))
                                    .arg(m_model->totalCount(root)));
}

} // namespace zyl
