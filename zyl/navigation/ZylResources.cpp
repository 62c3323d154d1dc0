/*
 * Answers requests for cursors, texts and textures from Qt resources, turning numeric ids into
 * resource paths or translation keys through the navigation library's tables. The constructor
 * loads both translation files and the cursors up front, so a QGuiApplication must exist first.
 * Texture images are read anew on each request. One translator stays private to the object and is
 * asked directly, while the other is installed in the application and reached through
 * QCoreApplication::translate.
 */
#include "ZylResources.h"

#include "NavigationResourceTables.h"
#include "TextureNames.h"
#include "WideStrings.h"

#include "Log.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace zyl {

namespace {

const char kStringFile[] = ":/Navora/Strings/Navora.qm";
const char kDialogStringFile[] = ":/Navora/Strings/ZylNavora.qm";
const char kTexturePrefix[] = ":/navora/textures/";
const char kCursorPrefix[] = ":/Navora/Cursors/";

} // namespace

ZylResources::ZylResources()
{
    translator.load(QString::fromLatin1(kStringFile), QString(), QString(), QString());
    LoadCursors();
    // The dialogs' translations belong to the application from here on: a
    // second ZylResources installs a second copy.
    auto* dialogs = new QTranslator(QCoreApplication::instance());
    dialogs->load(QString::fromLatin1(kDialogStringFile), QString(), QString(), QString());
    QCoreApplication::installTranslator(dialogs);
}

ZylResources::~ZylResources() = default;

void ZylResources::LoadCursors()
{
    cursors[Navora::CursorBlank] = QCursor(Qt::BlankCursor);
    // Starts at 1 because entry 0 is the blank cursor. An entry whose picture is missing keeps the
    // default QCursor, an arrow, and SetCursorIcon still returns true for it.
    for (int id = 1; id < Navora::kCursorImageCount; ++id) {
        const Navora::CursorResource& c = Navora::kCursorResources[id];
        const QPixmap pixmap(QString::fromLatin1(kCursorPrefix) + QString::fromLatin1(c.name) + QStringLiteral(".png"));
        if (!pixmap.isNull())
            cursors[id] = QCursor(pixmap, c.hotX, c.hotY);
    }
}

bool ZylResources::SetCursorIcon(QWidget* widget, Navora::CursorID id)
{
    if (!widget)
        return false;
    if (id >= 0 && id < Navora::kCursorImageCount) {
        widget->setCursor(cursors[id]);
        return true;
    }
    if (id == Navora::CursorArrow) {
        widget->setCursor(QCursor(Qt::ArrowCursor));
        return true;
    }
    return false;
}

std::wstring ZylResources::LoadStringResource(int id)
{
    const int tip = id - Navora::kFirstRichTooltipString;
    if (tip >= 0 && tip < Navora::kRichTooltipCount) {
        const char* key = Navora::kRichTooltipKeys[tip];
        // Skips the key's first character: "#GYRANT" is looked up as "GYRANT:TEXT".
        const QByteArray textKey = QByteArray(key + 1) + ":TEXT";
        const QString translated = QCoreApplication::translate("NavoraTooltips", textKey.constData());
        // QCoreApplication::translate returns its source text when it finds no translation, so a
        // difference means the tooltip is known. Otherwise the id goes on to the plain string
        // table.
        if (translated != QString::fromLatin1(textKey))
            return Navora::ToWString(QString::fromLatin1(key));
    }
    if (id < 0 || id >= Navora::kStringCount)
        return std::wstring();
    if (translator.isEmpty())
        return std::wstring();
    const char* name = Navora::kStringResources[id].name;
    QString text = translator.translate("Navora", name);
    // Second try, in the application's translators; if they lack the text too, the result is the
    // resource name itself.
    if (text.isEmpty())
        text = QCoreApplication::translate("Navora", name);
    return Navora::ToWString(text);
}

QList<QImage> ZylResources::AcquireImages(Navora::TextureID id)
{
    QList<QImage> images;
    const char* tableName = Navora::TextureNames::Name(id);
    if (!tableName)
        return images;
    QString path = QString::fromLatin1(kTexturePrefix) + QString::fromLatin1(tableName);
    QString sizeBase;
    // A trailing '@' in the table name marks a picture in several sizes and is not part of the
    // file name.
    if (path.endsWith(QLatin1Char('@'))) {
        path.chop(1);
        sizeBase = path + QStringLiteral("_");
    }
    path += QStringLiteral(".png");
    const QPixmap first(path);
    if (first.isNull()) {
        ZYL_LOG_DEBUG(L"ZylResources::AcquireImages : FAILED to load image = " << path.toStdWString());
        return images;
    }
    images.append(first.toImage());
    if (sizeBase.isEmpty())
        return images;
    // Halves with integer division from the loaded width: 48 tries "_24", "_12", "_6", "_3" and
    // "_1". The first missing size ends the list, even if smaller ones exist.
    for (int width = images.front().width(); width > 1;) {
        width /= 2;
        const QPixmap smaller(sizeBase + QString::number(width) + QStringLiteral(".png"));
        if (smaller.isNull())
            break;
        images.append(smaller.toImage());
    }
    return images;
}

} // namespace zyl
