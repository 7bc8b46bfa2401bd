#pragma once

#include <QtCore/QString>

// The per-host answer the phone's URL loading could ask for: YES for every host. Our transport
// never asks it; server certificates are always verified (HttpTransfer).
bool allowsAnyHTTPSCertificateForHost(const QString &host);
