#include "FeatureLinks.h"

#include "CityDatabase.h"
#include "CityObject.h"
#include "DataSource.h"
#include "Database.h"
#include "DatabaseDef.h"
#include "DbHandle.h"
#include "DocumentItemModels.h"
#include "Log.h"
#include "Model/ModelCity.h"
#include "Row.h"
#include "Table.h"
#include "TableDef.h"
#include "Value.h"
#include "VexaCatch.h"
#include "VexaFilter.h"
#include "VexaPtr.h"
#include "ZylApplication.h"
#include "ZylDocument.h"

#include <QDesktopServices>
#include <QFileInfo>

#include <map>

namespace zyl {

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
    const std::shared_ptr<Database>& db = ModelCity::GetActiveCityDb();
    if (!db)
        return QString();
    const std::wstring className = db->GetDBClassName(feature.first);
    if (className.empty())
        return QString();
    vexa::DbHandle connection(ModelCity::GetActiveDBsPooledConnection());
    if (!connection)
        return QString();
    vexa::Table* table = (*static_cast<vexa::Database*>(connection))[className.c_str()];
    const vexa::TableDef* def = connection->Def()[className.c_str()];
    if (!table || !def || def->IndexOf(CityObject::_Link()) < 0)
        return QString();

    // The row's values as texts (scalar columns only), read before the
    // query ends.
    std::map<std::wstring, std::wstring> values;
    bool found = false;
    const bool read = VexaCatch([&] {
        const vexa::Row* row = table->Query(feature.second);
        if (!row)
            return;
        found = true;
        for (int c = 0; c < def->ColumnCount(); ++c) {
            const int type = int((*def)[c].Type());
            const vexa::Value& value = row->Get(c);
            if (type < 0 || type > 9 || value.IsNull() || !value.IsValid())
                continue;
            const wchar_t* text = value.AsString();
            values[(*def)[c].Name()] = text ? text : L"";
        }
    });
    VexaCatch([&] { table->EndQuery(); });
    if (!read || !found)
        return QString();

    std::wstring linkTemplate;
    auto link = values.find(CityObject::_Link());
    if (link != values.end())
        linkTemplate = link->second;
    if (linkTemplate.empty()) {
        auto source = values.find(CityObject::_DataSourceID());
        if (source != values.end()) {
            DataSource record(db);
            VexaPtr<VexaFilter> filter(
                DataSource::CreateFilterByGUID(source->second.c_str(), VexaComparisonOperations_EqualTo));
            VexaCatch([&] {
                record.querySequential(filter.get(), nullptr, true);
                if (record.readNext())
                    linkTemplate = record.getLink();
                record.endQuery();
            });
        }
    }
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
    if (!local.isEmpty() && !QFileInfo::exists(local)) {
        if (const std::shared_ptr<ModelCity>& city = ModelCity::GetActiveCity()) {
            const QString folder = city->GetCityDataFolder();
            const QFileInfo inData(folder + (local.startsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) +
                                   local);
            // The file found there must stay inside the data folder, links
            // and ".." resolved.
            const QString root = QFileInfo(folder).canonicalFilePath();
            const QString found = inData.canonicalFilePath();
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
    const QUrl target = ResolveLinkUrl(url);
    if (!target.isValid() || !IsOpenableLinkUrl(target)) {
        ZYL_LOG_WARN(L"Feature link refused (only http, https and mailto addresses and existing local files that "
                     L"are not programs are opened): "
                     << target.toString().toStdWString());
        return false;
    }
    return QDesktopServices::openUrl(target);
}

bool OpenFeatureLink(const std::pair<short, int64_t>& feature)
{
    const QString link = GetFeatureLink(feature);
    if (link.isEmpty())
        return false;
    return OpenLinkUrl(QUrl::fromUserInput(link));
}

} // namespace zyl
