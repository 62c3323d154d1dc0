#include "Widgets/Properties/VexaEditorFactory.h"
#include "Utils/DialogRunner.h"

#include "Utils/FileExtensionRegistry.h"
#include "Utils/SmartCityUIWrapper.h"
#include "Widgets/Properties/LineEditChooser.h"
#include "Widgets/ToolTips/LinkEditor.h"
#include "Widgets/ToolTips/ToolTipEditor.h"
#include "ZylApplication.h"

#include "Building.h"
#include "CityFeature.h"
#include "CityObject.h"
#include "ColumnDef.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDoubleValidator>
#include <QFileDialog>
#include <QFileInfo>
#include <QIntValidator>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>

#include <limits>

namespace zyl {

namespace {

QString EditorTr(const char* text)
{
    return QCoreApplication::translate("zyl::VexaEditorFactory", text);
}

// A validator that also accepts an empty text (which clears the attribute).
template <class Base>
class ZylValidator : public Base {
public:
    explicit ZylValidator(QObject* parent) : Base(parent) {}
    QValidator::State validate(QString& input, int& pos) const override
    {
        if (input.isEmpty())
            return QValidator::Acceptable;
        return Base::validate(input, pos);
    }
    void fixup(QString& input) const override
    {
        if (!input.isEmpty())
            Base::fixup(input);
    }
};

// Whole numbers over the full range of a signed 64-bit integer (QIntValidator
// stops at 32 bits).
class Int64Validator : public QValidator {
public:
    explicit Int64Validator(QObject* parent) : QValidator(parent) {}
    State validate(QString& input, int&) const override
    {
        const QString text = input.trimmed();
        if (text.isEmpty() || text == QLatin1String("-") || text == QLatin1String("+"))
            return Intermediate;
        for (int i = 0; i < text.size(); ++i)
            if (!text[i].isDigit() && !(i == 0 && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))))
                return Invalid;
        bool ok = false;
        text.toLongLong(&ok);
        return ok ? Acceptable : Invalid;
    }
};

enum class Chooser { None, ModelFile, Style, RoofMaterial, ToolTip, Link };

Chooser ChooserOf(const QString& column)
{
    const std::wstring name = column.toStdWString();
    if (name == CityFeature::_ModelUri())
        return Chooser::ModelFile;
    if (name == CityFeature::_ManualStyle() || name == CityFeature::_RuleStyle())
        return Chooser::Style;
    if (name == Building::_RoofMaterial())
        return Chooser::RoofMaterial;
    if (name == CityObject::_ToolTip())
        return Chooser::ToolTip;
    if (name == CityObject::_Link())
        return Chooser::Link;
    return Chooser::None;
}

} // namespace

VexaEditorFactory::VexaEditorFactory(QObject* parent) : QtAbstractEditorFactory<VexaPropertyManager>(parent) {}

VexaEditorFactory::~VexaEditorFactory() = default;

QString VexaEditorFactory::dateTimeFormat()
{
    return QStringLiteral("yyyy-MM-dd HH:mm:ss");
}

void VexaEditorFactory::connectPropertyManager(VexaPropertyManager*) {}

void VexaEditorFactory::disconnectPropertyManager(VexaPropertyManager*) {}

QWidget* VexaEditorFactory::createEditor(VexaPropertyManager* manager, QtProperty* property, QWidget* parent)
{
    const vexa::ColumnDef* column = manager ? manager->column(property) : nullptr;
    if (!column)
        return nullptr;
    const QString name = QString::fromWCharArray(column->Name());
    QVariant start = manager->value(property, true);
    if (property->hasVariousValues())
        start = VexaPropertyManager::variousValuesText();

    QWidget* editor = nullptr;
    const Chooser chooser = ChooserOf(name);
    if (chooser != Chooser::None) {
        auto* edit = new LineEditChooser(parent);
        edit->setText(start.toString());
        connect(edit, &LineEditChooser::valueChanged, this, &VexaEditorFactory::lineEditChanged);
        connect(edit, &LineEditChooser::chooseClicked, this, &VexaEditorFactory::onChooseClicked);
        // A style, material, tooltip or link is chosen for one class.
        if (chooser != Chooser::ModelFile)
            edit->setChooseButtonEnabled(manager->className() != nullptr);
        editor = edit;
    } else {
        using DT = vexa::ColumnDef::DataType;
        switch (column->Type()) {
        case DT::Boolean: {
            auto* box = new QCheckBox(parent);
            box->setChecked(start.toBool());
            box->setText(box->isChecked() ? EditorTr("true") : EditorTr("false"));
            box->setFocusPolicy(Qt::StrongFocus);
            connect(box, &QCheckBox::stateChanged, this, &VexaEditorFactory::checkBoxStateChanged);
            editor = box;
            break;
        }
        case DT::DateTime: {
            // Edited with its time of day, which the column keeps.
            auto* edit = new QDateTimeEdit(parent);
            QDateTime shown = start.toDateTime();
            if (!shown.isValid())
                shown = QDateTime(QDate::currentDate(), QTime(0, 0));
            edit->setDisplayFormat(dateTimeFormat());
            edit->setCalendarPopup(true);
            edit->setDateTime(shown);
            if (QCalendarWidget* calendar = edit->calendarWidget())
                calendar->setLocale(QLocale::system());
            connect(edit, &QDateTimeEdit::dateTimeChanged, this, &VexaEditorFactory::dateTimeChanged);
            editor = edit;
            break;
        }
        default: {
            auto* edit = new QLineEdit(parent);
            edit->setText(start.type() == QVariant::String ? start.toString() : VexaPropertyManager::textOf(start));
            connect(edit, &QLineEdit::textEdited, this, &VexaEditorFactory::lineEditChanged);
            QValidator* validator = nullptr;
            switch (column->Type()) {
            case DT::Byte: {
                // A byte column holds 0 to 255.
                auto* v = new ZylValidator<QIntValidator>(parent);
                v->setRange(0, 255);
                validator = v;
                break;
            }
            case DT::Int16: {
                auto* v = new ZylValidator<QIntValidator>(parent);
                v->setRange(std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max());
                validator = v;
                break;
            }
            case DT::Int32: {
                auto* v = new ZylValidator<QIntValidator>(parent);
                v->setRange(std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
                validator = v;
                break;
            }
            case DT::Int64:
                // The full 64-bit range.
                validator = new ZylValidator<Int64Validator>(parent);
                break;
            case DT::Single: {
                auto* v = new ZylValidator<QDoubleValidator>(parent);
                v->setRange(-std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), 1000);
                validator = v;
                break;
            }
            case DT::Decimal:
            case DT::Double: validator = new ZylValidator<QDoubleValidator>(parent); break;
            default: break;
            }
            if (validator) {
                // Numbers are typed as the database reads them back.
                validator->setLocale(QLocale::c());
                edit->setValidator(validator);
            }
            editor = edit;
            break;
        }
        }
    }
    connect(editor, &QObject::destroyed, this, &VexaEditorFactory::slotEditorDestroyed);
    m_editors.insert(editor, Target(property, manager));
    return editor;
}

bool VexaEditorFactory::targetOf(QObject* editor, Target& target) const
{
    auto it = m_editors.constFind(editor);
    if (it == m_editors.cend())
        return false;
    target = it.value();
    return target.second && target.second->properties().contains(target.first);
}

void VexaEditorFactory::slotEditorDestroyed(QObject* editor)
{
    emit editingFinished();
    m_editors.remove(editor);
}

void VexaEditorFactory::checkBoxStateChanged(int state)
{
    auto* box = qobject_cast<QCheckBox*>(sender());
    Target target;
    if (!box || !targetOf(box, target))
        return;
    const bool checked = state == Qt::Checked;
    target.second->setValue(target.first, QVariant(checked), true);
    box->setText(checked ? EditorTr("true") : EditorTr("false"));
    emit editingFinished();
}

void VexaEditorFactory::lineEditChanged(const QString& text)
{
    Target target;
    if (!targetOf(sender(), target))
        return;
    if (text == VexaPropertyManager::variousValuesText()) {
        target.second->resetValue(target.first);
        return;
    }
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        target.second->clearValue(target.first);
    else
        target.second->setValue(target.first, QVariant(trimmed), true);
}

void VexaEditorFactory::comboBoxChanged(const QString& text)
{
    Target target;
    if (!targetOf(sender(), target))
        return;
    target.second->setValue(target.first, QVariant(text), true);
    emit editingFinished();
}

void VexaEditorFactory::dateChanged(const QDate& date)
{
    Target target;
    if (targetOf(sender(), target))
        target.second->setValue(target.first, QVariant(date), true);
}

void VexaEditorFactory::dateTimeChanged(const QDateTime& dateTime)
{
    Target target;
    if (targetOf(sender(), target))
        target.second->setValue(target.first, QVariant(dateTime), true);
}

void VexaEditorFactory::onChooseClicked()
{
    QPointer<LineEditChooser> edit = qobject_cast<LineEditChooser*>(sender());
    Target target;
    if (!edit || !targetOf(edit, target))
        return;
    QtProperty* property = target.first;
    VexaPropertyManager* manager = target.second;
    const vexa::ColumnDef* column = manager->column(property);
    if (!column)
        return;
    const QString className = manager->className() ? QString::fromWCharArray(manager->className()) : QString();
    const QString current = manager->value(property, false).toString();
    QString chosen;
    switch (ChooserOf(QString::fromWCharArray(column->Name()))) {
    case Chooser::ModelFile: {
        ZylApplication* app = ZylApplication::Instance();
        const QString file = zyl::DialogRunner::OpenFileName(edit, EditorTr("Select a 3D Model File"),
                                                             app ? app->GetUserDataSourcePath() : QString(),
                                                             FileExtensionRegistry::ModelFilesFilter());
        if (!file.isEmpty()) {
            if (app)
                app->SetUserDataSourcePath(QFileInfo(file).absolutePath());
            chosen = file;
        }
        break;
    }
    case Chooser::Style:
        if (SmartCityUIWrapper* ui = SmartCityUIWrapper::Instance())
            chosen = ui->chooseStyle(className, current);
        break;
    case Chooser::RoofMaterial:
        if (SmartCityUIWrapper* ui = SmartCityUIWrapper::Instance())
            chosen = ui->chooseMaterial(current);
        break;
    case Chooser::ToolTip: {
        ToolTipEditor dialog(className, edit);
        dialog.setText(edit->text());
        if (zyl::DialogRunner::Exec(dialog) == QDialog::Accepted)
            chosen = dialog.text();
        break;
    }
    case Chooser::Link: {
        LinkEditor dialog(className, edit);
        dialog.setText(edit->text());
        if (zyl::DialogRunner::Exec(dialog) == QDialog::Accepted)
            chosen = dialog.text();
        break;
    }
    case Chooser::None: break;
    }
    // The modal dialog takes the focus, which may end the editing and take
    // the editor away meanwhile; the choice still counts.
    if (!chosen.isEmpty() && manager->properties().contains(property)) {
        if (edit)
            edit->setText(chosen);
        manager->setValue(property, QVariant(chosen), true);
        emit editingFinished();
    }
    if (edit)
        edit->lineEdit()->setFocus();
}

} // namespace zyl
