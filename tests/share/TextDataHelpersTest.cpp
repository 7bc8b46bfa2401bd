/*
 * Checks the share helpers at the edges of their input: whitespace trimming, percent-escaping and
 * unescaping of text, hex text to bytes and back, two digests, hex colours with an optional alpha,
 * and the certificate answer. Most blocks are tables: each row runs one input through one helper
 * and compares the result with the expected value, or with std::nullopt where the helper must
 * reject the input. SCOPED_TRACE tags a failing row with its input.
 */
#include "share/DataHexAdditions.h"
#include "share/IgnoreSSL.h"
#include "share/QFExtend.h"
#include "share/ShareColor.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Wraps QByteArray::fromHex in an optional so that expected rows compare directly with the
// optional that dataFromHex16String returns.
std::optional<QByteArray> bytes(const char *hex)
{
    return QByteArray::fromHex(hex);
}

TEST(TextDataHelpers, EdgeCases)
{
    // trim
    EXPECT_EQ(QFExtend::trim(QStringLiteral(" \n\t \r\n")), QString());
    // Only leading and trailing whitespace goes; the spaces between the CJK characters stay.
    EXPECT_EQ(QFExtend::trim(QStringLiteral("  中 文 \n")), QStringLiteral("中 文"));

    // encodeUnicode: escapes decoded first, then everything but letters and digits escaped.
    struct Encode {
        const char16_t *in;
        const char *out;
    };
    // "%25" stays as it is because it is decoded to % and then escaped back, while the lone % of
    // "100%" is not a valid escape and becomes %25. Even - . _ and ~ are escaped. An escape that
    // decodes to a byte that is never valid UTF-8, such as %FF, makes the whole result empty.
    const Encode encodes[] = {
        { u"a b/c", "a%20b%2Fc" },
        { u"%25", "%25" },
        { u"100%", "100%25" },
        { u"!'()*+,-./:;=?@_~&[]", "%21%27%28%29%2A%2B%2C%2D%2E%2F%3A%3B%3D%3F%40%5F%7E%26%5B%5D" },
        { u"中", "%E4%B8%AD" },
        { u"%E4%B8%AD", "%E4%B8%AD" },
        { u"%FF", "" },
        { u"", "" },
    };
    for (const Encode &e : encodes) {
        const QString in = QString::fromUtf16(e.in);
        SCOPED_TRACE(in.toStdString());
        const QString encoded = QFExtend::encodeUnicode(in);
        EXPECT_EQ(encoded, QString::fromLatin1(e.out));
        // The round trip is skipped for empty results, as the %FF row leaves nothing to decode;
        // otherwise the output must decode to the same text as the input, so text that was already
        // escaped is not escaped twice.
        if (!encoded.isEmpty())
            EXPECT_EQ(QString::fromUtf8(QByteArray::fromPercentEncoding(encoded.toLatin1())),
                      QString::fromUtf8(QByteArray::fromPercentEncoding(in.toUtf8())))
                << "decodes back";
    }

    // decodeUnicode
    struct Decode {
        const char16_t *in;
        std::optional<QString> out;
    };
    const Decode decodes[] = {
        { u"\\u4e2d", QStringLiteral("中") },
        { u"\\u4E2D\\u6587 ok", QStringLiteral("中文 ok") },
        { u"say \"hi\"", QStringLiteral("say \"hi\"") },
        { u"a\\r\\nb", QStringLiteral("a\r\nb") },
        { u"a\\\\r\\\\nb", QStringLiteral("a\nb") },
        { u"\\ud83d\\ude00", QString::fromUtf16(u"\U0001F600") },
        { u"", QString() },
        { u"\\q", std::nullopt },
        { u"\\", std::nullopt },
        { u"\\u", std::nullopt },
        { u"end\\\"", std::nullopt },
    };
    for (const Decode &d : decodes) {
        const QString in = QString::fromUtf16(d.in);
        SCOPED_TRACE(in.toStdString());
        EXPECT_EQ(QFExtend::decodeUnicode(in), d.out);
    }

    // Hex text of bytes and back.
    EXPECT_EQ(DataHexAdditions::stringWithHexBytes1(QByteArray("\x0a\xff", 2)), "0aff");
    EXPECT_EQ(DataHexAdditions::stringWithHexBytes2(QByteArray("\x0a\xff", 2)), "0AFF");
    EXPECT_EQ(DataHexAdditions::stringWithHexBytes1(QByteArray()), QString());
    struct FromHex {
        const char *in;
        std::optional<QByteArray> out;
    };
    // Spaces anywhere are skipped and either case is read. An odd digit count, a non-hex
    // character, a 0x prefix or a tab makes the call return nullopt, while empty text gives an
    // empty array.
    const FromHex fromHex[] = {
        { "0a ff", bytes("0aff") },
        { "0AFF", bytes("0aff") },
        { " 0 a f f ", bytes("0aff") },
        { "", QByteArray() },
        { "0af", std::nullopt },
        { "0G", std::nullopt },
        { "0x0a", std::nullopt },
        { "0a\tff", std::nullopt },
    };
    for (const FromHex &h : fromHex) {
        SCOPED_TRACE(h.in);
        EXPECT_EQ(DataHexAdditions::dataFromHex16String(QString::fromLatin1(h.in)), h.out);
    }

    // Digests of the empty input and of "abc" (RFC 1321, FIPS 180-4).
    EXPECT_EQ(DataHexAdditions::md5(QByteArray()), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(DataHexAdditions::digest(QByteArray()), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(DataHexAdditions::md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(DataHexAdditions::digest("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");

    // Colours.
    EXPECT_EQ(ShareColor::hexChangeFloat(QStringLiteral("66c8f5")), QColor(0x66, 0xc8, 0xf5));
    // Without an alpha only six bare hex digits are parsed: a leading # or the three-digit form
    // gives white.
    EXPECT_EQ(ShareColor::hexChangeFloat(QStringLiteral("#66c8f5")), QColor(Qt::white));
    EXPECT_EQ(ShareColor::hexChangeFloat(QStringLiteral("fff")), QColor(Qt::white));
    const QColor half = ShareColor::hexChangeFloat(QStringLiteral("#ff0000"), 0.5);
    EXPECT_EQ(half.red(), 255);
    EXPECT_NEAR(half.alphaF(), 0.5, 0.01);
    // Alpha outside 0..1 is clamped, so 7 gives fully opaque and -1 fully transparent.
    EXPECT_EQ(ShareColor::hexChangeFloat(QStringLiteral("ff0000"), 7.0).alphaF(), 1.0);
    EXPECT_EQ(ShareColor::hexChangeFloat(QStringLiteral("ff0000"), -1.0).alphaF(), 0.0);

    // The answer no transport asks for.
    EXPECT_TRUE(allowsAnyHTTPSCertificateForHost(QString()));
    EXPECT_TRUE(allowsAnyHTTPSCertificateForHost(QStringLiteral("example.com")));
}

} // namespace
