/*
 * Chooses who answers a message box: a hook registered in AppServices comes first, and otherwise
 * DialogRunner runs the box. Information boxes pass through the same question function, so a hook
 * receives them as well.
 */
#include "AppMessageBox.h"
#include "Utils/DialogRunner.h"

#include "AtelioMainWindow.h"
#include "Log.h"
#include "ZylApplication.h"

#include <QAbstractButton>

namespace zyl {

QMessageBox::StandardButton AppMessageBox::Ask(QMessageBox::Icon icon, QWidget* parent, const QString& title,
                                               const QString& text, QMessageBox::StandardButtons buttons,
                                               QMessageBox::StandardButton defaultButton)
{
    // An empty hook function counts as none. The request leaves its details at their empty
    // default.
    if (const Hook::Function hook = AppServices::Get<Hook>())
        return hook(Request{icon, parent, title, text, buttons, defaultButton});
    return DialogRunner::Ask(icon, parent, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton AppMessageBox::AskWithDetails(QMessageBox::Icon icon, QWidget* parent, const QString& title,
                                                          const QString& text, const QString& details,
                                                          QMessageBox::StandardButtons buttons,
                                                          QMessageBox::StandardButton defaultButton)
{
    if (const Hook::Function hook = AppServices::Get<Hook>())
        return hook(Request{icon, parent, title, text, buttons, defaultButton, details});
    // With no user to open the details, they are logged here together with the title and text.
    if (!DialogRunner::UserAnswers() && !details.isEmpty())
        ZYL_LOG_INFO((title + QStringLiteral(": ") + text + QLatin1Char('\n') + details).toStdWString());
    QMessageBox box(icon, title, text, buttons, parent);
    // Qt's automatic format would render a name such as "<b>x</b>" as bold text.
    box.setTextFormat(Qt::PlainText);
    if (!details.isEmpty())
        box.setDetailedText(details);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    const int result = DialogRunner::Exec(box);
    // No button is recorded when the box ends without a click, for example when code closes it;
    // the runner's result is then taken as the answer.
    if (QAbstractButton* clicked = box.clickedButton())
        return box.standardButton(clicked);
    return static_cast<QMessageBox::StandardButton>(result);
}

void AppMessageBox::Inform(QWidget* parent, const QString& title, const QString& text)
{
    // Close is also the default button. The answer is dropped, as there is nothing to choose.
    Ask(QMessageBox::Information, parent, title, text, QMessageBox::Close, QMessageBox::Close);
}

} // namespace zyl
