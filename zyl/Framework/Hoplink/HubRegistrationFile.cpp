#include "Hoplink/HubRegistrationFile.h"

#include "ZylApplication.h"

#include "File.h"
#include "StringConvert.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace zyl {

namespace {

constexpr const char* ProductName = "Plenvia";

// The data folder as the hub takes it: $XDG_DATA_HOME when it is an
// absolute path, else ~/.local/share.
std::wstring DataFolder()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/')
        return A2W_SLOW(data);
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/')
        return std::wstring();
    return A2W_SLOW(std::string(home) + "/.local/share");
}

std::string XmlEscaped(const std::string& value)
{
    std::string out;
    out.reserve(value.size());
    for (const char c : value) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        case '\n': out += "&#10;"; break;
        case '\r': out += "&#13;"; break;
        case '\t': out += "&#9;"; break;
        default: out += c;
        }
    }
    return out;
}

// Writes the text to a new temporary file in the target's folder and renames
// it to the target once every byte is on disk; on any failure the temporary
// file is removed and the target not created. (Every write and the close are
// checked: a short write counts as a failure, which QSaveFile does not see.)
bool WriteWhole(const std::string& target, const std::string& text)
{
    std::string pattern = target + ".XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return false;
    bool ok = ::fchmod(fd, 0644) == 0;
    size_t done = 0;
    while (ok && done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ok = false;
        else
            done += size_t(n);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(pattern.c_str(), target.c_str()) == 0;
    if (!ok)
        ::unlink(pattern.c_str());
    return ok;
}

} // namespace

std::wstring HubRegistrationFolder()
{
    const std::wstring data = DataFolder();
    if (data.empty() || !File::IsDir(data))
        return std::wstring();
    return data + L"/Velmora/Conflux/";
}

void writeHubRegistrationFile()
{
    // 1. and 2. The running executable.
    const QString executable = QCoreApplication::applicationFilePath();
    if (executable.isEmpty())
        return;
    const std::wstring wideExecutable = executable.toStdWString();
    const std::string executablePath = W2A_SLOW(wideExecutable);

    // 3. to 5. The folder and the two names.
    const std::wstring folder = HubRegistrationFolder();
    if (folder.empty())
        return;
    File::CheckCreateDirectory(folder);
    const std::wstring active = folder + File::BaseName(wideExecutable) + L".cfxcfg";
    const std::wstring written = active + L".do_not_use";

    // 6. Either file stops it, whatever its content.
    if (File::IsFile(active) || File::IsFile(written))
        return;

    // 7. The values.
    ZylApplication* app = ZylApplication::Instance();
    if (!app)
        return;
    const std::string stringVersion = app->GetName().toStdString();
    const int year = app->GetVersionYear();
    const std::string version = app->GetVersion().toStdString();
    const int bits = app->GetBuildBits();

    const char* const End = "\r\n";
    std::string text;
    text += std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + End;
    text += std::string("<CfxHubConfig SchemaVersion=\"1.0\">") + End;
    text += std::string("  <Application") + End;
    text += std::string("    Name=\"") + XmlEscaped(ProductName) + "\"" + End;
    text += std::string("    StringVersion=\"") + XmlEscaped(stringVersion) + "\"" + End;
    text += std::string("    NumericVersion=\"") + XmlEscaped(std::to_string(year) + "." + version) + "\"" + End;
    text += std::string("    ExecutablePath=\"") + XmlEscaped(executablePath) + "\"" + End;
    text += std::string("    Architecture=\"x86_") + std::to_string(bits) + "\"" + End;
    text += std::string("  />") + End;
    text += std::string("</CfxHubConfig>") + End;

    // 8. A temporary file beside the target, renamed over it once complete.
    WriteWhole(QFile::encodeName(QString::fromStdWString(written)).toStdString(), text);
}

namespace {

// The active file of this executable; empty without the folder.
QString ActiveRegistrationFile()
{
    const std::wstring folder = HubRegistrationFolder();
    const QString executable = QCoreApplication::applicationFilePath();
    if (folder.empty() || executable.isEmpty())
        return QString();
    return QString::fromStdWString(folder + File::BaseName(executable.toStdWString()) + L".cfxcfg");
}

} // namespace

bool IsHubRegistrationActive()
{
    const QString active = ActiveRegistrationFile();
    return !active.isEmpty() && QFileInfo(active).isFile();
}

bool SetHubRegistrationActive(bool on)
{
    const QString active = ActiveRegistrationFile();
    if (active.isEmpty())
        return false;
    if (!on)
        return !QFileInfo::exists(active) || QFile::remove(active);
    if (QFileInfo(active).isFile())
        return true;
    writeHubRegistrationFile();
    QFile disabled(active + QStringLiteral(".do_not_use"));
    if (!disabled.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = disabled.readAll();
    return WriteWhole(QFile::encodeName(active).toStdString(), text.toStdString());
}

} // namespace zyl
