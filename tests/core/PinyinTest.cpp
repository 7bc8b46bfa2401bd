/*
 * Table-driven tests for Pinyin::key, which turns each Han character of a text into uppercase
 * pinyin and leaves other characters as they are, and for Pinyin::sectionLetter, which picks an
 * index letter for a text. The Words and PersonName readings are checked against place names and
 * surnames whose characters have several readings. Another test runs key on four threads at once
 * and compares with results from the calling thread, and the last checks county-level names with
 * the default reading.
 */
#include "core/text/Pinyin.h"

#include <gtest/gtest.h>

#include <array>
#include <thread>
#include <vector>

namespace {

// One expectation for key: UTF-8 input, the reading to use, and the expected key as UTF-8.
struct KeyCase {
    const char *text;
    Pinyin::Reading reading;
    const char *key;
};

constexpr auto Words = Pinyin::Reading::Words;
constexpr auto Name = Pinyin::Reading::PersonName;

// The same character can read differently by reading: 曾 as a name gives ZENG but in the word 曾经
// gives CENG, and 长 gives CHANG both in the place 长春 and inside the name 李长春.
const KeyCase kKeyCases[] = {
    // Place names ICU reads wrongly, alone and inside a longer run.
    { "长沙", Words, "CHANGSHA" },
    { "长春", Words, "CHANGCHUN" },
    { "厦门", Words, "XIAMEN" },
    { "六安", Words, "LUAN" },
    { "乐清", Words, "YUEQING" },
    { "单县", Words, "SHANXIAN" },
    { "番禺", Words, "PANYU" },
    { "蚌埠", Words, "BENGBU" },
    { "成都", Words, "CHENGDU" },
    { "湖南长沙市", Words, "HUNANCHANGSHASHI" },
    // The sample fixtures' places, and the weather service's cities.
    { "杭州上海北京香港广州深圳南京苏州宁波温州", Words,
      "HANGZHOUSHANGHAIBEIJINGXIANGGANGGUANGZHOUSHENZHENNANJINGSUZHOUNINGBOWENZHOU" },
    { "重庆", Words, "CHONGQING" },
    { "武汉西安天津青岛沈阳哈尔滨昆明", Words, "WUHANXIANTIANJINQINGDAOSHENYANGHAERBINKUNMING" },
    { "杭州市上城区", Words, "HANGZHOUSHISHANGCHENGQU" },
    { "拱墅区", Words, "GONGSHUQU" },
    { "柏谷社区", Words, "BAIGUSHEQU" },
    // Surnames read as surnames only in person names.
    { "单", Name, "SHAN" },
    { "曾", Name, "ZENG" },
    { "解", Name, "XIE" },
    { "仇", Name, "QIU" },
    { "区", Name, "OU" },
    { "查", Name, "ZHA" },
    { "盖", Name, "GE" },
    { "朴", Name, "PIAO" },
    { "覃", Name, "QIN" },
    { "翟", Name, "ZHAI" },
    { "单雄信", Name, "SHANXIONGXIN" },
    { "尉迟恭", Name, "YUCHIGONG" },
    { "曾经", Words, "CENGJING" },
    { "李长春", Name, "LICHANGCHUN" },
    { "周禾", Name, "ZHOUHE" },
    { "林乔", Name, "LINQIAO" },
    // Everything that is not Han is left to the caller.
    { "Alice Wong", Name, "Alice Wong" },
    { "2024-06!", Words, "2024-06!" },
    { "abc张三Def", Name, "abcZHANGSANDef" },
    { "3号楼", Words, "3HAOLOU" },
    { "\xe9\xbe\xa6", Words, "\xe9\xbe\xa6" }, // U+9FA6: ICU has no reading
    { "", Words, "" },
};

struct LetterCase {
    const char *text;
    const char *letter;
};

// Latin initials are uppercased and a Han initial gives its pinyin initial; the table checks both
// ends of the Han range, U+4E00 and U+9FA5, and that U+9FA6 just past it gives #, as do empty
// text, digits, symbols and accented Latin.
const LetterCase kLetterCases[] = {
    { "apple", "A" },
    { "Zoo", "Z" },
    { "长沙", "C" },
    { "厦门", "X" },
    { "阿坝", "A" },
    { "一", "Y" },                // U+4E00
    { "\xe9\xbe\xa5", "Y" },      // U+9FA5
    { "\xe9\xbe\xa6", "#" },      // U+9FA6
    { "", "#" },
    { "1号", "#" },
    { "@home", "#" },
    { "\xc3\xa9t\xc3\xa9", "#" }, // é
};

} // namespace

TEST(PinyinTest, KeysOfWordsNamesAndOtherText)
{
    // SCOPED_TRACE names the failing text, since every case runs inside this one test.
    for (const KeyCase &c : kKeyCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Pinyin::key(QString::fromUtf8(c.text), c.reading), QString::fromUtf8(c.key));
    }
}

TEST(PinyinTest, SectionLetters)
{
    for (const LetterCase &c : kLetterCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Pinyin::sectionLetter(QString::fromUtf8(c.text)), QString::fromUtf8(c.letter));
    }
}

TEST(PinyinTest, KeysFromSeveralThreadsAgree)
{
    const QStringList names { QStringLiteral("长沙"), QStringLiteral("曾国藩"), QStringLiteral("周禾"),
                              QStringLiteral("abc张三") };
    // Expected keys are computed on this thread first, so each worker compares against a
    // single-threaded result.
    QStringList expected;
    for (const QString &name : names)
        expected << Pinyin::key(name, Pinyin::Reading::PersonName);
    // Each thread owns one flag and sets it only if all 200 rounds matched; an early return on the
    // first mismatch leaves it false.
    std::array<bool, 4> agreed {};
    std::vector<std::thread> runs;
    for (bool &result : agreed) {
        runs.emplace_back([&] {
            for (int round = 0; round < 200; ++round) {
                for (int i = 0; i < names.size(); ++i) {
                    if (Pinyin::key(names[i], Pinyin::Reading::PersonName) != expected[i])
                        return;
                }
            }
            result = true;
        });
    }
    // Joining every thread before the check makes their writes to agreed visible here.
    for (std::thread &run : runs)
        run.join();
    EXPECT_EQ(agreed, (std::array<bool, 4> { true, true, true, true }));
}

// County-level names whose characters have more than one reading: each rule of the table once,
// with the suffix a list of places shows (县, 市, 区, 旗), and names ICU already reads right
// that must stay right next to the entries.
TEST(PinyinTest, CountyLevelPlaceNames)
{
    // Pairs such as 子长市 ZICHANG and 长子县 ZHANGZI, or 乐山 LE and 乐亭 LAO, show that a character's
    // reading depends on the name around it, not on the character alone.
    const std::pair<const char *, const char *> cases[] = {
        { "筠连县", "JUNLIANXIAN" },   { "繁峙县", "FANSHIXIAN" },     { "什邡市", "SHIFANGSHI" },
        { "佛山", "FOSHAN" },          { "六合区", "LUHEQU" },         { "六盘水", "LIUPANSHUI" },
        { "吴堡县", "WUBUXIAN" },      { "宕昌县", "TANCHANGXIAN" },   { "尉犁县", "YULIXIAN" },
        { "尉氏县", "WEISHIXIAN" },    { "蔚县", "YUXIAN" },           { "费县", "BIXIAN" },
        { "浚县", "XUNXIAN" },         { "犍为县", "QIANWEIXIAN" },    { "珲春市", "HUNCHUNSHI" },
        { "荥经县", "YINGJINGXIAN" },  { "荥阳市", "XINGYANGSHI" },    { "莘县", "SHENXIAN" },
        { "黄埔区", "HUANGPUQU" },     { "大埔县", "DABUXIAN" },       { "蚌山区", "BENGSHANQU" },
        { "都匀市", "DUYUNSHI" },      { "乐都区", "LEDUQU" },         { "昆都仑区", "KUNDULUNQU" },
        { "长丰县", "CHANGFENGXIAN" }, { "子长市", "ZICHANGSHI" },     { "长子县", "ZHANGZIXIAN" },
        { "喀什市", "KASHISHI" },      { "克什克腾旗", "KESHIKETENGQI" }, { "库尔勒市", "KUERLESHI" },
        { "弥勒市", "MILESHI" },       { "乐亭县", "LAOTINGXIAN" },    { "乐山", "LESHAN" },
        { "新疆维吾尔自治区阿勒泰地区", "XINJIANGWEIWUERZIZHIQUALETAIDIQU" },
        { "西藏自治区", "XIZANGZIZHIQU" }, { "黄南藏族自治州", "HUANGNANZANGZUZIZHIZHOU" },
    };
    for (const auto &[text, key] : cases) {
        SCOPED_TRACE(text);
        // key is called without a reading here, so these cases check its default.
        EXPECT_EQ(Pinyin::key(QString::fromUtf8(text)), QString::fromUtf8(key));
    }
}
