#include "features/settings/presentation/fields/setting_edits.h"

#include "core/domain/json_reading.h"
#include "features/settings/application/institution_branding.h"
#include "features/settings/application/settings_controller.h"
#include "features/settings/presentation/fields/palette_presets.h"
#include "features/settings/presentation/fields/setting_editor_rules.h"

#include <QPointer>
#include <QTimer>

namespace setting_edits {

namespace {

bool draftTextIs(const InstitutionSettingsController &controller, std::string_view key, const QString &expected)
{
    const Json &value = fieldOf(controller.draft(), key);
    return value.is_string() && fromJsonText(value.get_ref<const std::string &>()) == expected;
}

// The editors are re-created from the draft once the current event is done.
void rebuildEditors(InstitutionSettingsController &controller)
{
    QTimer::singleShot(0, &controller, [target = QPointer<InstitutionSettingsController>(&controller)] {
        if (!target)
            return;
        target->increaseRevision();
        target->emitChanged();
    });
}

} // namespace

void publishDraft(const InstitutionSettingsController &controller)
{
    applyInstitutionSettings(controller.draft());
}

void toggle(InstitutionSettingsController &controller, const SettingField &field, bool on)
{
    controller.set(field.key, Json(on));
    publishDraft(controller);
}

void chooseOption(InstitutionSettingsController &controller, const SettingField &field, const QString &option)
{
    controller.set(field.key, toJson(option));
    if (field.key == u"palette") {
        if (const PalettePreset *palette = findPalettePreset(option)) {
            for (const auto &[key, color] : palette->colors)
                controller.set(key, toJson(color));
            publishDraft(controller);
            rebuildEditors(controller);
            return;
        }
    } else if (field.key == u"sidebarGradient" && !draftTextIs(controller, "sidebarStyle", QStringLiteral("Gradiente"))) {
        controller.set(QStringLiteral("sidebarStyle"), Json("Gradiente"));
        publishDraft(controller);
        rebuildEditors(controller);
        return;
    }
    publishDraft(controller);
}

void typeText(InstitutionSettingsController &controller, const SettingField &field, const QString &text)
{
    controller.set(field.key, typedSettingValue(field, text));
    publishDraft(controller);
}

void applyColor(InstitutionSettingsController &controller, const QString &key, const QString &color)
{
    controller.set(key, toJson(color));
    if (key == u"sidebarColor" && !draftTextIs(controller, "sidebarStyle", QStringLiteral("Cor sólida")))
        controller.set(QStringLiteral("sidebarStyle"), toJson(QStringLiteral("Cor sólida")));
    if (key.startsWith(QStringLiteral("sidebarGradient"))) {
        controller.set(QStringLiteral("sidebarStyle"), Json("Gradiente"));
        controller.set(QStringLiteral("sidebarGradient"), Json("Personalizado"));
    }
    if (key == u"primaryColor" || key == u"secondaryColor" || key == u"accentColor")
        controller.set(QStringLiteral("palette"), Json("Personalizada"));
    publishDraft(controller);
    rebuildEditors(controller);
}

void storeIconColors(InstitutionSettingsController &controller, const QString &text)
{
    controller.set(QStringLiteral("sidebarIconColors"), toJson(text));
    publishDraft(controller);
    rebuildEditors(controller);
}

void storeDate(InstitutionSettingsController &controller, const QString &key, const QString &text)
{
    controller.set(key, toJson(text));
    rebuildEditors(controller);
}

} // namespace setting_edits
