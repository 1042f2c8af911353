#include "features/settings/presentation/fields/settings_section_panel.h"

#include "features/settings/application/settings_controller.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// The section's labels and draft values as text, until the field editors
// take their place.
class SectionSummaryPanel final : public SettingsPanel
{
public:
    SectionSummaryPanel(SettingsSection section, SettingsScreenContext &context, QWidget *parent)
        : SettingsPanel(parent), m_section(std::move(section)), m_context(context)
    {
        auto *layout = new QVBoxLayout(this);
        auto *title = new QLabel(m_section.title, this);
        title->setTextFormat(Qt::PlainText);
        layout->addWidget(title);
        for (std::size_t i = 0; i < m_section.fields.size(); ++i) {
            auto *line = new QLabel(this);
            line->setTextFormat(Qt::PlainText);
            layout->addWidget(line);
            m_lines.push_back(line);
        }
        sync();
    }

    void sync() override
    {
        const Json &draft = m_context.controller.draft();
        for (std::size_t i = 0; i < m_section.fields.size(); ++i) {
            const SettingField &field = m_section.fields[i];
            const std::string key = field.key.toStdString();
            const Json value = draft.is_object() && draft.contains(key) ? draft[key] : field.defaultValue;
            const QString text = value.is_string() ? QString::fromStdString(value.get<std::string>())
                                                   : QString::fromStdString(value.dump());
            m_lines[i]->setText(field.label + QStringLiteral(": ") + text);
        }
    }

private:
    SettingsSection m_section;
    SettingsScreenContext &m_context;
    std::vector<QLabel *> m_lines;
};

} // namespace

SettingsPanel *createSectionPanel(const SettingsSection &section, SettingsScreenContext &context, QWidget *parent)
{
    return new SectionSummaryPanel(section, context, parent);
}

SettingsPanel *createInterfacePreview(SettingsScreenContext &, QWidget *)
{
    return nullptr;
}
