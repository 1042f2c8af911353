#include "features/settings/domain/default_settings.h"
#include "features/settings/domain/setting_validation.h"
#include "features/settings/domain/setting_value_rules.h"
#include "server/resources/settings/settings_batch.h"

#include <benchmark/benchmark.h>

namespace {

// A PNG header declaring 4000 × 3000, padded to `size` bytes.
QByteArray pngBytes(int size)
{
    QByteArray bytes("\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x00\x0f\xa0\x00\x00\x0b\xb8\x08\x06\x00\x00\x00", 33);
    bytes.append(QByteArray(size - bytes.size(), '\x2a'));
    return bytes;
}

} // namespace

// Every field of a whole settings map judged, as a save does before sending.
static void judgeWholeMap(benchmark::State &state)
{
    const Json settings = defaultSettings();
    for (auto _ : state)
        benchmark::DoNotOptimize(validationErrors(settings));
    state.SetItemsProcessed(state.iterations() * 154);
}
BENCHMARK(judgeWholeMap);

// Building the defaults: every controller and every import starts from them.
static void buildDefaults(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(defaultSettings());
}
BENCHMARK(buildDefaults);

// The server reading a batch of every key of the map (the first save of an
// institution), structured lists included.
static void readWholeBatch(benchmark::State &state)
{
    const Json settings = defaultSettings();
    Json rows = Json::array();
    for (const auto &item : settings.items()) {
        if (item.key() != "assets")
            rows.push_back(Json::object({{"key", item.key()}, {"value", item.value()}}));
    }
    const Json body = Json::object({{"settings", rows}, {"reason", "Actualização de definições"}});
    for (auto _ : state)
        benchmark::DoNotOptimize(server::readSettingsBatch(body));
    state.SetItemsProcessed(state.iterations() * std::int64_t(rows.size()));
}
BENCHMARK(readWholeBatch);

// One image row near the 3 MiB item limit: Base64 checked and decoded, header read.
static void checkLargeImage(benchmark::State &state)
{
    const QString data = QString::fromLatin1(pngBytes(2300000).toBase64());
    for (auto _ : state)
        benchmark::DoNotOptimize(assetImageProblem(data));
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(checkLargeImage);

BENCHMARK_MAIN();
