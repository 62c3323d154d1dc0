#pragma once

#include "pvnavoraui_export.h"

#include <QImage>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

class QTextDocument;

namespace zyl {

// One rich tooltip: HTML in sections of increasing detail between a header
// and a footer, and the pictures the HTML refers to by URL. Level n shows
// sections 0 to n. Owned by whoever made it; the tooltip window only
// watches it. GUI thread only.
class PVNAVORAUI_EXPORT ZylToolTipContent : public QObject {
    Q_OBJECT

public:
    ZylToolTipContent();

    void setHeader(const QString& html) { header = html; }
    void setFooter(const QString& html) { footer = html; }
    // Replaces section index, or appends when index is the count; a larger
    // (or negative) index changes nothing and gives false.
    bool setSection(int index, const QString& html);
    int sectionCount() const { return sections.size(); }
    bool hasSection(int index) const { return index >= 0 && index < sections.size(); }
    // Replaces a picture stored under an equal URL.
    void addImage(const QUrl& url, const QImage& image) { images.insert(url, image); }
    void clear();
    // Header, sections 0 to level (fewer when there are fewer), footer.
    QString html(int level) const;
    // Adds every picture to the document as an image resource, in URL order.
    void installImages(QTextDocument* document) const;

private:
    QString header;
    QString footer;
    QStringList sections;
    QMap<QUrl, QImage> images;
};

} // namespace zyl
