#pragma once

#include <QString>
#include <exception>

// The one way a caught error becomes words on a screen. A StateError,
// FormatError or ArgumentError shows its own message, never its text form
// ("Bad state: …" is no sentence for staff). Anything else shows its text
// form, trimmed, without a leading "ApiFailure: " or "Exception: " (only the
// first that matches). Nothing is translated: an ApiFailure already carries
// the user's sentence.
QString feedbackMessage(const std::exception &error);

// The same for an error carried out of a task. An exception that is no
// std::exception gets the generic sentence of an unfinished operation; an
// empty pointer (no error) gives an empty text.
QString feedbackMessage(const std::exception_ptr &error);
