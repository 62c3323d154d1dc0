#include "ConnectionText.h"

#include "VexaCatch.h"
#include "VexaConnectionString.h"

#include <QStringList>

#include <algorithm>

namespace zyl {

namespace {

bool IsPasswordKey(const QString& key)
{
    const QString trimmed = key.trimmed();
    return trimmed.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0 ||
           trimmed.compare(QLatin1String("PWD"), Qt::CaseInsensitive) == 0;
}

// The parts between the ";" that stand outside quoted values; empty parts
// are kept.
QStringList SplitParts(const QString& text)
{
    QStringList parts;
    QString part;
    QChar quote;
    bool valueStarted = false; // after "=", before the first other character
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            part += c;
            if (c == quote) {
                // A doubled quote stands for itself inside the value.
                if (i + 1 < text.size() && text[i + 1] == quote)
                    part += text[++i];
                else
                    quote = QChar();
            }
            continue;
        }
        if (c == QLatin1Char(';')) {
            parts << part;
            part.clear();
            valueStarted = false;
            continue;
        }
        if (c == QLatin1Char('=') && !part.contains(QLatin1Char('='))) {
            part += c;
            valueStarted = true;
            continue;
        }
        if (valueStarted && (c == QLatin1Char('"') || c == QLatin1Char('\''))) {
            quote = c;
            valueStarted = false;
            part += c;
            continue;
        }
        if (valueStarted && !c.isSpace())
            valueStarted = false;
        part += c;
    }
    parts << part;
    return parts;
}

// The number of characters a value stands for: a quoted one's content.
int ValueLength(const QString& raw)
{
    const QString value = raw.trimmed();
    if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\''))) {
        const QChar quote = value.front();
        QString inner = value.mid(1);
        if (inner.endsWith(quote))
            inner.chop(1);
        inner.replace(QString(2, quote), QString(quote));
        return inner.size();
    }
    return value.size();
}

} // namespace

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
    QStringList parts = SplitParts(connection);
    for (QString& part : parts) {
        const int equals = part.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        const QString key = part.left(equals);
        if (!IsPasswordKey(key))
            continue;
        part = key + QLatin1Char('=') + QString(std::max(1, ValueLength(part.mid(equals + 1))), QLatin1Char('*'));
    }
    return parts.join(QLatin1Char(';'));
}

} // namespace zyl
