/*
 * Keeps the log folder and the session counters that crash reporting draws on, and hands out the
 * stored crash totals. Counter changes pass through CountUp, which looks the user store up afresh
 * on each call.
 */
#include "Utils/FRXWrapper.h"

#include "FrameworkConstants.h"
#include "ZylApplication.h"

#include <QSettings>

namespace zyl {

namespace {

QString& LogFolder()
{
    // Built on the first call, so it is ready however early the folder is set.
    static QString folder;
    return folder;
}

QSettings* UserStore()
{
    ZylApplication* app = ZylApplication::Instance();
    return app ? app->UserSettings() : nullptr;
}

void CountUp(const char* key)
{
    QSettings* store = UserStore();
    if (!store)
        return;
    const qint64 previous = store->value(key, qint64(0)).toLongLong();
    store->setValue(key, previous + 1);
}

} // namespace

void FRXWrapper::Initialize()
{
    CountUp(FrxKeys::SessionStartCount);
}

void FRXWrapper::Uninitialize()
{
    CountUp(FrxKeys::SessionCleanCloseCount);
}

void FRXWrapper::SetLogPath(const QString& folder)
{
    LogFolder() = folder;
    // Must follow the assignment: the prepared crash state is rebuilt from LogPath().
    RefreshCrashState();
}

QString FRXWrapper::LogPath()
{
    return LogFolder();
}

void FRXWrapper::GetSessionData(int& crashCount, int64_t& uptime, int64_t& calUptime, std::wstring& machineId)
{
    if (QSettings* store = UserStore()) {
        crashCount = store->value(FrxKeys::CrashCount, 0).toInt();
        uptime = store->value(FrxKeys::Uptime, qint64(0)).toLongLong();
        calUptime = store->value(FrxKeys::CalUptime, qint64(0)).toLongLong();
    }
    // A settings file separate from the user store, so machineId is assigned even when there is no
    // user store.
    const QSettings sender(QSettings::IniFormat, QSettings::UserScope, FrxKeys::SenderOrganization,
                           FrxKeys::SenderApplication);
    machineId = sender.value(FrxKeys::SubscriptionMacID).toString().toStdWString();
}

} // namespace zyl
