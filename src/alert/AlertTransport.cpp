/*
 * Turns a POST's outcome into words for the user and tells which HTTP statuses mean retrying
 * cannot help.
 */
#include "AlertTransport.h"

QString AlertOutcome::text() const
{
    if (delivered)
        return QStringLiteral("delivered");
    // A status, when one came, is shown in place of the error text.
    if (httpStatus != 0)
        return QStringLiteral("HTTP status %1").arg(httpStatus);
    return error.isEmpty() ? QStringLiteral("no answer") : error;
}

bool AlertOutcome::refused() const
{
    return httpStatus == 400 || httpStatus == 404 || httpStatus == 410 || httpStatus == 413 ||
           httpStatus == 422;
}
