// The application's locale and translations.
#include "ZylApplication.h"

#include "FrameworkConstants.h"
#include "Utils/BabelFish.h"
#include "Utils/LocaleIds.h"

#include "LocaleSettings.h"
#include "Log.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTranslator>

namespace zyl {

namespace {
constexpr char TestLocale[] = "TEST_I18N";
constexpr char FallbackLocale[] = "en_US";
} // namespace

void ZylApplication::InitI18N(const QString& localeText)
{
    // May be called again to change the language: the translators of the previous call are taken
    // out and deleted first, and the list is cleared so that it keeps no dangling pointers.
    ZYL_LOG_INFO(L"init application locale using: '" << localeText.toStdWString() << L"'");
    m_localeText = localeText;
    for (QTranslator* translator : m_translators) {
        removeTranslator(translator);
        delete translator;
    }
    m_translators.clear();

    if (localeText.startsWith(QLatin1String(TestLocale))) {
        // sizeof counts the closing zero, so 10 - 1 = 9 characters are cut off: "TEST_I18Nabc"
        // hands "abc" to the BabelFish. This branch returns early, so the user's override, the
        // locale id and the .qm files play no part in it.
        auto* fish = new BabelFish(localeText.mid(int(sizeof TestLocale) - 1), this);
        installTranslator(fish);
        m_translators.append(fish);
        m_locale = QLocale::system();
        QLocale::setDefault(m_locale);
        m_localeText = QStringLiteral("en-US");
        LocaleSettings::SetAppLang(L"en");
        return;
    }

    if (m_userSettings) {
        const QString userLocale = m_userSettings->value(SettingsKeys::UserLocaleOverride).toString();
        if (!userLocale.isEmpty())
            m_localeText = userLocale;
    }

    QLocale locale{QString::fromLatin1(FallbackLocale)};
    // QLocale wants an underscore, so "de-DE" is asked for as "de_DE". A name it does not know
    // becomes the C locale, and then en_US stays in force.
    const QLocale asked(QString(m_localeText).replace(QLatin1Char('-'), QLatin1Char('_')));
    if (asked.language() != QLocale::C)
        locale = asked;
    m_locale = locale;
    QLocale::setDefault(locale);

    // The text is taken back from the locale that was chosen, which completes it: "de" becomes
    // "de-DE". The translation folder below is named after this form.
    m_localeText = locale.name().replace(QLatin1Char('_'), QLatin1Char('-'));
    if (m_localeText != localeText)
        ZYL_LOG_INFO(L"mapped application locale string to '" << m_localeText.toStdWString() << L"'");
    LocaleSettings::SetAppLang(m_localeText.left(2).toStdWString().c_str());
    // A locale the table does not know keeps the id it had.
    LocaleIds::Lookup(m_localeText, m_localeId);

    const QDir folder(TranslationsFolder() + QLatin1Char('/') + m_localeText);
    const QFileInfoList files = folder.entryInfoList({QStringLiteral("*.qm")}, QDir::Files);
    if (files.isEmpty())
        ZYL_LOG_WARN(L"No translation files (.qm) found in the locale dir '" << folder.absolutePath().toStdWString()
                                                                             << L"'");
    // The files come sorted by name and Qt asks the translator installed last first, so a text
    // found in two files is taken from the later name.
    for (const QFileInfo& file : files) {
        auto* translator = new QTranslator(this);
        if (translator->load(file.absoluteFilePath())) {
            installTranslator(translator);
            m_translators.append(translator);
        } else {
            ZYL_LOG_DEBUG(L"Failed to load translation file: '" << file.absoluteFilePath().toStdWString() << L"'");
            delete translator;
        }
    }
}

QString ZylApplication::GetLocaleStr() const
{
    return m_localeText;
}

int ZylApplication::GetLocaleID() const
{
    return m_localeId;
}

QString ZylApplication::TranslationsFolder() const
{
    return ApplicationFolder();
}

QString ZylApplication::pageUrl(const char* key) const
{
    // tr gives the key itself back when no installed translator holds it, so a real address needs
    // InitI18N to have loaded a translation with that key.
    return tr(key);
}

QUrl ZylApplication::GetWikiPageUrl() const
{
    return QUrl(pageUrl("ID_STR_WIKI_PAGE"));
}

QUrl ZylApplication::GetProductPageUrl() const
{
    return QUrl(pageUrl("ID_STR_PRODUCT_PAGE"));
}

} // namespace zyl
