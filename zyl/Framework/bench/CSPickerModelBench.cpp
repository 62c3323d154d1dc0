// Typing a ten-character search into the coordinate-system picker's model,
// one rebuild per keystroke over the whole catalogue, against a
// QSortFilterProxyModel with a case-insensitive fixed-string filter over a
// flat model of the same entries (code and description), in one run. The
// picker model's counter "ratio" is its time per typed search over the
// proxy's; "ms_per_key" is its time per keystroke.

#include "Widgets/CSPickerModel.h"

#include "SRSUtils.h"

#include <benchmark/benchmark.h>

#include <QSet>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>

#include <chrono>
#include <memory>

namespace {

const QString Typed = QStringLiteral("UTM zone 3");

// The distinct catalogue entries as a flat two-column model.
std::unique_ptr<QStandardItemModel> FlatCatalogue()
{
    auto model = std::make_unique<QStandardItemModel>(0, 2);
    QSet<QString> seen;
    for (const auto& item : zyl::SRSUtils::GetCoordinateSystemList()) {
        const QString code = QString::fromStdWString(item.second.code);
        if (seen.contains(code))
            continue;
        seen.insert(code);
        model->appendRow(
            {new QStandardItem(code), new QStandardItem(QString::fromStdWString(item.second.description))});
    }
    return model;
}

// Seconds to type the search into the proxy, one filter change a key.
double ProxyTyping(QSortFilterProxyModel& proxy)
{
    const auto start = std::chrono::steady_clock::now();
    int shown = 0;
    for (int n = 1; n <= Typed.size(); ++n) {
        proxy.setFilterFixedString(Typed.left(n));
        shown += proxy.rowCount();
    }
    benchmark::DoNotOptimize(shown);
    proxy.setFilterFixedString(QString());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ProxyFixedStringTyping(benchmark::State& state)
{
    const std::unique_ptr<QStandardItemModel> flat = FlatCatalogue();
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(flat.get());
    proxy.setFilterKeyColumn(-1);
    proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
    for (auto _ : state)
        ProxyTyping(proxy);
    state.counters["entries"] = flat->rowCount();
}
BENCHMARK(BM_ProxyFixedStringTyping)->Unit(benchmark::kMillisecond);

void BM_PickerModelTyping(benchmark::State& state)
{
    const std::unique_ptr<QStandardItemModel> flat = FlatCatalogue();
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(flat.get());
    proxy.setFilterKeyColumn(-1);
    proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
    zyl::CSPickerModel model;
    double modelSeconds = 0, proxySeconds = 0;
    int passes = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        int shown = 0;
        for (int n = 1; n <= Typed.size(); ++n) {
            model.fill(Typed.left(n), Qt::CaseInsensitive, true, true);
            shown += model.rowCount(model.index(0, 0));
        }
        benchmark::DoNotOptimize(shown);
        model.fill(QString(), Qt::CaseInsensitive, true, true);
        modelSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        proxySeconds += ProxyTyping(proxy);
        state.ResumeTiming();
        ++passes;
    }
    if (passes > 0 && proxySeconds > 0)
        state.counters["ratio"] = modelSeconds / proxySeconds;
    if (passes > 0)
        state.counters["ms_per_key"] = modelSeconds * 1000.0 / passes / (Typed.size() + 1);
    state.counters["entries"] = flat->rowCount();
}
BENCHMARK(BM_PickerModelTyping)->Unit(benchmark::kMillisecond);

} // namespace
