#pragma once

#include <QtCore/QString>

#include <optional>

// The addresses of the list screen's requests. The escaped text is both what is sent and the
// key of the reply cache. A configuration value that is missing never becomes part of an
// address: the result then names what is missing instead.
class ListUI1Address {
public:
    struct Result {
        QString url;
        // The configuration entry that is missing; empty when the address is complete.
        QString missing;
        bool isValid() const { return missing.isEmpty(); }
    };

    // {api}/columns?module_id={module}
    static Result columns(const QString &moduleId);
    // {api}/{guid}/{module}/listcontents with ?column_id={column} for a column (nullopt: the
    // single list) and the from={n} of a next page (nullopt: the first page).
    static Result page(const QString &moduleId, const std::optional<QString> &columnId,
                       std::optional<int> from);
    // URL text with the characters that may not stand in a URL percent-escaped (UTF-8), escapes
    // already present kept.
    static QString escaped(const QString &text);
};
