#pragma once

#include <QString>

namespace zyl {
class ZylDocument;
class ZylView;
} // namespace zyl

// --bookmarks FILE: the storyboard's import of camera bookmarks from FILE,
// as the storyboard's button runs it; a timer answers as a user would: the
// dialog is confirmed (the shots named by the column "name" when the file
// has one; with shot not empty it is drawn into that PNG first), a large
// file is confirmed with "Continue", any message is printed and closed.
// The new sequence of the view's storyboard is printed.
void BookmarksGesture(zyl::ZylView& view, zyl::ZylDocument& document, const QString& file, const QString& shot);
