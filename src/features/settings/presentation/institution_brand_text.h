#pragma once

#include "core/domain/json.h"

#include <QWidget>
#include <string>

// A text of the institution that follows the applied settings: its trade
// name or its bio, shown on at most `maxLines` lines, the last one ending in
// an ellipsis when the text does not fit. Plain text in the widget's font.
class InstitutionBrandText final : public QWidget
{
    Q_OBJECT

public:
    // The trade name, "Orbalend" while it is blank.
    static InstitutionBrandText *nameText(int maxLines = 2, QWidget *parent = nullptr);
    // The bio, "Microcrédito, grandes histórias" while it is blank.
    static InstitutionBrandText *bioText(int maxLines = 2, QWidget *parent = nullptr);

    // What the widget shows for `settings`: the setting's text when it is not
    // blank after trimming (shown untrimmed), else the fallback.
    static QString shownText(const Json &settings, const std::string &key, const QString &fallback);

    const QString &text() const { return m_text; }
    // The lines as painted at the current width.
    QStringList lines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    InstitutionBrandText(std::string key, QString fallback, int maxLines, QWidget *parent);
    void follow();
    QStringList linesFor(int width) const;

    std::string m_key;
    QString m_fallback;
    int m_maxLines;
    QString m_text;
};
