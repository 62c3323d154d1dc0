#pragma once

#include "Widgets/MultiValueBase.h"

#include <string>
#include <vector>

namespace zyl {

class ExpressionLineEdit;

// An expression (or constant) of several objects in one value-or-expression
// field: the common text, "<Empty>" or "<Multiple Values>"; an edit is
// written to every object when the field is left with a text other than the
// one shown, so leaving a mixed field without typing writes nothing. The
// protocol is MultiValueBase's. GUI thread only.
class PVFRAMEWORK_EXPORT MultiExpressionValue : public MultiValueEditableComboBox {
    Q_OBJECT
public:
    MultiExpressionValue(ExpressionLineEdit* edit, QObject* parent);

public Q_SLOTS:
    void reset() override;
    virtual void set(std::wstring* value);

protected Q_SLOTS:
    virtual void onEdited();

private:
    std::vector<std::wstring*> m_values;
    QString m_shown;
};

} // namespace zyl
