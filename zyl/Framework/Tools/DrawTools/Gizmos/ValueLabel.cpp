/*
 * Puts one text label on the edit tool's view and supplies the number and unit texts that go in
 * it. Show creates the label on first use and later only changes its text and position; Clear
 * takes it away, after which Show can start again.
 */
#include "Tools/DrawTools/Gizmos/ValueLabel.h"

#include "Tools/DrawTools/EditTool.h"
#include "ZylApplication.h"
#include "ZylView.h"

#include "LabelGizmo.h"
#include "UnitConverter.h"

#include <QCoreApplication>

namespace zyl {

ValueLabel::~ValueLabel()
{
    Clear();
}

void ValueLabel::Show(const QString& text, float x, float y)
{
    // Stored before the view is checked, so Text() returns the latest text even when nothing can
    // be drawn.
    m_text = text;
    ZylView* view = m_tool ? m_tool->View() : nullptr;
    if (!view || !m_tool->Grafo())
        return;
    if (!m_label) {
        m_label = new LabelGizmo(nullptr, m_tool->Grafo());
        view->AddCanvasGizmo(m_label);
    }
    m_label->SetText(text.toStdWString(), LabelGizmo::kToolTextHeight, LabelGizmo::kToolTextFlags);
    m_label->SetPosition(Vec<3, float>(x + 10, y + 5, 0));
}

void ValueLabel::Clear()
{
    if (!m_label)
        return;
    // Taken out of the view before the delete, so the view holds no pointer to a deleted gizmo.
    if (ZylView* view = m_tool ? m_tool->View() : nullptr)
        view->RemoveCanvasGizmo(m_label);
    delete m_label;
    m_label = nullptr;
}

QString ValueLabel::Number(double value)
{
    return QString::number(value, 'f', 2);
}

double ValueLabel::LengthFactor()
{
    const ZylApplication* app = ZylApplication::Instance();
    return UnitConverter::MetersToUnit(app ? app->GetLengthUnit() : Meters, 1.0);
}

QString ValueLabel::LengthUnitText()
{
    const ZylApplication* app = ZylApplication::Instance();
    return QCoreApplication::translate("zyl::UnitConverter",
                                       UnitConverter::UnitToEnglishAbbr(app ? app->GetLengthUnit() : Meters));
}

} // namespace zyl
