#pragma once

#include "features/settings/presentation/settings_panel.h"

#include "core/domain/json.h"

#include <QByteArray>
#include <QImage>
#include <QStringList>
#include <vector>

class QGridLayout;
class QLabel;
class QPushButton;
class SettingsTransfer;

// Tiles to a row of the identity pictures for the width they share.
int uploadTileColumns(int width);

// What a tile shows of its slot's entry in the draft's "assets".
struct AssetTileState
{
    enum class Preview { icon, picture, invalid };
    Preview preview = Preview::icon;
    QImage picture;          // for Preview::picture
    QString caption;         // the stored file name, or the hint
    bool removable = false;  // the draft holds the slot
};

// Reads a slot's entry (absent, a picture, data that is no picture) the way
// the tile shows it; pictures pass the untrusted-picture checks.
AssetTileState assetTileState(const Json &assets, const QString &slot);

// The institution's identity pictures, one tile per slot: logo, alternate
// logo, favicon, stamp and signature. A picked picture enters the draft and
// the running application at once; nothing is sent before a save.
//
// Object names per slot: "assetTile_<slot>", "assetPreview_<slot>",
// "assetCaption_<slot>", "assetChoose_<slot>", "assetRemove_<slot>".
class SettingsUploadsPanel final : public SettingsPanel
{
    Q_OBJECT

public:
    explicit SettingsUploadsPanel(SettingsScreenContext &context, QWidget *parent = nullptr);

    void sync() override;
    SettingsTransfer &transfer() const { return *m_transfer; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Tile
    {
        QString slot;
        QWidget *frame = nullptr;
        QLabel *preview = nullptr;
        QLabel *caption = nullptr;
        QPushButton *choose = nullptr;
        QPushButton *remove = nullptr;
        QString captionText;    // unelided
        Json shownEntry;        // the entry the tile was drawn from
        bool shown = false;
    };

    void arrange();
    void syncTile(Tile &tile);

    SettingsScreenContext &m_context;
    SettingsTransfer *m_transfer;
    QGridLayout *m_grid;
    QWidget *m_tilesArea;
    std::vector<Tile> m_tiles;
    int m_columns = 0;
};
