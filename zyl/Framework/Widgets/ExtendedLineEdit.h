#pragma once

#include <QComboBox>
#include <QLineEdit>

#include "pvframework_export.h"

class QAction;
class QToolButton;

namespace zyl {

// A single-line field with any number of small tool buttons inside its
// frame, one per action, all on one edge. The text is padded on that edge by
// the width of the visible buttons. Buttons are laid out by refresh(), which
// runs on every show and resize and on setButtonPosition; the most recently
// registered button sits at the outer edge.
class PVFRAMEWORK_EXPORT ExtendedLineEdit : public QLineEdit {
    Q_OBJECT

public:
    enum EButtonPosition { Left = 0, Right = 1 };

    explicit ExtendedLineEdit(QWidget* parent = nullptr);
    ~ExtendedLineEdit() override;

    // The action's button, made on the first call for that action.
    QToolButton* registerButton(QAction* action);
    // Removes and deletes the action's button; unknown actions are ignored.
    void unregisterButton(QAction* action);
    void setButtonVisible(QAction* action, bool visible);
    void clearButtons();

    EButtonPosition buttonPosition() const;
    void setButtonPosition(EButtonPosition position);

    // Lays the visible buttons out and sets the text padding; replaces the
    // field's whole style sheet.
    void refresh();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Private;
    Private* d;
};

// An editable combo box whose line edit is an ExtendedLineEdit; the button
// operations go to that line edit.
class PVFRAMEWORK_EXPORT ExtendedComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit ExtendedComboBox(QWidget* parent = nullptr);
    ~ExtendedComboBox() override;

    ExtendedLineEdit::EButtonPosition buttonPosition() const;
    void setButtonPosition(ExtendedLineEdit::EButtonPosition position);
    QToolButton* registerButton(QAction* action);
    void setButtonVisible(QAction* action, bool visible);
    void unregisterButton(QAction* action);
    void clearButtons();

private:
    ExtendedLineEdit* m_lineEdit = nullptr;
};

} // namespace zyl
