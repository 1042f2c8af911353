#pragma once

#include <QString>

namespace doc {

// Registers the bundled PDF faces (Liberation Sans: regular, bold, italic,
// bold italic) once per process and gives their family. Needs a
// QGuiApplication; safe to call from any thread. Throws StateError when the
// bundled fonts cannot be registered.
QString pdfFontFamily();

} // namespace doc
