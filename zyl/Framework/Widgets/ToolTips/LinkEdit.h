#pragma once

#include "Widgets/ToolTips/ToolTipEdit.h"
#include "pvframework_export.h"

namespace zyl {

// A one-line ToolTipEdit for link definitions (an address or a path with
// placeholders): one block, no wrapping, no scroll bars, tags never
// coloured; Return and Enter do nothing while the completion popup is
// closed. GUI thread only.
class PVFRAMEWORK_EXPORT LinkEdit : public ToolTipEdit {
    Q_OBJECT
public:
    explicit LinkEdit(QWidget* parent = nullptr);

    // Tags are never highlighted in a link.
    void setHtmlHighlighting(bool on) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace zyl
