#pragma once

#include "QtAbstractPropertyBrowser.h"

#include <memory>

// The properties as a tree of two columns, the property names and their
// values. A value is edited in place: when its value cell starts editing
// (a click on it, Return, Space or F2 on the current row, or editItem) the
// browser asks the factory of the property's manager for an editor, and it
// destroys that editor when editing ends (the keyboard focus leaves the
// editor, or Return is pressed in it). Properties without a value may be
// drawn marked (a shaded row spanning both columns), modified properties
// are drawn bold and disabled ones greyed out and never edited.
//
// The widget's own context menu request (customContextMenuRequested, with
// the policy Qt::CustomContextMenu) is emitted for a right click anywhere in
// the tree; the row under the mouse is the current item by then.
class QTPROPERTYBROWSER_EXPORT QtTreePropertyBrowser : public QtAbstractPropertyBrowser {
    Q_OBJECT
public:
    enum ResizeMode { Interactive, Stretch, Fixed, ResizeToContents };
    Q_ENUM(ResizeMode)

    explicit QtTreePropertyBrowser(QWidget* parent = nullptr);
    ~QtTreePropertyBrowser() override;

    int indentation() const;
    void setIndentation(int pixels);
    bool rootIsDecorated() const;
    void setRootIsDecorated(bool decorated);
    bool isHeaderVisible() const;
    void setHeaderVisible(bool visible);
    bool alternatingRowColors() const;
    void setAlternatingRowColors(bool enabled);
    // How the two columns share the width (Interactive: the user moves the
    // border between them).
    ResizeMode resizeMode() const;
    void setResizeMode(ResizeMode mode);
    // The width of the name column.
    int splitterPosition() const;
    void setSplitterPosition(int position);
    bool propertiesWithoutValueMarked() const;
    void setPropertiesWithoutValueMarked(bool mark);

    bool isExpanded(QtBrowserItem* item) const;
    void setExpanded(QtBrowserItem* item, bool expanded);
    // Starts editing the item's value, as a click on its value cell does.
    void editItem(QtBrowserItem* item);

Q_SIGNALS:
    void collapsed(QtBrowserItem* item);
    void expanded(QtBrowserItem* item);

protected:
    void itemInserted(QtBrowserItem* item, QtBrowserItem* afterItem) override;
    void itemRemoved(QtBrowserItem* item) override;
    void itemChanged(QtBrowserItem* item) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
