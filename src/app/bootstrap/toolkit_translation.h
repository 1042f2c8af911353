#pragma once

#include <QString>
#include <QTranslator>
#include <memory>
#include <vector>

// Qt's own texts (standard dialog buttons, the context menu of text fields,
// file dialogs) in the window's language. Qt's texts are English already, so
// English needs nothing; Portuguese installs Qt's Portuguese catalogues from
// its translations folder: the European one first, the Brazilian one for
// whatever the European one lacks. Catalogues that are not installed are
// skipped and Qt's English shows.
class ToolkitTranslation
{
public:
    ToolkitTranslation();
    ~ToolkitTranslation();
    ToolkitTranslation(const ToolkitTranslation &) = delete;
    ToolkitTranslation &operator=(const ToolkitTranslation &) = delete;

    // Follows a locale code ("pt_MZ", "pt_PT", "en"): loads or removes the
    // catalogues when the language changes, does nothing otherwise.
    void apply(const QString &localeCode);

    // How many catalogues are installed now.
    int installed() const { return int(m_translators.size()); }

    // The folder holding Qt's catalogues.
    static QString folder();

private:
    void removeAll();

    QString m_language;
    std::vector<std::unique_ptr<QTranslator>> m_translators;
};
