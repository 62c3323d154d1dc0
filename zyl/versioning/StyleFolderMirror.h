#pragma once

#include <string>

#include "pvgit_export.h"

namespace zyl {

// The style catalogues of a model live in its files folder ("styles/",
// where the program reads and writes them); its versions are a git tree in
// the files folder's "git/". The catalogue files take part in the versions
// as "styles/" of that tree: a commit brings the model's catalogue files
// into the tree first, and a switch or merge brings the tree's back.
//
// Mirror makes the catalogue files (".xml", in any sub-folder except
// "previews/") below `to` equal to those below `from`: files that differ
// or are new are written through a temporary file and renamed, files that
// `from` does not have are removed; other files are left alone. A missing
// `from` folder counts as empty. False, with an ERROR line, when a file
// cannot be read, written or removed.
class PVGIT_EXPORT StyleFolderMirror {
public:
    static bool Mirror(const std::wstring& from, const std::wstring& to);
    // The model's styles folder and the tree's, for a versions base folder
    // "<files folder>git".
    static std::wstring ModelFolder(const std::wstring& versionsBase);
    static std::wstring TreeFolder(const std::wstring& versionsBase);

private:
    StyleFolderMirror() = delete;
};

} // namespace zyl
