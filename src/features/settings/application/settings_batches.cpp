/*
 * Turns changed keys into key and value items and packs them into arrays within the size limit.
 * settingsBatches() chooses the items and their order, while BatchPacker fills one open batch and
 * closes it when the next item does not fit, when an item must stand alone, and at the end.
 * finish() moves the batches out, so it comes last and once.
 */
#include "features/settings/application/settings_batches.h"

#include "core/domain/errors.h"
#include "core/domain/json_reading.h"

namespace {

Json item(const std::string &key, const Json &value)
{
    Json entry = Json::object();
    entry["key"] = key;
    entry["value"] = value;
    return entry;
}

class BatchPacker
{
public:
    void add(Json entry, bool alone)
    {
        const qsizetype size = settingsItemSize(entry);
        if (size > kSettingsBatchLimit)
            throw FormatError(
                QStringLiteral("O logótipo, carimbo ou assinatura é demasiado grande. Volte a seleccionar uma imagem menor."));
        // The first close ends the batch of earlier items, which keeps the order; the second stops
        // later items from joining this one.
        if (alone) {
            close();
            m_open.push_back(std::move(entry));
            close();
            return;
        }
        // With 3000000 bytes open, an item of 145728 still fits exactly; one of 145729 starts a
        // new batch.
        if (!m_open.empty() && m_openSize + size > kSettingsBatchLimit)
            close();
        m_open.push_back(std::move(entry));
        m_openSize += size;
    }

    std::vector<Json> finish()
    {
        close();
        return std::move(m_batches);
    }

private:
    void close()
    {
        // Skipping an empty batch matters because a lone item closes twice, often with nothing
        // open.
        if (!m_open.empty())
            m_batches.push_back(std::move(m_open));
        m_open = Json::array();
        m_openSize = 0;
    }

    std::vector<Json> m_batches;
    Json m_open = Json::array();
    qsizetype m_openSize = 0;
};

} // namespace

qsizetype settingsItemSize(const Json &item)
{
    // Texts dump as UTF-8, so the dump's length is the byte count.
    return qsizetype(item.dump().size());
}

std::vector<Json> settingsBatches(const QStringList &keys, const Json &settings, const Json &previous)
{
    BatchPacker packer;
    for (const QString &key : keys) {
        const std::string name = key.toStdString();
        if (key != u"assets") {
            packer.add(item(name, fieldOf(settings, name)), false);
            continue;
        }
        const Json &assets = fieldOf(settings, "assets");
        if (assets.is_object()) {
            for (const auto &slot : assets.items())
                packer.add(item("asset." + slot.key(), slot.value()), true);
        }
        const Json &before = fieldOf(previous, "assets");
        if (before.is_object()) {
            for (const auto &slot : before.items()) {
                // With "a" and "b" before and only "a" now, this adds "asset.b" with null. If the
                // new value is not an object, every earlier slot is removed. Removals are small,
                // so they share batches.
                if (!assets.is_object() || !assets.contains(slot.key()))
                    packer.add(item("asset." + slot.key(), Json()), false);
            }
        }
    }
    return packer.finish();
}
