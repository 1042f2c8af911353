/*
 * Shows one tile per asset slot and keeps each in step with the controller's draft. The buttons
 * hand their slot to SettingsTransfer, whose picking signal comes back as a call to sync, which
 * reads the draft again for every tile. Two things are remembered to avoid needless work: the
 * column count last laid out, and for each tile the entry it was last drawn from. Captions and
 * button states are not cached that way, since they depend on width, rights and running operations
 * rather than on the entry.
 */
#include "features/settings/presentation/transfer/settings_uploads_panel.h"

#include "features/settings/presentation/transfer/asset_image.h"
#include "features/settings/presentation/transfer/settings_transfer.h"
#include "features/settings/presentation/transfer/transfer_icons.h"

#include "features/settings/application/settings_controller.h"
#include "features/settings/presentation/fields/settings_panel_frame.h"
#include "features/settings/domain/settings_schema.h"

#include "core/domain/json_reading.h"
#include "app/theme/icon_painting.h"
#include "doc/untrusted_image.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {

// Serves both as the label's fixed height and as the bound pictures are scaled to, so a scaled
// picture cannot be cut off by its label.
constexpr int kPreviewHeight = 88;

QString hintCaption()
{
    return QStringLiteral("PNG ou JPG · até 2 MB");
}

} // namespace

// Both limits are inclusive: 640 gives three columns, 639 and 400 give two, 399 gives one. The
// result is at least 1, which arrange relies on when it divides by it.
int uploadTileColumns(int width)
{
    if (width >= 640)
        return 3;
    return width >= 400 ? 2 : 1;
}

// Starts from the plain icon and moves to picture or invalid only once the entry's data has
// decoded to some bytes. Each early return therefore keeps the icon, with the caption and
// removable flag already filled in.
AssetTileState assetTileState(const Json &assets, const QString &slot)
{
    AssetTileState state;
    // One branch is a fresh Json(), so the expression yields a temporary, and binding it to a
    // const reference keeps it alive until the function ends.
    const Json &entry = assets.is_object() ? fieldOf(assets, slot.toStdString()) : Json();
    // Goes by the key's presence, not its value, so a slot holding null or an entry without data
    // can still be removed.
    state.removable = assets.is_object() && assets.contains(slot.toStdString());
    const QString name = entry.is_object() ? readValueText(fieldOf(entry, "name")) : QString();
    state.caption = name.isEmpty() ? hintCaption() : name;
    const Json &data = entry.is_object() ? fieldOf(entry, "data") : Json();
    if (!data.is_string())
        return state;
    // By default Qt skips characters outside the alphabet; this option makes damaged text fail
    // instead of yielding altered bytes. Text that fails, or decodes to nothing, shows the icon,
    // while "invalid" is for bytes the picture check turns down.
    const QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
        QByteArray::fromStdString(data.get<std::string>()), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return state;
    const doc::ImageCheck check = doc::decodeUntrustedImage(decoded.decoded);
    if (check.image) {
        state.preview = AssetTileState::Preview::picture;
        state.picture = *check.image;
    } else {
        state.preview = AssetTileState::Preview::invalid;
    }
    return state;
}

SettingsUploadsPanel::SettingsUploadsPanel(SettingsScreenContext &context, QWidget *parent)
    : SettingsPanel(parent), m_context(context), m_transfer(new SettingsTransfer(context, this)),
      m_grid(new QGridLayout)
{
    setObjectName(QStringLiteral("settingsUploadsPanel"));
    m_tilesArea = new QWidget;
    m_tilesArea->setLayout(m_grid);
    m_grid->setContentsMargins(0, 0, 0, 0);
    // The panel watches the inner area, not itself, because the column count depends on the width
    // left inside the frame.
    m_tilesArea->installEventFilter(this);
    m_grid->setSpacing(12);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new SettingsPanelFrame(
        QStringLiteral("Elementos da identidade"), m_tilesArea, nullptr,
        QStringLiteral("O logotipo guardado é aplicado ao sistema. Os documentos usam os elementos institucionais da "
                       "versão guardada.")));

    for (const QString &slot : assetSlots()) {
        Tile tile;
        tile.slot = slot;
        tile.frame = new QFrame;
        // The style rule below selects by this name. QLabel derives from QFrame, so a rule for
        // QFrame alone would outline the labels inside the tile as well.
        tile.frame->setObjectName(QStringLiteral("assetTile_") + slot);
        // A thin outline, in the palette's own line colour.
        tile.frame->setStyleSheet(QStringLiteral("QFrame#assetTile_%1 { border: 1px solid palette(midlight); "
                                                 "border-radius: 12px; }")
                                      .arg(slot));
        auto *column = new QVBoxLayout(tile.frame);
        column->setContentsMargins(12, 12, 12, 12);
        auto *label = new QLabel(assetSlotLabel(slot));
        label->setTextFormat(Qt::PlainText);
        QFont semiBold = label->font();
        semiBold.setWeight(QFont::DemiBold);
        label->setFont(semiBold);
        column->addWidget(label);
        tile.preview = new QLabel;
        tile.preview->setObjectName(QStringLiteral("assetPreview_") + slot);
        tile.preview->setAlignment(Qt::AlignCenter);
        tile.preview->setFixedHeight(kPreviewHeight);
        tile.preview->setTextFormat(Qt::PlainText);
        column->addWidget(tile.preview);
        column->addSpacing(4);
        tile.caption = new QLabel;
        tile.caption->setObjectName(QStringLiteral("assetCaption_") + slot);
        // The caption can be a file name taken from the draft, so any markup in it must appear as
        // literal text.
        tile.caption->setTextFormat(Qt::PlainText);
        tile.caption->setProperty("muted", true);
        tile.caption->setMinimumWidth(40);
        // Ignoring the width hint keeps a long file name from widening its tile and, through the
        // grid, the whole row. The minimum of 40 matches the floor used when the text is elided.
        tile.caption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        column->addWidget(tile.caption);
        auto *actions = new QHBoxLayout;
        actions->addStretch();
        tile.choose = new QPushButton(QStringLiteral("Escolher imagem"));
        tile.choose->setObjectName(QStringLiteral("assetChoose_") + slot);
        tile.choose->setProperty("variant", QStringLiteral("text"));
        tile.choose->setIcon(transfer_icons::icon(transfer_icons::upload, QPalette::Highlight));
        actions->addWidget(tile.choose);
        tile.remove = new QPushButton(iconForGlyph(transfer_icons::remove, QColor(0xFF, 0x3B, 0x30)), QString());
        tile.remove->setObjectName(QStringLiteral("assetRemove_") + slot);
        tile.remove->setToolTip(QStringLiteral("Remover ") + assetSlotLabel(slot));
        tile.remove->setProperty("variant", QStringLiteral("icon"));
        actions->addWidget(tile.remove);
        actions->addStretch();
        column->addLayout(actions);
        // Slot is captured by value because the click comes long after the loop. A QCoro task
        // starts at once and goes on when its returned handle is dropped, so nothing needs to hold
        // it here.
        connect(tile.choose, &QPushButton::clicked, this, [this, slot] { m_transfer->pickAsset(slot); });
        connect(tile.remove, &QPushButton::clicked, this, [this, slot] { m_transfer->removeAsset(slot); });
        m_tiles.push_back(std::move(tile));
    }
    connect(m_transfer, &SettingsTransfer::pickingImageChanged, this, [this] { sync(); });
    // Must follow the loop: arrange places only the tiles already in m_tiles and records the
    // column count, so an earlier call would leave them unplaced until the count changed.
    arrange();
    sync();
}

bool SettingsUploadsPanel::eventFilter(QObject *watched, QEvent *event)
{
    // The tiles flow by the width they share, which the frame decides.
    if (watched == m_tilesArea && event->type() == QEvent::Resize) {
        arrange();
        // Needed even when the columns stay the same, because the captions are elided to the
        // width. It costs little, as unchanged entries are not decoded again.
        sync();
    }
    return SettingsPanel::eventFilter(watched, event);
}

// Lays the tiles out row by row, and only when the column count changes. m_columns starts at 0,
// which uploadTileColumns never returns, so the first call always places them. With two columns,
// index 3 lands in row 1, column 1.
void SettingsUploadsPanel::arrange()
{
    const int columns = uploadTileColumns(m_tilesArea->width());
    if (columns == m_columns)
        return;
    m_columns = columns;
    // Takes the frames out of the grid only; they stay children of the tiles area and are added
    // again below.
    for (const Tile &tile : m_tiles)
        m_grid->removeWidget(tile.frame);
    // All three columns are visited so that, going from three to two, the third gives up its
    // stretch; otherwise it would go on claiming width while empty.
    for (int column = 0; column < 3; ++column)
        m_grid->setColumnStretch(column, column < columns ? 1 : 0);
    for (int index = 0; index < int(m_tiles.size()); ++index)
        m_grid->addWidget(m_tiles[index].frame, index / columns, index % columns);
}

void SettingsUploadsPanel::sync()
{
    for (Tile &tile : m_tiles)
        syncTile(tile);
}

// Works in two parts: the picture, caption source and remove button's visibility follow the entry
// and are redone only when it changes, while the elided text and enabled states are refreshed on
// every call.
void SettingsUploadsPanel::syncTile(Tile &tile)
{
    const bool active = m_context.canManage && !m_context.controller.saving();
    const Json &assets = fieldOf(m_context.controller.draft(), "assets");
    const Json &entry = assets.is_object() ? fieldOf(assets, tile.slot.toStdString()) : Json();
    // An empty slot can equal the default shownEntry, so the shown flag is what forces the first
    // drawing and gives the tile its icon and hint.
    if (!tile.shown || entry != tile.shownEntry) {
        // Decoding a picture is dear; do it only when the entry changed.
        const AssetTileState state = assetTileState(assets, tile.slot);
        tile.shown = true;
        tile.shownEntry = entry;
        tile.preview->setPixmap({});
        tile.preview->setText({});
        switch (state.preview) {
        case AssetTileState::Preview::picture:
            // Fits the picture into 240 by 88 without distortion: 1000 by 500 becomes 176 by 88.
            // Smaller pictures are enlarged to the same bounds.
            tile.preview->setPixmap(QPixmap::fromImage(state.picture.scaled(
                QSize(240, kPreviewHeight), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
            break;
        case AssetTileState::Preview::invalid:
            tile.preview->setText(QStringLiteral("Imagem inválida"));
            break;
        case AssetTileState::Preview::icon:
            tile.preview->setPixmap(
                transfer_icons::icon(tile.slot == u"signature" ? transfer_icons::edit : transfer_icons::photo,
                                     QPalette::PlaceholderText)
                    .pixmap(32, 32));
            break;
        }
        tile.captionText = state.caption;
        tile.caption->setToolTip(state.caption);
        tile.remove->setVisible(state.removable);
    }
    // Elides from the full captionText each time, never from the label's own text, so a tile that
    // grows wider shows more of the name again.
    tile.caption->setText(
        tile.caption->fontMetrics().elidedText(tile.captionText, Qt::ElideRight, qMax(40, tile.caption->width())));
    // A pick in progress blocks choosing on every tile, since the flag belongs to the shared
    // transfer object; removal depends only on the right to manage and on no save running.
    tile.choose->setEnabled(active && !m_transfer->pickingImage());
    tile.remove->setEnabled(active);
}
