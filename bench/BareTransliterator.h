#pragma once

// The bare counterpart of the pinyin benchmarks: one ICU Han-to-Latin transliterator, made once,
// and every name through it.

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <benchmark/benchmark.h>
#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>

inline icu::Transliterator &bareTransliterator()
{
    static std::unique_ptr<icu::Transliterator> s_transliterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        return std::unique_ptr<icu::Transliterator>(icu::Transliterator::createInstance(
            icu::UnicodeString::fromUTF8("Han-Latin; Latin-ASCII"), UTRANS_FORWARD, status));
    }();
    return *s_transliterator;
}

// The bare side of a pinyin benchmark: every name through the transliterator, once an iteration.
inline void transliterateEach(benchmark::State &state, const QStringList &names)
{
    icu::Transliterator &transliterator = bareTransliterator();
    for (auto _ : state) {
        for (const QString &name : names) {
            icu::UnicodeString text(reinterpret_cast<const UChar *>(name.utf16()), int32_t(name.size()));
            transliterator.transliterate(text);
            benchmark::DoNotOptimize(QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length()));
        }
    }
    state.SetItemsProcessed(state.iterations() * names.size());
}
