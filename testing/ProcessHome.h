#pragma once

// A test program's own home: HOME, and the settings and data locations
// below it (XDG_CONFIG_HOME, XDG_DATA_HOME), pointed at a folder of its
// own before anything reads them (Qt keeps the first locations it sees).

#include <cstdlib>
#include <string>

namespace plenviatest {

inline void UseHome(const std::string& folder)
{
    setenv("HOME", folder.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
}

} // namespace plenviatest
