#include "features/settings/presentation/transfer/transfer_panel_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QVBoxLayout *frameTransferPanel(QWidget *panel, const QString &title, const QString &description,
                                QPushButton *action)
{
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(20, 18, 20, 20);
    layout->setSpacing(12);
    auto *header = new QHBoxLayout;
    auto *titleLabel = new QLabel(title);
    titleLabel->setObjectName(QStringLiteral("panelTitle"));
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setProperty("sectionTitle", true);
    QFont font = titleLabel->font();
    font.setPointSizeF(font.pointSizeF() * 1.15);
    font.setWeight(QFont::DemiBold);
    titleLabel->setFont(font);
    header->addWidget(titleLabel, 1);
    if (action)
        header->addWidget(action);
    layout->addLayout(header);
    if (!description.isEmpty()) {
        auto *descriptionLabel = new QLabel(description);
        descriptionLabel->setObjectName(QStringLiteral("panelDescription"));
        descriptionLabel->setTextFormat(Qt::PlainText);
        descriptionLabel->setWordWrap(true);
        descriptionLabel->setProperty("muted", true);
        layout->addWidget(descriptionLabel);
    }
    return layout;
}
