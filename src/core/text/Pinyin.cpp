/*
 * Converts Chinese text to capitalised, toneless pinyin for sort keys and index letters. Each run
 * of Han characters is first checked against an override table loaded from a resource file, and
 * ICU's transliterator fills the stretches no entry covers. Everything else is copied through
 * unchanged. The engine (transliterator plus tables) is built once, on the first call that
 * actually meets Han text, and is shared by all threads. The mutex serialises the transliterator,
 * and the tables are only read after construction.
 */
#include "core/text/Pinyin.h"

#include "platform/runtime/Log.h"

#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QStringList>
#include <QtCore/QTextStream>

#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <atomic>
#include <memory>
#include <mutex>

namespace {

// One table of readings: entries by text, and the longest entry by its first character, so a
// position whose character starts no entry costs one lookup.
struct ReadingTable {
    // Keyed by the whole entry text; a later entry with the same text replaces the earlier one.
    QHash<QString, QString> readings;
    // Keyed by the entry's first UTF-16 unit, so a first character outside the BMP is keyed by its
    // high surrogate.
    QHash<char16_t, int> longestByFirst;

    void insert(const QString &text, const QString &reading)
    {
        readings.insert(text, reading);
        // operator[] creates a zero slot for a new first character, so std::max always has a value
        // to compare against.
        int &longest = longestByFirst[text.front().unicode()];
        longest = std::max(longest, int(text.size()));
    }

    // The length of the longest entry at `at` (0 when none), and its reading.
    int match(QStringView run, qsizetype at, QString *reading) const
    {
        const auto found = longestByFirst.constFind(run[at].unicode());
        if (found == longestByFirst.cend())
            return 0;
        // Tries lengths from the longest possible down to 1, so the longest entry wins. For
        // example, with entries 长 and 长沙 and at most 3 characters left, it tries length 2 (长沙)
        // before 1.
        for (qsizetype length = std::min<qsizetype>(*found, run.size() - at); length > 0; --length) {
            const auto entry = readings.constFind(run.mid(at, length).toString());
            if (entry != readings.cend()) {
                *reading = *entry;
                return int(length);
            }
        }
        return 0;
    }
};

struct Engine {
    std::unique_ptr<icu::Transliterator> transliterator;
    std::mutex mutex; // ICU transliterators are not safe for use from two threads at once
    ReadingTable words;
    ReadingTable surnames;
};

std::atomic<bool> s_loaded { false };

void loadOverrides(Engine &engine)
{
    QFile file(QStringLiteral(":/core/text/pinyin-overrides.txt"));
    if (!file.open(QIODevice::ReadOnly)) {
        platform::log(QStringLiteral("Pinyin: the override table is missing"));
        return;
    }
    QTextStream in(&file);
    ReadingTable *table = nullptr;
    while (!in.atEnd()) {
        // Anything after '#' is a comment. Blank and comment-only lines are skipped.
        const QString line = in.readLine().section(QLatin1Char('#'), 0, 0).trimmed();
        if (line.isEmpty())
            continue;
        if (line == QLatin1String("[words]")) {
            table = &engine.words;
            continue;
        }
        if (line == QLatin1String("[surnames]")) {
            table = &engine.surnames;
            continue;
        }
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Entries before any section header, and lines that do not split into exactly two fields,
        // are ignored.
        if (table && fields.size() == 2)
            table->insert(fields[0], fields[1]);
    }
}

Engine &engine()
{
    // Static local initialisation runs the lambda once even if several threads call this first,
    // and the result is kept for the rest of the run.
    static Engine *s_engine = [] {
        auto *made = new Engine;
        UErrorCode status = U_ZERO_ERROR;
        made->transliterator.reset(icu::Transliterator::createInstance(
            icu::UnicodeString::fromUTF8("Han-Latin; Latin-ASCII"), UTRANS_FORWARD, status));
        // On failure the engine still works: Han stretches ICU would have read are copied
        // unchanged, and only override entries give pinyin.
        if (U_FAILURE(status)) {
            platform::log(QStringLiteral("Pinyin: no Han-Latin transliterator (%1)").arg(QLatin1String(u_errorName(status))));
            made->transliterator.reset();
        }
        loadOverrides(*made);
        // Set even when the transliterator could not be made, so it marks that construction ran,
        // not that ICU is usable.
        s_loaded = true;
        return made;
    }();
    return *s_engine;
}

bool isHan(char32_t c)
{
    // Takes a full code point, so ideographs outside the BMP are recognised once hanRunEnd joins
    // their surrogate pair.
    return u_hasBinaryProperty(UChar32(c), UCHAR_IDEOGRAPHIC);
}

// ICU's syllables for one stretch of Han text, in capitals and without separators; what it
// leaves untransliterated stays as it is.
void appendTransliterated(Engine &engine, QStringView han, QString &out)
{
    if (han.isEmpty())
        return;
    if (!engine.transliterator) {
        out += han;
        return;
    }
    // Wraps the stretch's UTF-16 without copying it up front. The explicit length is used because
    // a view is not zero-terminated.
    icu::UnicodeString text(false, reinterpret_cast<const UChar *>(han.constData()), int32_t(han.size()));
    {
        std::lock_guard lock(engine.mutex);
        engine.transliterator->transliterate(text);
    }
    const UChar *buffer = text.getBuffer();
    for (int32_t i = 0; i < text.length(); ++i) {
        const UChar c = buffer[i];
        // Separators are dropped. For example, ICU's "zhang san" becomes ZHANGSAN.
        if (c == u' ' || c == u'\'')
            continue;
        // Only ASCII lower-case letters are capitalised, by subtracting 32. Latin-ASCII has
        // already stripped tone marks, so other output is copied as it is.
        out += (c >= u'a' && c <= u'z') ? QChar(c - 32) : QChar(c);
    }
}

// One run of Han characters: override entries where they match, ICU for the stretches between.
void appendRun(Engine &engine, QStringView run, bool surnameFirst, QString &out)
{
    // Between matches, characters collect from pending up to at and go to ICU in one call, so ICU
    // sees the whole stretch as context.
    qsizetype pending = 0; // start of the stretch not yet transliterated
    qsizetype at = 0;
    QString reading;
    // A surname entry is only tried at the run's start. What follows continues from the end of the
    // surname.
    if (surnameFirst) {
        if (const int length = engine.surnames.match(run, 0, &reading)) {
            out += reading;
            at = pending = length;
        }
    }
    while (at < run.size()) {
        // Example: run ABC with a word entry BC. A has no entry, so at becomes 1. BC then matches,
        // A alone goes to ICU, the reading is appended, and at and pending become 3. The final
        // call below gets an empty view and returns at once.
        if (const int length = engine.words.match(run, at, &reading)) {
            appendTransliterated(engine, run.mid(pending, at - pending), out);
            out += reading;
            at += length;
            pending = at;
        } else {
            ++at;
        }
    }
    appendTransliterated(engine, run.mid(pending), out);
}

// The end of the run of Han characters starting at `from` (which must be Han).
qsizetype hanRunEnd(const QString &text, qsizetype from)
{
    qsizetype at = from;
    while (at < text.size()) {
        // A high surrogate with its low partner is read as one code point. A trailing lone high
        // surrogate is tested as itself.
        const char32_t c = text.at(at).isHighSurrogate() && at + 1 < text.size()
            ? QChar::surrogateToUcs4(text.at(at), text.at(at + 1))
            : text.at(at).unicode();
        if (!isHan(c))
            break;
        // Advances by two units for a surrogate pair, so the returned end never falls inside a
        // pair.
        at += QChar::requiresSurrogates(c) ? 2 : 1;
    }
    return at;
}

} // namespace

QString Pinyin::key(const QString &text, Reading reading)
{
    QString out;
    // Room for about six output units per input unit, since one Han character can expand to a
    // multi-letter syllable.
    out.reserve(text.size() * 6);
    Engine *made = nullptr;
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype end = hanRunEnd(text, at);
        // A non-Han unit is copied as it is and the scan moves one unit on.
        if (end == at) {
            out += text.at(at);
            ++at;
            continue;
        }
        // The engine is only built when a Han run actually appears, so text without Han never
        // loads ICU or the overrides.
        if (!made)
            made = &engine();
        appendRun(*made, QStringView(text).mid(at, end - at),
                  reading == Reading::PersonName && at == 0, out);
        at = end;
    }
    return out;
}

QString Pinyin::sectionLetter(const QString &text)
{
    const QString other = QStringLiteral("#");
    if (text.isEmpty())
        return other;
    const char16_t first = text.front().unicode();
    if ((first >= u'a' && first <= u'z') || (first >= u'A' && first <= u'Z'))
        return QString(QChar(first)).toUpper();
    // Only the first UTF-16 unit is checked, against the basic CJK range. Han characters outside
    // it, including surrogate pairs, give "#".
    if (first < 0x4E00 || first > 0x9FA5)
        return other;
    QString initial;
    // The whole leading Han run is converted rather than just the first character, so a word
    // override such as 长沙 decides the initial.
    appendRun(engine(), QStringView(text).first(hanRunEnd(text, 0)), false, initial);
    // A result that does not start with A–Z gives "#". This covers a character ICU could not read
    // or a missing transliterator.
    if (initial.isEmpty() || initial.front() < u'A' || initial.front() > u'Z')
        return other;
    return initial.left(1);
}

bool Pinyin::isLoaded()
{
    return s_loaded;
}
