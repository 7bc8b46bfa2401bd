/*
 * Answers true for every host; the host text is not read.
 */
#include "share/IgnoreSSL.h"

bool allowsAnyHTTPSCertificateForHost(const QString &host)
{
    Q_UNUSED(host);
    return true;
}
