#include "ConnectionText.h"

#include "ConnectionCredentials.h"
#include "VexaCatch.h"
#include "VexaConnectionString.h"

namespace zyl {

QString ConnectionText::Value(const QString& value)
{
    const std::wstring text = value.toStdWString();
    bool plain = false;
    VexaCatch([&] {
        const VexaConnectionString parsed((L"V=" + text).c_str());
        const wchar_t* read = parsed.Get(L"V");
        plain = read && text == read && parsed.Items().size() == 1;
    });
    return plain ? value : QString::fromStdWString(VexaConnectionString::Quote(text));
}

QString ConnectionText::MaskPasswords(const QString& connection)
{
    return QString::fromStdWString(ConnectionCredentials::Masked(connection.toStdWString()));
}

} // namespace zyl
