#pragma once

#include <QSizePolicy>
#include <QWidget>

namespace zyl {

// A toolbar filler: expanding horizontally, it pushes everything behind it
// to the toolbar's far end.
class ToolbarHorizontalExpander : public QWidget {
    Q_OBJECT
public:
    explicit ToolbarHorizontalExpander(QWidget* parent = nullptr) : QWidget(parent)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return QSize(1, 1); }
};

} // namespace zyl
