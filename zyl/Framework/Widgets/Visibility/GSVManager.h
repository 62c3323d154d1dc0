#pragma once

#include "pvframework_export.h"

#include <QDialog>

class QPushButton;

namespace zyl {

class GSVModel;
class GSVTreeView;
class VerticalMoveBar;
class ZylDocument;

// The modal dialog "Base Layer Management": the base layers of the active
// document (its GSVModel) in a GSVTreeView, a move bar above it and
// "Apply" and "Cancel" below. Apply commits the edits and closes; when the
// commit fails the user is told and the dialog stays open with the edits,
// to try again or cancel. Cancel drops the edits. The dialog follows the
// activation of documents and always shows the active one's model, which it
// never owns. Made anew for each opening; GUI thread only.
class PVFRAMEWORK_EXPORT GSVManager : public QDialog {
    Q_OBJECT
public:
    explicit GSVManager(QWidget* parent = nullptr, Qt::WindowFlags f = Qt::WindowFlags());
    ~GSVManager() override;

    QSize sizeHint() const override;
    bool event(QEvent* e) override;

    GSVTreeView* treeView() const { return m_treeView; }
    VerticalMoveBar* moveBar() const { return m_moveBar; }
    QPushButton* applyButton() const { return m_applyButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    GSVModel* gsvModel() const { return m_model; }

public slots:
    void accept() override;
    void reject() override;

private slots:
    void onDocumentActivated(ZylDocument* document);
    void onSelectionChanged();
    void onDirtyChanged(bool dirty);
    void moveBegin();
    void moveEnd();
    void moveUp();
    void moveDown();

private:
    QPushButton* m_applyButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    VerticalMoveBar* m_moveBar = nullptr;
    GSVModel* m_model = nullptr;
    GSVTreeView* m_treeView = nullptr;
};

} // namespace zyl
