#include "Utils/ModelTrust.h"

#include "FrameworkConstants.h"
#include "Log.h"
#include "ZylApplication.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QSettings>

namespace zyl {

namespace {

constexpr char AllowedValue[] = "allowed";
constexpr char RefusedValue[] = "refused";

// The settings key of a model: its canonical path (the absolute one while it
// does not exist), as hexadecimal UTF-8, so that no character of it means
// anything to the settings file.
QString KeyOf(const QString& modelFile)
{
    const QFileInfo info(modelFile);
    QString path = info.canonicalFilePath();
    if (path.isEmpty())
        path = info.absoluteFilePath();
    return QLatin1String(SettingsKeys::ModelTrustGroup) + QLatin1Char('/') + QString::fromLatin1(path.toUtf8().toHex());
}

// Whether AskUser asks someone (dialogs enabled, a screen a user looks at).
bool SomeoneAnswers(const ZylApplication& app)
{
    const QString platform = QGuiApplication::platformName();
    return app.IsUseDialogsEnabled() && platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

QSettings* Store()
{
    ZylApplication* app = ZylApplication::Instance();
    return app ? app->UserSettings() : nullptr;
}

} // namespace

ModelTrust::Answer ModelTrust::Remembered(const QString& modelFile)
{
    QSettings* store = Store();
    if (!store || modelFile.isEmpty())
        return Answer::None;
    const QString value = store->value(KeyOf(modelFile)).toString();
    if (value == QLatin1String(AllowedValue))
        return Answer::Allowed;
    if (value == QLatin1String(RefusedValue))
        return Answer::Refused;
    return Answer::None;
}

void ModelTrust::Remember(const QString& modelFile, bool allowed)
{
    QSettings* store = Store();
    if (!store || modelFile.isEmpty())
        return;
    store->setValue(KeyOf(modelFile), QLatin1String(allowed ? AllowedValue : RefusedValue));
    store->sync();
}

bool ModelTrust::Allows(const QString& modelFile)
{
    if (modelFile.isEmpty())
        return false;
    switch (Remembered(modelFile)) {
    case Answer::Allowed: return true;
    case Answer::Refused: return false;
    case Answer::None: break;
    }
    ZylApplication* app = ZylApplication::Instance();
    if (!app)
        return false;
    const int answer = app->AskUser(
        QMessageBox::Warning, ZylApplication::tr("Scripts of a Model"),
        ZylApplication::tr("The tooltips of the model \"%1\" carry scripts, or web pages with scripts, that would "
                           "run on this computer. Allow them only if you trust whoever made the model.\n\n"
                           "Allow the scripts of this model? You are asked once for each model.")
            .arg(QFileInfo(modelFile).fileName()),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    const bool allowed = answer == QMessageBox::Yes;
    // A "No" that no one gave (nobody to ask) is no answer to keep.
    if (allowed || SomeoneAnswers(*app))
        Remember(modelFile, allowed);
    ZYL_LOG_INFO(L"The scripts of the model " << modelFile.toStdWString()
                                              << (allowed ? L" are allowed." : L" are not allowed."));
    return allowed;
}

} // namespace zyl
