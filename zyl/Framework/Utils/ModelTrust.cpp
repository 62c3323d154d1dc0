#include "Utils/ModelTrust.h"

#include "FrameworkConstants.h"
#include "Log.h"
#include "Model/CityDirectory.h"
#include "ModelFile.h"
#include "Widgets/ModelExplorerTree/ModelExplorerSerializerDeserializer.h"
#include "ZylApplication.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QSettings>

#include <string>

namespace zyl {

namespace {

constexpr char AllowedValue[] = "allowed";
constexpr char RefusedValue[] = "refused";

// The file of a model that carries the scripts its answer is about.
QString ScriptsFile(const QFileInfo& model)
{
    return model.absolutePath() + QLatin1Char('/') + model.completeBaseName() +
           QLatin1String(CityDirectory::ResourceSuffix) + QLatin1Char('/') +
           QLatin1String(ModelExplorerSerializerDeserializer::FileName);
}

// The settings key of a model: a digest of its canonical path (the absolute
// one while it does not exist) and of the bytes of its file of scripts (or
// why there are none to read: missing, no regular file, too large), so that
// the key changes with either.
QString KeyOf(const QString& modelFile)
{
    const QFileInfo info(modelFile);
    QString path = info.canonicalFilePath();
    if (path.isEmpty())
        path = info.absoluteFilePath();
    std::string bytes;
    const ModelFile::Status status =
        ModelFile::Read(QFile::encodeName(ScriptsFile(QFileInfo(path))).toStdString(), bytes);
    QCryptographicHash digest(QCryptographicHash::Sha256);
    digest.addData(path.toUtf8());
    digest.addData("\0", 1);
    switch (status) {
    case ModelFile::Status::Read: digest.addData(bytes.data(), int(bytes.size())); break;
    case ModelFile::Status::Missing: digest.addData("\0missing"); break;
    case ModelFile::Status::NotRegular: digest.addData("\0not a regular file"); break;
    case ModelFile::Status::TooLarge: digest.addData("\0too large"); break;
    case ModelFile::Status::Failed: digest.addData("\0unreadable"); break;
    }
    return QLatin1String(SettingsKeys::ModelTrustGroup) + QLatin1Char('/') +
           QString::fromLatin1(digest.result().toHex());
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

bool ModelTrust::Rewrite(const QString& modelFile, const std::function<bool()>& write)
{
    QSettings* store = Store();
    const QString before = store && !modelFile.isEmpty() ? KeyOf(modelFile) : QString();
    const QVariant answer = before.isEmpty() ? QVariant() : store->value(before);
    if (!write())
        return false;
    if (!answer.isValid())
        return true;
    const QString after = KeyOf(modelFile);
    if (after != before) {
        store->remove(before);
        store->setValue(after, answer);
        store->sync();
    }
    return true;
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
