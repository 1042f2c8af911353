#pragma once

#include <QString>
#include <exception>

// The text that a feedback dialog or a controller shows for a caught error:
// its text form, trimmed, without a leading "ApiFailure: " or "Exception: "
// (only the first that matches). Other prefixes stay ("Bad state: …"), and
// nothing is translated: an ApiFailure already carries the user's sentence.
QString feedbackMessage(const std::exception &error);

// The same for an error carried out of a task. An exception that is no
// std::exception gets the generic sentence of an unfinished operation; an
// empty pointer (no error) gives an empty text.
QString feedbackMessage(const std::exception_ptr &error);
