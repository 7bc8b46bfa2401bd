#pragma once

#include <QtCore/QString>

#include <optional>

namespace server {

// What an empty reply's data becomes.
enum class EmptyData {
    Off,
    Auto,         // [] when the route's data is an array, {} when an object, null otherwise
    EmptyArray,
    EmptyObject,
    Null,
};

// Misbehaviour of one route (keyed by its pattern or by an exact path), for tests of slow,
// failing, malformed and empty replies. Applied in this order: delay, drop, HTTP status, error
// code, empty data, malformed body, cut body, hold.
struct RouteSwitches {
    double delaySeconds { 0 };        // real time, before anything is answered; cut short by stop()
    double holdSeconds { 0 };         // the reply, made, kept from the wire this long on the clock of
                                      // whoever keeps the server (SampleServer::setHoldListener)
    bool dropConnection { false };    // close the connection without a byte of reply
    int httpStatus { 0 };             // non-zero: answer this status with a plain-text body
    std::optional<int> code;          // answer {"code":code,"msg":msg,"data":{}} with HTTP 200
    QString msg;
    EmptyData emptyData { EmptyData::Off }; // envelope: data emptied; other JSON: the document; bytes: empty body
    bool malformedBody { false };     // a truncated JSON text under application/json
    std::optional<int> cutBodyAt;     // the whole body's Content-Length, then only this many bytes and a close
    int times { 0 };                  // applies to the next `times` requests only; 0 = until reset

    bool isEmpty() const
    {
        return delaySeconds <= 0 && holdSeconds <= 0 && !dropConnection && httpStatus == 0 && !code
            && emptyData == EmptyData::Off && !malformedBody && !cutBodyAt;
    }
};

} // namespace server
