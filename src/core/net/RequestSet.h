#pragma once

#include "core/net/RequestHandle.h"

#include <list>

// The requests of an owner that must each reach their end (a registration, a favourite, a sign-in:
// a later one never stands for an earlier one). Each is held until its reply is delivered; a new
// one never cancels an older one; the set's end, or cancelAll(), cancels those still on their way.
class RequestSet {
public:
    void add(RequestHandle request)
    {
        m_requests.remove_if([](const RequestHandle &held) { return !held.isActive(); });
        if (request.isActive())
            m_requests.push_back(std::move(request));
    }
    void cancelAll() { m_requests.clear(); }
    // How many are still on their way.
    int pending() const
    {
        int count = 0;
        for (const RequestHandle &held : m_requests)
            count += held.isActive() ? 1 : 0;
        return count;
    }

private:
    std::list<RequestHandle> m_requests;
};
