/*
 * Lets the user put together an expression from columns, operators and functions, or type it, and
 * runs it through a checker given by the caller before OK closes the dialog. Buttons and
 * double-clicks insert their text through insertText. A region is drawn outside the dialog: the
 * button emits regionRequested, and setSpatialContour turns a contour into a condition joined to
 * the current text. validate keeps the outcome in m_message and shows it in the label.
 */
#include "ExpressionEditorDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace zyl_ExpressionUI {

namespace {

// The operators offered as buttons: the text shown and the text inserted.
const char* const Operators[][2] = {
    {"=", " = "},    {"<>", " <> "},     {"<", " < "},     {">", " > "},
    {"<=", " <= "},  {">=", " >= "},     {"+", " + "},     {"-", " - "},
    {"*", " * "},    {"/", " / "},       {"AND", " AND "}, {"OR", " OR "},
    {"NOT", "NOT "}, {"LIKE", " LIKE "}, {"IN", " IN ()"}, {"IS NULL", " IS NULL"},
    {"(", "("},      {")", ")"},
};

// Coordinates in the text form: shortest exact decimal, never localised.
QString Number(double value)
{
    // Seventeen significant digits are enough to read the same double back: 0.1 becomes
    // 0.10000000000000001.
    return QString::number(value, 'g', 17);
}

} // namespace

// The widgets get their parents here or through the layouts, so Qt deletes them with the dialog.
// Without regionDrawing neither m_shape nor m_regionButton is created.
ExpressionEditorDialog::ExpressionEditorDialog(QWidget* parent, const QList<ColumnEntry>& columns,
                                               const QList<FunctionEntry>& functions, const QString& name,
                                               const QString& initial, bool regionDrawing, bool startUpPage,
                                               Checker checker)
    : QDialog(parent)
    , m_checker(std::move(checker))
{
    setObjectName(QStringLiteral("ExpressionEditorDialog"));
    setWindowTitle(name.isEmpty() ? tr("Expression Editor") : tr("Expression Editor - %1").arg(name));
    auto* top = new QVBoxLayout(this);
    m_pages = new QStackedWidget(this);
    top->addWidget(m_pages);

    // The start-up page.
    auto* start = new QWidget(m_pages);
    auto* startLayout = new QVBoxLayout(start);
    auto* intro = new QLabel(
        tr("Build an expression from the columns of the table, the operators and the functions of the data "
           "source, or type it. Double-click a column or a function to insert it at the cursor. The expression "
           "is checked when you press OK."),
        start);
    intro->setWordWrap(true);
    startLayout->addWidget(intro);
    m_showStartUp = new QCheckBox(tr("Show this page at start-up"), start);
    m_showStartUp->setChecked(true);
    startLayout->addWidget(m_showStartUp);
    m_startButton = new QPushButton(tr("Start"), start);
    m_startButton->setObjectName(QStringLiteral("startButton"));
    startLayout->addWidget(m_startButton, 0, Qt::AlignRight);
    // Added first, so this page has index 0 and the editor page index 1; onStartUpPage, insertText
    // and the Start button depend on this order.
    m_pages->addWidget(start);

    // The editor page.
    auto* page = new QWidget(m_pages);
    auto* layout = new QVBoxLayout(page);
    auto* pickers = new QHBoxLayout();
    auto* columnBox = new QVBoxLayout();
    columnBox->addWidget(new QLabel(tr("Columns"), page));
    m_columns = new QListWidget(page);
    m_columns->setObjectName(QStringLiteral("columnList"));
    for (const ColumnEntry& column : columns) {
        auto* item = new QListWidgetItem(
            column.type.isEmpty() ? column.name : QStringLiteral("%1 (%2)").arg(column.name, column.type), m_columns);
        // The shown text may carry the type, so the bare name is kept apart for insertion: a row
        // reading "h (double)" inserts h.
        item->setData(Qt::UserRole, column.name);
        // The first geometry column wins; setSpatialContour tests regions against it.
        if (column.geometry && m_geometryColumn.isEmpty())
            m_geometryColumn = column.name;
    }
    columnBox->addWidget(m_columns);
    pickers->addLayout(columnBox);

    auto* operatorGrid = new QGridLayout();
    int index = 0;
    for (const auto& op : Operators) {
        auto* button = new QPushButton(QString::fromLatin1(op[0]), page);
        const QString insert = QString::fromLatin1(op[1]);
        connect(button, &QPushButton::clicked, this, [this, insert] { insertText(insert); });
        // Three buttons to a row: index 4 goes to row 1, column 1.
        operatorGrid->addWidget(button, index / 3, index % 3);
        m_operators << button;
        ++index;
    }
    pickers->addLayout(operatorGrid);

    auto* functionBox = new QVBoxLayout();
    functionBox->addWidget(new QLabel(tr("Functions"), page));
    m_functions = new QListWidget(page);
    m_functions->setObjectName(QStringLiteral("functionList"));
    for (const FunctionEntry& function : functions) {
        auto* item = new QListWidgetItem(function.name, m_functions);
        item->setData(Qt::UserRole, function.minArguments);
        item->setToolTip(function.description);
    }
    functionBox->addWidget(m_functions);
    pickers->addLayout(functionBox);
    layout->addLayout(pickers);

    layout->addWidget(new QLabel(tr("Expression"), page));
    m_editor = new QPlainTextEdit(page);
    m_editor->setObjectName(QStringLiteral("expressionEdit"));
    m_editor->setPlainText(initial);
    layout->addWidget(m_editor);

    if (regionDrawing) {
        auto* region = new QHBoxLayout();
        m_shape = new QComboBox(page);
        // The item data is the shape code sent with regionRequested, so it does not depend on the
        // translated label.
        m_shape->addItem(tr("Polygon"), 1);
        m_shape->addItem(tr("Rectangle"), 2);
        m_shape->addItem(tr("Circle"), 3);
        m_regionButton = new QPushButton(tr("Draw Region"), page);
        m_regionButton->setObjectName(QStringLiteral("regionButton"));
        // A region needs a geometry column to test.
        m_regionButton->setEnabled(!m_geometryColumn.isEmpty());
        connect(m_regionButton, &QPushButton::clicked, this,
                [this] { emit regionRequested(m_shape->currentData().toInt()); });
        region->addWidget(new QLabel(tr("Spatial region"), page));
        region->addWidget(m_shape);
        region->addWidget(m_regionButton);
        region->addStretch();
        layout->addLayout(region);
    }

    m_messageLabel = new QLabel(page);
    m_messageLabel->setObjectName(QStringLiteral("messageLabel"));
    m_messageLabel->setWordWrap(true);
    layout->addWidget(m_messageLabel);

    auto* buttons = new QDialogButtonBox(page);
    QPushButton* check = buttons->addButton(tr("Validate"), QDialogButtonBox::ActionRole);
    QPushButton* clear = buttons->addButton(tr("Clear"), QDialogButtonBox::ResetRole);
    buttons->addButton(QDialogButtonBox::Ok);
    buttons->addButton(QDialogButtonBox::Cancel);
    // validate empties the label on success, so this text has to be set afterwards. m_message
    // stays empty, which stands for a valid expression.
    connect(check, &QPushButton::clicked, this, [this] {
        if (validate())
            m_messageLabel->setText(tr("The expression is valid."));
    });
    connect(clear, &QPushButton::clicked, this, [this] {
        m_editor->clear();
        m_messageLabel->clear();
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &ExpressionEditorDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ExpressionEditorDialog::reject);
    layout->addWidget(buttons);
    m_pages->addWidget(page);

    connect(m_columns, &QListWidget::itemDoubleClicked, this, &ExpressionEditorDialog::columnActivated);
    connect(m_functions, &QListWidget::itemDoubleClicked, this, &ExpressionEditorDialog::functionActivated);
    connect(m_startButton, &QPushButton::clicked, this, [this] { m_pages->setCurrentIndex(1); });
    m_showStartUp->setChecked(startUpPage);
    m_pages->setCurrentIndex(startUpPage ? 0 : 1);
    resize(640, 480);
}

ExpressionEditorDialog::~ExpressionEditorDialog() = default;

QString ExpressionEditorDialog::expression() const
{
    // Text made up of blanks counts as empty, both for the checker and for setSpatialContour.
    return m_editor->toPlainText().trimmed();
}

void ExpressionEditorDialog::setExpression(const QString& text)
{
    m_editor->setPlainText(text);
}

QString ExpressionEditorDialog::message() const
{
    return m_message;
}

bool ExpressionEditorDialog::validate()
{
    // An empty message means valid. Without a checker the message is empty too, so every
    // expression passes.
    m_message = m_checker ? m_checker(expression()) : QString();
    m_messageLabel->setText(m_message);
    return m_message.isEmpty();
}

void ExpressionEditorDialog::accept()
{
    // After a failed check the dialog stays open with the message in the label.
    if (!validate())
        return;
    QDialog::accept();
}

void ExpressionEditorDialog::insertText(const QString& text)
{
    // The page changes first so that the insertion is seen even from the start-up page. The text
    // replaces any selection, and the focus moves back from the clicked button so that typing can
    // go on.
    m_pages->setCurrentIndex(1);
    m_editor->insertPlainText(text);
    m_editor->setFocus();
}

QString ExpressionEditorDialog::identifierText(const QString& name)
{
    // ASCII letters, digits and underscores, not starting with a digit, go unquoted. Other names
    // are put in double quotes with inner quotes doubled: a"b becomes "a""b".
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (plain.match(name).hasMatch())
        return name;
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

void ExpressionEditorDialog::columnActivated(QListWidgetItem* item)
{
    if (item)
        insertText(identifierText(item->data(Qt::UserRole).toString()));
}

void ExpressionEditorDialog::functionActivated(QListWidgetItem* item)
{
    if (!item)
        return;
    const int arguments = item->data(Qt::UserRole).toInt();
    QStringList commas;
    for (int i = 1; i < arguments; ++i)
        commas << QString();
    insertText(item->text() + QLatin1Char('(') + commas.join(QStringLiteral(", ")) + QLatin1Char(')'));
}

void ExpressionEditorDialog::setSpatialContour(const std::vector<std::array<double, 3>>& contour)
{
    m_pages->setCurrentIndex(1);
    // With fewer than three points or no geometry column the expression is left as it is.
    if (contour.size() < 3 || m_geometryColumn.isEmpty()) {
        m_message = contour.empty() ? tr("No region was drawn.") : tr("The region needs at least three points.");
        m_messageLabel->setText(m_message);
        return;
    }
    QStringList points;
    // Only the first two coordinates go into the text; the third is dropped.
    for (const auto& p : contour)
        points << Number(p[0]) + QLatin1Char(' ') + Number(p[1]);
    // Corners (0, 0), (4, 0) and (4, 3) give 0 0, 4 0, 4 3, 0 0. The size check above ensures that
    // front has an element.
    points << points.front(); // the ring closes
    // The two-argument arg fills both markers in one pass, so a %2 inside a column name is not
    // taken for a marker.
    const QString condition = QStringLiteral("%1 INSIDE GeomFromText('POLYGON ((%2))')")
                                  .arg(identifierText(m_geometryColumn), points.join(QStringLiteral(", ")));
    const QString current = expression();
    // The brackets hold the old text together: a OR b becomes (a OR b) AND the region, where AND
    // would otherwise bind tighter. A second region is added the same way and narrows the result
    // further. Filling both markers in one pass also leaves a text such as LIKE 'A%1' intact.
    setExpression(current.isEmpty() ? condition : QStringLiteral("(%1) AND %2").arg(current, condition));
    // The new text has not been checked yet, and an older message would no longer belong to it.
    m_message.clear();
    m_messageLabel->clear();
}

bool ExpressionEditorDialog::showStartUp() const
{
    return m_showStartUp->isChecked();
}

bool ExpressionEditorDialog::onStartUpPage() const
{
    return m_pages->currentIndex() == 0;
}

QPushButton* ExpressionEditorDialog::operatorButton(const QString& text) const
{
    // Compares the text shown, not the text inserted, so AND is found without its surrounding
    // blanks. An unknown text gives null.
    for (QPushButton* button : m_operators)
        if (button->text() == text)
            return button;
    return nullptr;
}

} // namespace zyl_ExpressionUI
