#pragma once

#include <map>
#include <string>

#include "AFragment.h"
#include "AutoPtr.h"
#include "grafo_export.h"

namespace Grafo::Graphics {

// Reads a fragment library file and makes its script fragments by name.
// The file is UTF-8 text, one statement a line ("#" starts a comment line):
//
//   fragment <name>
//   description <text to the end of the line>
//   level <feature level>            type <fragment type>
//   in <name> <type code>            out <name> <type code>
//   command <Word> ["argument" ...]  (arguments in double quotes, in which
//                                     \" and \\ escape; at most six)
//   end
//
// The file is read at the first LoadFragment; a malformed file is reported
// (file and line) and gives no fragments.
class GRAFO_EXPORT FragmentManager {
public:
    FragmentManager(int mode, const std::wstring& libraryFile);
    ~FragmentManager();
    FragmentManager(const FragmentManager&) = delete;
    FragmentManager& operator=(const FragmentManager&) = delete;

    int Mode() const { return m_mode; }
    // A new copy of the named fragment; null (reported) when the library
    // has none of that name.
    Objects::AutoPtr<Devices::AFragment> LoadFragment(const Objects::Name* name);
    Objects::AutoPtr<Devices::AFragment> LoadFragment(const wchar_t* name)
    {
        return LoadFragment(Objects::Intern(name));
    }
    const std::wstring& LastError() const { return m_error; }

private:
    bool Read();

    int m_mode;
    std::wstring m_file;
    bool m_read = false;
    std::wstring m_error;
    std::map<const Objects::Name*, Objects::AutoPtr<Devices::AFragment>> m_fragments;
};

} // namespace Grafo::Graphics
