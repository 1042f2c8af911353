#include "await.h"

namespace testing_support {

QString textOfException(const std::exception_ptr &error)
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &failure) {
        return ::errorText(failure);
    } catch (...) {
        return QStringLiteral("unknown failure");
    }
}

int apiStatusOf(const std::exception_ptr &error)
{
    if (!error)
        return -1;
    try {
        std::rethrow_exception(error);
    } catch (const ApiFailure &failure) {
        return failure.status();
    } catch (...) {
        return -1;
    }
}

QString Outcome<void>::errorText() const { return textOfException(error); }
int Outcome<void>::apiStatus() const { return apiStatusOf(error); }

} // namespace testing_support
