/*
 * Stores a tooltip's HTML parts and pictures and joins them on request, so that each detail level
 * is built afresh from the same sections.
 */
#include "ZylToolTipContent.h"

#include <QTextDocument>
#include <QVariant>

namespace zyl {

ZylToolTipContent::ZylToolTipContent() : QObject(nullptr) {}

bool ZylToolTipContent::setSection(int index, const QString& html)
{
    if (index < 0 || index > sections.size())
        return false;
    // With two sections, index 2 appends a third and index 3 was refused above, so the list has no
    // gaps.
    if (index == sections.size())
        sections.append(html);
    else
        sections[index] = html;
    return true;
}

void ZylToolTipContent::clear()
{
    header.clear();
    footer.clear();
    sections.clear();
    images.clear();
}

QString ZylToolTipContent::html(int level) const
{
    QString text = header;
    for (int i = 0; i <= level && i < sections.size(); ++i)
        text += sections[i];
    return text + footer;
}

void ZylToolTipContent::installImages(QTextDocument* document) const
{
    if (!document)
        return;
    for (auto it = images.constBegin(); it != images.constEnd(); ++it)
        document->addResource(QTextDocument::ImageResource, it.key(), QVariant(it.value()));
}

} // namespace zyl
