/*
 * Makes RequestHandle the owner of every transfer, and turns a finished response into a
 * ReplyEnvelope for request callers.
 */
#include "core/net/HeldRequest.h"

RequestHandle startHeldTransfer(HttpCall call, HttpTransfer::Completion completion)
{
    // The starter lambda holds `call` by reference, so it has to run before this function returns.
    return RequestHandle::delivering(std::move(completion), [&](HttpTransfer::Completion delivered) {
        return HttpTransfer::shared().start(std::move(call), std::move(delivered));
    });
}

RequestHandle startHeldRequest(HttpCall call, const QStringList &acceptedTypes, ReplyRule rule, ReplyHandler handler)
{
    return startHeldTransfer(std::move(call), [acceptedTypes, rule, handler = std::move(handler)](
                                                  const HttpResponse &response, const HttpError &transportError) {
        HttpError error = transportError;
        // A transport error skips parsing; a parse or status error then also yields an empty
        // envelope.
        const QJsonValue reply = error.isError() ? QJsonValue() : HttpTransfer::parseJson(response, acceptedTypes, &error);
        if (handler)
            handler(error.isError() ? ReplyEnvelope() : ReplyEnvelope::read(reply, rule), error);
    });
}
