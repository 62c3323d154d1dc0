#pragma once

// The usage-data client recording into a scratch folder while alive: the
// user's data folder points there and the user has agreed.

#include "ScratchFolder.h"
#include "UxlFacade.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace coreapitest {

class UsageData {
public:
    explicit UsageData(const plenviatest::ScratchFolder& folder) : m_folder(folder.path() + "/xdg")
    {
        const char* old = std::getenv("XDG_DATA_HOME");
        m_hadXdg = old != nullptr;
        if (old)
            m_oldXdg = old;
        setenv("XDG_DATA_HOME", m_folder.c_str(), 1);
        uxm::UxlFacade::Initialize(nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 0, 0, nullptr);
        uxm::UxlFacade::SetOptIn(true);
    }
    ~UsageData()
    {
        uxm::UxlFacade::Uninitialize(nullptr);
        if (m_hadXdg)
            setenv("XDG_DATA_HOME", m_oldXdg.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }
    UsageData(const UsageData&) = delete;
    UsageData& operator=(const UsageData&) = delete;

    // The recorded events, one JSON object per line.
    std::vector<std::string> lines() const
    {
        std::vector<std::string> out;
        std::ifstream in(m_folder + "/Plenvia/usage-data/usage-data.jsonl");
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    }

private:
    std::string m_folder;
    bool m_hadXdg = false;
    std::string m_oldXdg;
};

} // namespace coreapitest
