#pragma once

#include "pvframework_export.h"

#include "Widgets/LineEditButton.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <memory>

class QAction;
class QMenu;

namespace zyl {

class CSPickerWidget;
class SRSCoordSys;

// A field for a coordinate system given by its code ("LL84", "UTM84-32N";
// an EPSG code or a WKT text is taken too). Its globe button opens a
// drop-down picker of the catalogue under the field; the button's arrow
// opens the recently used systems ("Mru.CoordinateSystems", at most 4).
// Typing filters the picker, and a code is taken over as soon as the text
// names a system the field allows. Escape, the picker's rejection, the
// focus leaving field and picker, or the field moving put the last taken
// code back.
//
// A text set from code with setText is taken over as it is (and announced
// when it names another system than before), so forms can fill the field
// like any line edit.
//
// GUI thread only.
class PVFRAMEWORK_EXPORT CSLineEdit : public LineEditButton {
    Q_OBJECT
public:
    explicit CSLineEdit(QWidget* parent = nullptr);
    CSLineEdit(const QString& contents, QWidget* parent = nullptr);
    ~CSLineEdit() override;

    // The system the text shown names; empty for an empty text or one that
    // names no coordinate system.
    std::shared_ptr<SRSCoordSys> coordSys() const;
    // Shows the system's code (an empty text for an empty pointer); no signal.
    void setCoordSys(const std::shared_ptr<SRSCoordSys>& cs);
    // The well-known text of the system the text names; empty when none.
    QString coordSysWkt() const;
    // Shows the code of the system made from the text (empty when none); no signal.
    void setCoordSysWkt(const QString& wkt);
    // True when the text names a known system whose kind the picker allows.
    bool isValidCoordSys() const;

    void showArbitraryCS(bool show);
    void showGeographicCS(bool show);
    // The same as showArbitraryCS, for older callers.
    void setAllowArbitrary(bool allow) { showArbitraryCS(allow); }

    CSPickerWidget* picker() const { return m_picker; }
    QMenu* recentMenu() const { return m_recent; }
    QString acceptedCode() const { return m_accepted; }

signals:
    void coordSysChanged();

protected slots:
    void abortCSPicker();
    void showCSPicker();
    void toggleCSPicker();
    void onEditingFinished();
    void editCode(const QString& text);
    void updateCS(const QString& code);
    void setRecentlyUsedCS(QAction* action);
    void updateRecentlyUsedCS();

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void init();

private:
    // Shows a text of the field's own (no take-over through textChanged).
    void showText(const QString& text);
    void restoreAccepted();
    void textSetFromCode(const QString& text);
    bool isValidText(const QString& text) const;
    QString namedCode() const;

    CSPickerWidget* m_picker = nullptr;
    QString m_accepted;
    QMenu* m_recent = nullptr;
    QPoint m_lastGlobalPos;
    QRect m_lastRect;
    bool m_ownText = false;
    QString m_lastAnnounced; // the code of the system last announced for a text set from code
};

} // namespace zyl
