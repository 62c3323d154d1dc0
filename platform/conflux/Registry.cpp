/*
 * Finds the applications registered for this user by reading the .cfxcfg files of one folder.
 * Lookups by name or executable rescan the folder on each call and take the first match in path
 * order. Records are only ever added, and reused while their content is unchanged, so handles and
 * record pointers outlive edits and removals of the files.
 */
#include "Registry.h"

#include <QFile>
#include <QXmlStreamReader>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace conflux {

namespace {

constexpr qint64 kMaxFileSize = 64 * 1024;

bool parseVersion(const std::string& text, unsigned out[4]) {
  // The first four dot-separated numbers, major first; missing ones are 0.
  size_t start = 0;
  // "2.5" sets the first two entries and leaves the others untouched, "1.2.3.4.5" drops the 5, and
  // "1..2" fails on its empty part. An empty text succeeds and sets nothing.
  for (int i = 0; i < 4 && start < text.size(); ++i) {
    size_t end = text.find('.', start);
    if (end == std::string::npos) end = text.size();
    bool ok = false;
    const unsigned v = QString::fromStdString(text.substr(start, end - start)).toUInt(&ok);
    if (!ok) return false;
    out[i] = v;
    start = end + 1;
  }
  return true;
}

// Reads one registration file; false for anything that is not one.
bool readFile(const std::string& path, AppRecord& record) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileSize) return false;
  QXmlStreamReader reader(file.read(kMaxFileSize));
  bool inConfig = false, found = false;
  while (!reader.atEnd()) {
    const auto token = reader.readNext();
    // A registration needs neither, and refusing them keeps entity expansion out of the parsing.
    if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference) return false;
    if (token != QXmlStreamReader::StartElement) continue;
    if (!inConfig) {
      if (reader.name() != QLatin1String("CfxHubConfig")) return false;
      inConfig = true;
      continue;
    }
    // Only the first Application element counts; later ones are skipped, but the file must still
    // be well-formed to its end.
    if (found || reader.name() != QLatin1String("Application")) continue;
    const auto a = reader.attributes();
    record.name = a.value("Name").toString().toStdString();
    record.stringVersion = a.value("StringVersion").toString().toStdString();
    record.executablePath = a.value("ExecutablePath").toString().toStdString();
    const QString arch = a.value("Architecture").toString();
    // 0 for the 32-bit x86 names, 1 for everything else, a missing attribute included.
    record.architecture = (arch == "x86" || arch == "x86_32" || arch == "i386") ? 0 : 1;
    if (!parseVersion(a.value("NumericVersion").toString().toStdString(), record.version)) return false;
    found = true;
  }
  return !reader.hasError() && found && !record.name.empty() && !record.executablePath.empty();
}

// Decides whether scan() may reuse a record, so a field added to AppRecord must be compared here
// or its changes go unnoticed.
bool sameContent(const AppRecord& a, const AppRecord& b) {
  return a.file == b.file && a.name == b.name && a.stringVersion == b.stringVersion &&
         a.executablePath == b.executablePath && a.architecture == b.architecture &&
         std::equal(a.version, a.version + 4, b.version);
}

std::string canonical(const std::string& path) {
  std::error_code ec;
  auto c = std::filesystem::canonical(path, ec);
  // A path that cannot be resolved, such as that of a removed program, is compared as written.
  return ec ? path : c.string();
}

} // namespace

Registry& Registry::instance() {
  static Registry registry;
  return registry;
}

std::string Registry::folder() {
  std::string base;
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && data[0] == '/') {
    base = data;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home ? home : "") + "/.local/share";
  }
  return base + "/Velmora/Conflux/";
}

std::vector<CfxHandle> Registry::scan() {
  std::vector<std::string> files;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder(), ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().extension() == ".cfxcfg" && it->is_regular_file(ec)) files.push_back(it->path().string());
  }
  // Directory order is unspecified; sorting fixes which file wins when two register the same name.
  std::sort(files.begin(), files.end());

  std::lock_guard<std::mutex> lock(m_mutex);
  m_current.clear();
  for (const std::string& f : files) {
    AppRecord fresh;
    fresh.file = f;
    if (!readFile(f, fresh)) continue;
    auto it = std::find_if(m_records.begin(), m_records.end(),
                           [&](const std::unique_ptr<AppRecord>& r) { return sameContent(*r, fresh); });
    if (it == m_records.end()) {
      // The handle is the index plus one. If files with handles 1 and 2 exist and the second is
      // edited, the next scan returns 1 and 3, while 2 still finds the old record.
      fresh.handle = static_cast<CfxHandle>(m_records.size()) + 1;
      m_records.push_back(std::make_unique<AppRecord>(fresh));
      it = m_records.end() - 1;
    }
    m_current.push_back((*it)->handle);
  }
  return m_current;
}

const AppRecord* Registry::find(CfxHandle handle) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (handle < 1 || handle > static_cast<CfxHandle>(m_records.size())) return nullptr;
  return m_records[static_cast<size_t>(handle - 1)].get();
}

const AppRecord* Registry::findByName(const std::string& name) {
  for (CfxHandle h : scan()) {
    const AppRecord* r = find(h);
    // find() cannot return null here: the handle comes from scan(), which never removes records.
    if (r->name == name) return r;
  }
  return nullptr;
}

const AppRecord* Registry::findByExecutable(const std::string& path) {
  // Both sides are resolved, so a registration that names a symbolic link matches the real file.
  const std::string wanted = canonical(path);
  for (CfxHandle h : scan()) {
    const AppRecord* r = find(h);
    if (canonical(r->executablePath) == wanted) return r;
  }
  return nullptr;
}

bool isInstalled(const AppRecord& record) {
  std::error_code ec;
  // The file type is checked as well because a directory can pass the X_OK test.
  return std::filesystem::is_regular_file(record.executablePath, ec) &&
         ::access(record.executablePath.c_str(), X_OK) == 0;
}

} // namespace conflux
