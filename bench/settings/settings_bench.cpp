#include "core/storage/memory_key_value_store.h"
#include "features/settings/application/appearance_cache.h"
#include "features/settings/application/settings_batches.h"
#include "features/settings/application/settings_file.h"
#include "features/settings/domain/default_settings.h"
#include "features/settings/infrastructure/preferences_settings_store.h"

#include "sample_logo.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

Json settingsWithLogo()
{
    Json settings = defaultSettings();
    settings["theme"] = "Escuro";
    settings["primaryColor"] = "#0B6E4F";
    settings["tradeName"] = "Caixa Norte";
    settings["assets"]["logo"] = sampleLogoRecord();
    return settings;
}

} // namespace

// The start-up path before the first frame: read the cached appearance (with
// a logo), overlay it on the defaults and publish it to the brand.
static void applyCachedAppearanceWithLogo(benchmark::State &state)
{
    MemoryKeyValueStore preferences;
    PreferencesSettingsStore store(preferences);
    const Json settings = settingsWithLogo();
    cacheAppearance(store, settings);
    state.SetLabel(std::to_string(preferences.entries().first().size() / 1024) + " KiB cached");
    for (auto _ : state)
        applyCachedAppearance(store);
}
BENCHMARK(applyCachedAppearanceWithLogo)->Unit(benchmark::kMicrosecond);

// The whole map of defaults, built afresh on every load, save and start-up.
static void buildDefaults(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(defaultSettings());
}
BENCHMARK(buildDefaults)->Unit(benchmark::kMicrosecond);

// The checks every save runs on the draft before sending it, logo included.
static void validateDraftWithLogo(benchmark::State &state)
{
    const Json file = Json::object({{"version", 1}, {"settings", settingsWithLogo()}});
    for (auto _ : state)
        benchmark::DoNotOptimize(validateImport(file));
}
BENCHMARK(validateDraftWithLogo)->Unit(benchmark::kMicrosecond);

// Packing every key of a map with a logo into batches.
static void packEveryKey(benchmark::State &state)
{
    const Json settings = settingsWithLogo();
    QStringList keys;
    for (const auto &item : settings.items())
        keys << QString::fromStdString(item.key());
    for (auto _ : state)
        benchmark::DoNotOptimize(settingsBatches(keys, settings, Json::object()));
}
BENCHMARK(packEveryKey)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    // The brand notifiers post their queued change through the event loop's object.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
