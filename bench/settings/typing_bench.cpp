#include "core/api/repository.h"
#include "core/domain/clock.h"
#include "core/domain/errors.h"
#include "core/storage/memory_key_value_store.h"
#include "core/widgets/dialog_service.h"
#include "core/platform/file_service.h"
#include "features/settings/application/institution_branding.h"
#include "features/settings/application/settings_controller.h"
#include "features/settings/domain/settings_schema.h"
#include "features/settings/infrastructure/preferences_settings_store.h"
#include "features/settings/presentation/fields/settings_section_panel.h"
#include "features/settings/presentation/previews/interface_preview_canvas.h"

#include "sample_logo.h"
#include "bench/support/gui_bench_main.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Typing never reaches the server: any call is a fault of the bench.
class NoServer final : public Repository
{
public:
    QCoro::Task<Json> get(QString) override { return refuse<Json>(); }
    QCoro::Task<Json> write(QString, QString, Json) override { return refuse<Json>(); }
    QCoro::Task<QByteArray> bytes(QString) override { return refuse<QByteArray>(); }
    QCoro::Task<QList<PendingWrite>> pending() override { return refuse<QList<PendingWrite>>(); }
    QCoro::Task<Json> retry(PendingWrite) override { return refuse<Json>(); }
    QCoro::Task<QString> cancel(PendingWrite) override { return refuse<QString>(); }
    Repository &cacheOnly() override { return *this; }

private:
    template<typename T>
    static QCoro::Task<T> refuse()
    {
        throw StateError(QStringLiteral("typing reached the server"));
        co_return T();
    }
};

class NoDialogs final : public DialogService
{
public:
    QCoro::Task<int> run(QDialog *) override { co_return QDialog::Rejected; }
    void present(QDialog *) override {}
};

class NoFiles final : public FileService
{
public:
    QCoro::Task<std::optional<QString>> chooseSaveLocation(QString) override { co_return std::nullopt; }
    QCoro::Task<std::optional<QString>> chooseFileToOpen(QString, QStringList) override { co_return std::nullopt; }
};

const SettingsSection &identitySection()
{
    return findSettingsCategory(QStringLiteral("institution"))->sections.front();
}

// The settings screen's state while the trade name is typed: the whole map of
// defaults in the controller, the section of the name with all its editors
// and the interface preview, both following every notification, shown.
struct TypingScreen
{
    explicit TypingScreen(const Json &logo = Json())
        : store(preferences),
          clock(QDateTime::currentDateTimeUtc()),
          controller(QStringLiteral("Gestor"), QString(), repository, QStringLiteral("bench"), store, clock),
          context{controller, dialogs, files, true}
    {
        if (!logo.is_null())
            controller.editableDraft()["assets"]["logo"] = logo;
        auto *column = new QVBoxLayout(&window);
        preview = createInterfacePreview(context, &window);
        section = createSectionPanel(identitySection(), context, &window);
        column->addWidget(preview);
        column->addWidget(section);
        QObject::connect(&controller, &InstitutionSettingsController::changed, preview, &SettingsPanel::sync);
        QObject::connect(&controller, &InstitutionSettingsController::changed, section, &SettingsPanel::sync);
        window.resize(1100, 900);
        window.show();
        QApplication::setActiveWindow(&window);
        canvas = preview->findChild<InterfacePreviewCanvas *>();
        name = section->findChild<QLineEdit *>(QStringLiteral("tradeNameInput"));
        name->setFocus();
        name->setText(QStringLiteral("Caixa"));
        name->setCursorPosition(int(name->text().size()));
        QCoreApplication::processEvents();
    }

    NoServer repository;
    MemoryKeyValueStore preferences;
    PreferencesSettingsStore store;
    FixedClock clock;
    InstitutionSettingsController controller;
    NoDialogs dialogs;
    NoFiles files;
    SettingsScreenContext context;
    QWidget window;
    SettingsPanel *preview = nullptr;
    SettingsPanel *section = nullptr;
    InterfacePreviewCanvas *canvas = nullptr;
    QLineEdit *name = nullptr;
};

// Every other keystroke takes the letter back, so the name keeps its length.
void typeOneKey(QLineEdit *name, bool add)
{
    if (add)
        QTest::keyClick(name, 'n');
    else
        QTest::keyClick(name, Qt::Key_Backspace);
}

} // namespace

// One keystroke in the trade name: the draft written, the branding published
// to the running application, the panels synced and the preview (whose side
// bar shows the name) repainted. Argument 1: the draft carries a logo.
static void keystrokeToPaintedPreview(benchmark::State &state)
{
    TypingScreen screen(state.range(0) ? sampleLogoRecord() : Json());
    state.SetLabel(state.range(0) ? "with a logo" : "defaults");
    const int paintsBefore = screen.canvas->paintCount();
    bool add = true;
    for (auto _ : state) {
        typeOneKey(screen.name, add);
        add = !add;
        QCoreApplication::processEvents();
    }
    const double paints = screen.canvas->paintCount() - paintsBefore;
    state.counters["paints per key"] = paints / double(state.iterations());
    if (appliedInstitutionSettings()["tradeName"] != screen.controller.draft()["tradeName"])
        state.SkipWithError("the branding does not show the typed name");
}
BENCHMARK(keystrokeToPaintedPreview)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same keystroke up to the published branding, without painting: what the
// key itself costs before the event loop runs again.
static void keystrokeToPublishedBranding(benchmark::State &state)
{
    TypingScreen screen(state.range(0) ? sampleLogoRecord() : Json());
    state.SetLabel(state.range(0) ? "with a logo" : "defaults");
    bool add = true;
    for (auto _ : state) {
        typeOneKey(screen.name, add);
        add = !add;
    }
    QCoreApplication::processEvents();
}
BENCHMARK(keystrokeToPublishedBranding)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    return bench_support::runGuiBenchmarks<QApplication>(argc, argv);
}
