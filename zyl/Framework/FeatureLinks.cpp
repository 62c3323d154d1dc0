/*
 * Turns a feature into an address and hands it to the desktop. OpenFeatureLink takes the filled
 * link text from GetFeatureLink, reads it as a URL and passes it to OpenLinkUrl, which resolves
 * it, checks the resolved address and only then opens it. An empty link ends the path early
 * without a log line here, while a refused or failed opening is logged; all of these give false.
 * Nothing is kept between calls: the values, the data folder and the class link are fetched anew
 * from the active model and document.
 */
#include "FeatureLinks.h"

#include "CityObject.h"
#include "DataSource.h"
#include "DesktopOpener.h"
#include "DocumentItemModels.h"
#include "FeatureValues.h"
#include "Log.h"
#include "Model/ModelCity.h"
#include "ZylApplication.h"
#include "ZylDocument.h"

#include <QFileInfo>

#include <map>

namespace zyl {

// Copies the text between placeholders and puts the encoded value in place of each pair of percent
// signs. With Id = "a b", "x/%Id%/y" has its signs at 2 and 5, so copying goes on at 6 and the
// result is "x/a%20b/y". "%%" has an empty name and gives nothing, so a template cannot hold a
// literal percent sign.
QString FillLinkTemplate(const std::wstring& linkTemplate,
                         const std::function<bool(const std::wstring&, std::wstring&)>& value)
{
    std::wstring out;
    size_t pos = 0;
    while (pos < linkTemplate.size()) {
        const size_t open = linkTemplate.find(L'%', pos);
        if (open == std::wstring::npos) {
            out.append(linkTemplate, pos, std::wstring::npos);
            break;
        }
        out.append(linkTemplate, pos, open - pos);
        const size_t close = linkTemplate.find(L'%', open + 1);
        // An unclosed placeholder drops the rest of the text.
        if (close == std::wstring::npos)
            break;
        const std::wstring column = linkTemplate.substr(open + 1, close - open - 1);
        std::wstring text;
        // A value is text inside the address, never a part of its form:
        // percent-encoded, so it cannot bring a scheme, a separator or an
        // escape of its own.
        if (!column.empty() && value(column, text))
            out += QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdWString(text))).toStdWString();
        pos = close + 1;
    }
    return QString::fromStdWString(out);
}

QString GetFeatureLink(const std::pair<short, int64_t>& feature)
{
    FeatureValues row;
    // Fails for a class without the link column, so the fallbacks below serve features whose table
    // has that column but whose own value is null or empty.
    if (!row.read(feature, CityObject::_Link()))
        return QString();
    const std::map<std::wstring, std::wstring>& values = row.values;
    const std::wstring& className = row.className;

    std::wstring linkTemplate;
    auto link = values.find(CityObject::_Link());
    if (link != values.end())
        linkTemplate = link->second;
    if (linkTemplate.empty())
        linkTemplate = row.dataSourceText(&DataSource::getLink);
    if (linkTemplate.empty()) {
        ZylApplication* app = ZylApplication::Instance();
        ZylDocument* document = app ? app->ActiveDocument() : nullptr;
        const std::shared_ptr<IModelExplorerModel> explorer =
            document ? document->Service<IModelExplorerModel>() : nullptr;
        if (explorer)
            linkTemplate = explorer->classLink(QString::fromStdWString(className)).toStdWString();
    }
    if (linkTemplate.empty())
        return QString();
    // The lambda borrows row's values, which works because FillLinkTemplate calls it only before
    // returning. A name must match the column exactly, case included.
    return FillLinkTemplate(linkTemplate, [&values](const std::wstring& column, std::wstring& text) {
        auto it = values.find(column);
        if (it == values.end())
            return false;
        text = it->second;
        return true;
    });
}

QUrl ResolveLinkUrl(const QUrl& url)
{
    QUrl target = url;
    const QString local = url.toLocalFile();
    // toLocalFile is empty for web and mail addresses, so these pass through unchanged, as does a
    // file that exists where it points.
    if (!local.isEmpty() && !QFileInfo::exists(local)) {
        if (const std::shared_ptr<ModelCity>& city = ModelCity::GetActiveCity()) {
            const QString folder = city->GetCityDataFolder();
            const QFileInfo inData(folder + (local.startsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) +
                                   local);
            // The file found there must stay inside the data folder, links
            // and ".." resolved.
            const QString root = QFileInfo(folder).canonicalFilePath();
            const QString found = inData.canonicalFilePath();
            // The added slash keeps sibling folders out: with root "/data/m", "/data/m2/a.pdf"
            // does not match. On a refusal target stays the missing original, which
            // IsOpenableLinkUrl then turns down.
            if (inData.exists() && !root.isEmpty() && found.startsWith(root + QLatin1Char('/')))
                target = QUrl::fromLocalFile(found);
            else if (inData.exists())
                ZYL_LOG_WARN(L"Feature link refused: it leaves the model's data folder: "
                             << url.toString().toStdWString());
        }
    }
    return target;
}

bool IsOpenableLinkUrl(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    if (scheme == QLatin1String("mailto"))
        return !url.path().isEmpty();
    if (!url.isLocalFile())
        return false;
    // Local files: existing plain files only, never a program or a desktop
    // launcher (opening one would run it).
    const QFileInfo file(url.toLocalFile());
    if (!file.exists() || !file.isFile())
        return false;
    if (file.isExecutable() || file.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) == 0)
        return false;
    return true;
}

bool OpenLinkUrl(const QUrl& url)
{
    // The check below must see the resolved address, since that is the one opened.
    const QUrl target = ResolveLinkUrl(url);
    if (!target.isValid() || !IsOpenableLinkUrl(target)) {
        ZYL_LOG_WARN(L"Feature link refused (only http, https and mailto addresses and existing local files that "
                     L"are not programs are opened): "
                     << target.toString().toStdWString());
        return false;
    }
    QString why;
    if (OpenWithDesktop(target, &why))
        return true;
    ZYL_LOG_WARN(L"Feature link not opened: " << why.toStdWString());
    return false;
}

bool OpenFeatureLink(const std::pair<short, int64_t>& feature)
{
    const QString link = GetFeatureLink(feature);
    if (link.isEmpty())
        return false;
    return OpenLinkUrl(QUrl::fromUserInput(link));
}

} // namespace zyl
