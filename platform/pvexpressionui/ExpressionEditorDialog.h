#pragma once

#include "pvexpressionui_export.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

namespace zyl_ExpressionUI {

// A column the expression may name.
struct ColumnEntry {
    QString name;
    QString type; // shown beside the name
    bool geometry = false;
};

// A function the data source evaluates (maxArguments -1: any number).
struct FunctionEntry {
    QString name;
    QString description;
    int minArguments = 1;
    int maxArguments = 1;
};

// The editor of one filter or value expression over the columns of a
// table: the user picks columns, operators and functions or types the text;
// OK accepts only a text that the checker finds valid (an empty text means
// "no expression"), showing the checker's message otherwise. A region drawn
// by the caller (regionRequested, then SetSpatialContour) becomes a spatial
// condition on the table's geometry column. An optional start-up page
// explains the editor first. GUI thread only.
class PVEXPRESSIONUI_EXPORT ExpressionEditorDialog : public QDialog {
    Q_OBJECT
public:
    // Checks a text: the empty message when it is valid.
    using Checker = std::function<QString(const QString& text)>;

    ExpressionEditorDialog(QWidget* parent, const QList<ColumnEntry>& columns, const QList<FunctionEntry>& functions,
                           const QString& name, const QString& initial, bool regionDrawing, bool startUpPage,
                           Checker checker);
    ~ExpressionEditorDialog() override;

    QString expression() const;
    void setExpression(const QString& text);
    // Runs the checker and shows its message; true when the text is valid.
    bool validate();
    // The message of the last check (empty when valid or not checked).
    QString message() const;
    // Inserts text at the cursor of the expression.
    void insertText(const QString& text);
    // The region drawn (x, y, z in the data's system); empty: nothing drawn.
    // A region of at least three points becomes a condition
    // "<geometry> INSIDE GeomFromText('POLYGON ((...))')" joined to the
    // expression with AND.
    void setSpatialContour(const std::vector<std::array<double, 3>>& contour);
    bool showStartUp() const;
    bool onStartUpPage() const;
    // The text of a column as the expression names it (quoted when it is no
    // plain word).
    static QString identifierText(const QString& name);

    // The parts, for tests and callers that drive the dialog.
    QListWidget* columnList() const { return m_columns; }
    QListWidget* functionList() const { return m_functions; }
    QPlainTextEdit* editor() const { return m_editor; }
    QPushButton* regionButton() const { return m_regionButton; }
    QComboBox* shapeChoice() const { return m_shape; }
    QPushButton* startButton() const { return m_startButton; }
    QPushButton* operatorButton(const QString& text) const;

public Q_SLOTS:
    void accept() override;

Q_SIGNALS:
    // The user asked to draw a region of a shape (1 polygon, 2 rectangle,
    // 3 circle).
    void regionRequested(int shape);

private:
    void columnActivated(QListWidgetItem* item);
    void functionActivated(QListWidgetItem* item);

    Checker m_checker;
    QString m_geometryColumn;
    QString m_message;
    QStackedWidget* m_pages = nullptr;
    QCheckBox* m_showStartUp = nullptr;
    QPushButton* m_startButton = nullptr;
    QListWidget* m_columns = nullptr;
    QListWidget* m_functions = nullptr;
    QPlainTextEdit* m_editor = nullptr;
    QLabel* m_messageLabel = nullptr;
    QComboBox* m_shape = nullptr;
    QPushButton* m_regionButton = nullptr;
    QList<QPushButton*> m_operators;
};

} // namespace zyl_ExpressionUI
