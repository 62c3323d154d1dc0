/*
 * Builds a translation by putting the stored prefix before the source text, ignoring context,
 * disambiguation and number.
 */
#include "Utils/BabelFish.h"

namespace zyl {

BabelFish::BabelFish(const QString& prefix, QObject* parent) : QTranslator(parent), m_prefix(prefix) {}

BabelFish::~BabelFish() = default;

QString BabelFish::translate(const char*, const char* sourceText, const char*, int) const
{
    // A null source gives a null string, without the prefix.
    if (!sourceText)
        return QString();
    return m_prefix + QString::fromUtf8(sourceText);
}

bool BabelFish::isEmpty() const
{
    return false;
}

} // namespace zyl
