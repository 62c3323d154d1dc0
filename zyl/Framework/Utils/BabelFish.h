#pragma once

#include "pvframework_export.h"

#include <QString>
#include <QTranslator>

namespace zyl {

// A translator for finding the texts that pass through translation: with an
// empty prefix it translates every source text into itself, otherwise into
// the prefix followed by the source text. It never reports itself empty, so
// Qt always asks it. Installed by InitI18N for the locale text "TEST_I18N"
// (the prefix is what follows those nine characters).
class PVFRAMEWORK_EXPORT BabelFish : public QTranslator {
    Q_OBJECT
public:
    explicit BabelFish(const QString& prefix, QObject* parent = nullptr);
    ~BabelFish() override;

    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override;

    const QString& prefix() const { return m_prefix; }

private:
    QString m_prefix;
};

} // namespace zyl
