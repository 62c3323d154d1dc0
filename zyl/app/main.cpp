// Plenvia's program. Today it starts the core services the way the full
// application will (log folder, logging configuration, start-up entry) and
// reports what it did; the main window joins it as the libraries below grow.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "CoreLib.h"
#include "DateTime.h"
#include "File.h"
#include "Log.h"
#include "ShutdownRegistry.h"
#include "StringConvert.h"

namespace {

const wchar_t* const kCompany = L"Plenvia";
const wchar_t* const kProduct = L"Plenvia 0.1";

void say(const std::wstring& text)
{
    std::printf("%s\n", zyl::W2A_SLOW(text).c_str());
}

} // namespace

int main(int argc, char** argv)
{
    using zyl::File;

    // The folder stays from earlier runs: only a missing one is made.
    std::wstring logFolder = zyl::Log::getLogPath(kCompany, kProduct);
    if (logFolder.empty() || !(File::IsDir(logFolder) || File::MakePath(logFolder))) {
        std::fprintf(stderr, "plenvia: cannot create the log folder\n");
        return 255;
    }
    setenv("PLENVIA_LOG_DIR", zyl::W2A_SLOW(logFolder).c_str(), 1);

    std::wstring config = File::ConcatPaths(File::ApplicationFolder(), L"log4cplus_release.properties");
    if (zyl::Log::initialize(config.c_str()))
        ZYL_LOG_INFO(L"Logging engine initialized");
    else
        zyl::Log::setSilent(true);

    zyl::StartupCoreLib();
    ZYL_LOG_INFO(L"Application folder: " << File::ApplicationFolder());

    say(L"Plenvia 0.1 started at " + zyl::DateTime::Now());
    say(L"Log folder: " + logFolder);
    say(File::Exists(File::ConcatPaths(logFolder, L"plenvia.log"))
            ? L"Logging configured from " + config
            : L"Logging not configured (" + config + L" gave no log file)");
    say(L"The 3D city model window is not part of this build yet.");

    zyl::ShutdownRegistry::CallActions();
    zyl::Log::shutdown();
    return 0;
}
