/*
 * Runs ICU regular expressions over QStrings and reports matches as UTF-16 offset ranges. Compiled
 * patterns are cached by pattern text behind a mutex and handed out as shared pointers. Each call
 * then builds its own matcher, so several threads can match against one pattern at once.
 */
#include "core/text/TextRegex.h"

#include <QtCore/QHash>
#include <QtCore/QMutex>

#include <unicode/regex.h>

#include <memory>

namespace {

std::shared_ptr<const icu::RegexPattern> compiled(const QString &pattern)
{
    static QMutex lock;
    // Entries are never removed. A pattern ICU refuses is stored as a null pointer, so it is not
    // recompiled on later calls.
    static QHash<QString, std::shared_ptr<const icu::RegexPattern>> patterns;
    QMutexLocker locker(&lock);
    auto it = patterns.constFind(pattern);
    if (it != patterns.cend())
        return it.value();
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    // constData() with the length, never utf16(): on a literal, utf16() reallocates the string
    // to end it with a zero, and one pattern or text is read by several threads at once.
    std::shared_ptr<const icu::RegexPattern> result(icu::RegexPattern::compile(
        icu::UnicodeString(false, reinterpret_cast<const char16_t *>(pattern.constData()), int32_t(pattern.size())),
        parseError, status));
    if (U_FAILURE(status))
        result.reset();
    // The lock is held through compilation, so two threads asking for the same new pattern cannot
    // both compile and insert it.
    patterns.insert(pattern, result);
    return result;
}

} // namespace

QList<TextRegex::Match> TextRegex::matches(const QString &pattern, const QString &text)
{
    QList<Match> found;
    const std::shared_ptr<const icu::RegexPattern> compiledPattern = compiled(pattern);
    // Empty text yields no matches, even for a pattern that could match the empty string.
    if (!compiledPattern || text.isEmpty())
        return found;
    // Aliases the text's buffer with its explicit length, for the same reason as the pattern
    // above.
    const icu::UnicodeString input(false, reinterpret_cast<const char16_t *>(text.constData()), int32_t(text.size()));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(compiledPattern->matcher(input, status));
    if (U_FAILURE(status))
        return found;
    // find returns false once the input is exhausted. A failure status stops the loop instead of
    // looping on an error.
    while (matcher->find(status) && U_SUCCESS(status)) {
        const int32_t start = matcher->start(status);
        const int32_t end = matcher->end(status);
        if (U_FAILURE(status))
            break;
        found.append({ start, end });
    }
    return found;
}

QStringList TextRegex::allMatches(const QString &pattern, const QString &text)
{
    QStringList found;
    for (const Match &match : matches(pattern, text))
        found.append(text.mid(match.start, match.end - match.start));
    return found;
}
