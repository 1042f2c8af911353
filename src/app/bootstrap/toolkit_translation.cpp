/*
 * Keeps the installed Qt translators in step with the language part of a locale code. A change of
 * language removes the old set before the new one is loaded, and destruction removes whatever is
 * left.
 */
#include "app/bootstrap/toolkit_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace {

// Looked up last to first, as Qt searches the translator installed last first.
QStringList cataloguesFor(const QString &language)
{
    if (language == QLatin1String("pt"))
        return {QStringLiteral("qtbase_pt_BR"), QStringLiteral("qt_pt_PT"), QStringLiteral("qtbase_pt_PT")};
    return {};
}

} // namespace

ToolkitTranslation::ToolkitTranslation() = default;

ToolkitTranslation::~ToolkitTranslation()
{
    removeAll();
}

QString ToolkitTranslation::folder()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

void ToolkitTranslation::apply(const QString &localeCode)
{
    // "pt_MZ" and "pt_PT" both reduce to "pt", so switching between them reloads nothing.
    const QString language = localeCode.section(u'_', 0, 0).toLower();
    if (language == m_language)
        return;
    removeAll();
    // Remembered even if no catalogue loads, so repeating the same language does not search the
    // folder again.
    m_language = language;
    const QString path = folder();
    for (const QString &catalogue : cataloguesFor(language)) {
        auto translator = std::make_unique<QTranslator>();
        if (!translator->load(catalogue, path))
            continue;
        QCoreApplication::installTranslator(translator.get());
        m_translators.push_back(std::move(translator));
    }
}

void ToolkitTranslation::removeAll()
{
    for (const std::unique_ptr<QTranslator> &translator : m_translators)
        QCoreApplication::removeTranslator(translator.get());
    m_translators.clear();
}
