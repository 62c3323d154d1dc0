#pragma once

#include "pvframework_export.h"

#include <QString>

namespace zyl {

// One of a model's own files (its explorer settings, themes, storyboard)
// that did not read whole: cut short, not UTF-8, of another format or
// version, beyond the reader's bounds, or no regular file at all. Such a
// file is never written over with what little was read. It is renamed aside
// (ModelFile::SetAside: "Thematics.xml" becomes "Thematics.xml.damaged"), so
// that the program's next write of the name makes a new file while the
// user's stays as it was. The user is told once, in one message for all the
// files of an opening, through the application's message path
// (ZylApplication::AskUser, which does not wait when no one can answer):
// what was read, what was left out and where each file went. A file that
// cannot be renamed stays where it is, and writes of its name are refused
// for the rest of the run (MayWrite).
//
// GUI thread only.
class PVFRAMEWORK_EXPORT DamagedModelFile {
public:
    DamagedModelFile() = delete;

    // Sets the file aside and keeps what the user is to be told: problem
    // says why it did not read whole, outcome what the program holds instead
    // ("The model has the 2 themes that were read."). Logged at WARN at once.
    // The path it was set aside as; empty when it could not be renamed.
    static QString KeepAside(const QString& path, const QString& problem, const QString& outcome);
    // The same for a file that is refused but left where it is (it is only
    // read, so nothing writes over it); not logged here, as its reader has
    // logged the refusal.
    static void Tell(const QString& path, const QString& problem, const QString& outcome);

    // Tells the user what KeepAside kept since the last telling, in one
    // message; nothing when there is nothing. The opening of a document
    // calls it at its end, and the event loop soon after any KeepAside.
    static void TellUser();

    // False for a file that could not be set aside in this run.
    static bool MayWrite(const QString& path);

    // The message's title.
    static QString Title();
};

} // namespace zyl
