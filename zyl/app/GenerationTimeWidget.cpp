#include "GenerationTimeWidget.h"

#include "ui_GenerationTimeWidget.h"

#include <QLineEdit>
#include <QSignalBlocker>

namespace zyl {

namespace {

// The edit's own text field: a disabled edit shows no date.
void BlankEdit(QDateTimeEdit* edit)
{
    // Quietly and past the edit's validator, which would put the date back.
    if (auto* line = edit->findChild<QLineEdit*>(QStringLiteral("qt_spinbox_lineedit"))) {
        const QSignalBlocker quiet(line);
        const QValidator* validator = line->validator();
        line->setValidator(nullptr);
        line->clear();
        line->setValidator(validator);
    }
}

} // namespace

GenerationTimeWidget::GenerationTimeWidget(QWidget* parent)
    : QGroupBox(parent)
    , m_ui(std::make_shared<Ui::GenerationTimeWidget>())
{
    m_ui->setupUi(this);
    // The time is shown as the system writes dates, whatever the program's language.
    m_ui->m_dteTime->setLocale(QLocale::system());
    connect(m_ui->m_cbUseTime, &QCheckBox::clicked, this, [this](bool on) { setState(on); });
    connect(m_ui->m_dteTime, &QDateTimeEdit::dateTimeChanged, this, &GenerationTimeWidget::dateTimeChanged);
}

GenerationTimeWidget::~GenerationTimeWidget() = default;

bool GenerationTimeWidget::useTime() const
{
    return m_ui->m_cbUseTime->isChecked();
}

QDateTime GenerationTimeWidget::dateTime() const
{
    return useTime() ? m_ui->m_dteTime->dateTime() : QDateTime();
}

void GenerationTimeWidget::setState(bool on, QDateTime time)
{
    m_ui->m_cbUseTime->setChecked(on);
    m_ui->m_dteTime->setEnabled(on);
    if (on) {
        if (!time.isValid())
            time = QDateTime::currentDateTime();
        m_ui->m_dteTime->setDateTime(time);
    } else {
        time = QDateTime();
        BlankEdit(m_ui->m_dteTime);
    }
    emit dateTimeChanged(time);
}

void GenerationTimeWidget::setState(bool on)
{
    setState(on, QDateTime::currentDateTime());
}

void GenerationTimeWidget::showEvent(QShowEvent* event)
{
    QGroupBox::showEvent(event);
    if (!useTime())
        BlankEdit(m_ui->m_dteTime);
}

} // namespace zyl
