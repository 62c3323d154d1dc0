#pragma once

// A private registration folder for the hub in a test: XDG_DATA_HOME points
// into a scratch folder for the object's life; registrations are written
// there in the form the application's writer uses (CR LF lines).

#include "ScratchFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class HubTestFolders {
public:
  HubTestFolders() {
    setenv("XDG_DATA_HOME", (m_scratch.path() + "/data").c_str(), 1);
    std::filesystem::create_directories(registrations());
  }
  ~HubTestFolders() { unsetenv("XDG_DATA_HOME"); }

  // The path of this test program, which the registrations of a test name
  // as their executable.
  static std::string testProgram() {
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
  }

  std::string registrations() const { return m_scratch.path() + "/data/Velmora/Conflux/"; }
  const plenviatest::ScratchFolder& scratch() const { return m_scratch; }

  // Writes "<file>" in the registration folder, mode 0644.
  std::string writeRegistration(const std::string& file, const std::string& name, const std::string& executable,
                                const std::string& version = "2012.1.2.3.4",
                                const std::string& architecture = "x86_64") const {
    const std::string path = registrations() + file;
    std::ofstream out(path, std::ios::binary);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        << "<CfxHubConfig SchemaVersion=\"1.0\">\r\n"
        << "  <Application\r\n"
        << "    Name=\"" << name << "\"\r\n"
        << "    StringVersion=\"" << name << " 2012\"\r\n"
        << "    NumericVersion=\"" << version << "\"\r\n"
        << "    ExecutablePath=\"" << executable << "\"\r\n"
        << "    Architecture=\"" << architecture << "\"\r\n"
        << "  />\r\n"
        << "</CfxHubConfig>\r\n";
    out.close();
    ::chmod(path.c_str(), 0644);
    return path;
  }

  void writeText(const std::string& file, const std::string& text) const {
    std::ofstream(registrations() + file, std::ios::binary) << text;
  }

private:
  plenviatest::ScratchFolder m_scratch{"conflux-hub"};
};
