#pragma once

#include "core/net/HttpTransfer.h"
#include "core/net/ReplyEnvelope.h"
#include "core/net/RequestHandle.h"

#include <QtCore/QStringList>

// Sends `call` on the one HTTP client, held by the returned handle, which reads inactive once the
// reply is delivered. The handler hears the reply (JSON of one of `acceptedTypes`, bare values
// allowed) read under `rule`, or, when the transfer failed, an empty envelope and the error.
[[nodiscard]] RequestHandle startHeldRequest(HttpCall call, const QStringList &acceptedTypes, ReplyRule rule,
                                             ReplyHandler handler);

// The same for a transfer whose completion reads the response itself (a download to a file).
[[nodiscard]] RequestHandle startHeldTransfer(HttpCall call, HttpTransfer::Completion completion);
