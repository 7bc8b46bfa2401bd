/*
 * Builds the sample content from fixture files and from a repeatable generator. listItem searches
 * the list fixtures; commentCount reads an article fixture first and falls back to the list item;
 * generatedComments makes one page of comments from nothing but the content id. Every generated
 * value comes from a Dice seeded by the content id and the comment index through mix, so no state
 * is kept between requests and any page can be made without first making the pages before it.
 */
#include "SampleContent.h"

#include <QtCore/QDir>
#include <QtCore/QStringList>

#include <algorithm>
#include <array>

namespace server::SampleContent {
namespace {

// A stable 64-bit mix (SplitMix64): the same content id and index give the same comment on every
// run and every machine.
quint64 mix(quint64 value)
{
    value += 0x9e3779b97f4a7c15ull;
    value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ull;
    value = (value ^ (value >> 27)) * 0x94d049bb133111ebull;
    return value ^ (value >> 31);
}

// Each roll mixes the state again and takes it modulo n. An n of zero or less counts as 1, so the
// roll is 0. Two dice built from the same content and index roll the same sequence.
class Dice {
public:
    Dice(quint64 content, quint64 index) : m_state(mix(content * 1000003ull + index)) {}
    // 0 .. n - 1
    int roll(int n)
    {
        m_state = mix(m_state);
        return int(m_state % quint64(std::max(1, n)));
    }

private:
    quint64 m_state;
};

struct Person {
    const char *name;
    const char *memberId;
    const char *memberType;
};

// The sample members (their pages open) and readers without a page of their own.
constexpr std::array kPeople {
    Person { "林乔", "1001", "1" },    Person { "周禾", "1002", "1" },    Person { "苏晚", "1003", "2" },
    Person { "陈一鸣", "2101", "1" },  Person { "网友", "0", "0" },       Person { "王小燕", "2102", "1" },
    Person { "赵磊", "2103", "1" },    Person { "钱塘观潮", "2104", "1" }, Person { "孙悦", "2105", "2" },
    Person { "老李头", "2106", "1" },  Person { "西溪边的猫", "2107", "1" }, Person { "吴佳怡", "2108", "1" },
    Person { "郑建国", "2109", "1" },  Person { "冯晓", "2110", "2" },    Person { "晨跑的阿杰", "2111", "1" },
    Person { "何静", "2112", "1" },    Person { "网友", "0", "0" },       Person { "许多多", "2113", "1" },
    Person { "沈园", "2114", "1" },    Person { "韩梅", "2115", "1" },    Person { "朱一帆", "2116", "2" },
    Person { "杨柳依依", "2117", "1" }, Person { "秦川", "2118", "1" },    Person { "网友", "0", "0" },
};

// Whole comments on their own: the short ones.
const QStringList &shortTexts()
{
    static const QStringList texts {
        QStringLiteral("支持！"), QStringLiteral("点赞"), QStringLiteral("好消息！"), QStringLiteral("学到了。"),
        QStringLiteral("期待后续报道。"), QStringLiteral("说得太对了"), QStringLiteral("转发了"), QStringLiteral("赞！"),
        QStringLiteral("已收藏，慢慢看。"), QStringLiteral("第一次在这里留言。"), QStringLiteral("沙发"),
        QStringLiteral("同感"),
    };
    return texts;
}

// Sentences a longer comment is made of.
const QStringList &sentences()
{
    static const QStringList texts {
        QStringLiteral("这个消息太及时了，马上转给家里人看看。"),
        QStringLiteral("希望相关部门能持续关注，把好事真正办实。"),
        QStringLiteral("我们小区上个月也遇到了类似的情况，后来社区出面协调才解决。"),
        QStringLiteral("去年去过一次，体验很好，推荐大家有空去看看。"),
        QStringLiteral("人太多了，建议大家错峰出行，别都挤在周末。"),
        QStringLiteral("图片拍得真好看，是用手机拍的吗？"),
        QStringLiteral("画面很温暖，看得眼眶都湿了。"),
        QStringLiteral("有没有更详细的时间安排？想带孩子一起去。"),
        QStringLiteral("记者辛苦了，报道很用心。"),
        QStringLiteral("说实话，政策是好政策，关键还是看落实。"),
        QStringLiteral("老家那边也在推这个，变化确实挺大的。"),
        QStringLiteral("每天上班路过那里，确实比以前干净整齐多了。"),
        QStringLiteral("建议把办理流程也公布一下，老人不太会用手机。"),
        QStringLiteral("这样的好人好事应该多宣传。"),
        QStringLiteral("天气冷了，大家出门记得多穿点。"),
        QStringLiteral("标题有点夸张，不过内容还是挺实在的。"),
        QStringLiteral("看完想起了小时候，那时候可没有这么方便。"),
        QStringLiteral("希望明年还能继续办下去，今年没赶上有点遗憾。"),
        QStringLiteral("数据要是能再具体一点就更好了。"),
        QStringLiteral("身边的朋友都在讨论这件事。"),
        QStringLiteral("我觉得可以再多听听普通市民的意见。"),
        QStringLiteral("排了一个小时的队，但是值得。"),
    };
    return texts;
}

// One roll of 20 picks the shape. 0..5 gives one short text (6 in 20). 6..12 gives one sentence,
// 13..16 two, 17..18 three to five, and 19 eight to eleven. Sentences are drawn independently, so
// one may repeat within a comment.
QString commentText(Dice &dice)
{
    // Most comments are a word or a sentence, some a paragraph, a few a long one.
    const int kind = dice.roll(20);
    if (kind < 6)
        return shortTexts().at(dice.roll(int(shortTexts().size())));
    const int count = kind < 13 ? 1 : kind < 17 ? 2 : kind < 19 ? 3 + dice.roll(3) : 8 + dice.roll(4);
    QString text;
    for (int i = 0; i < count; ++i)
        text += sentences().at(dice.roll(int(sentences().size())));
    return text;
}

// The null case uses the first roll, so a new roll placed before it would change which commenters
// have pictures. The file name follows the "generated/<kind>-<w>x<h>-<variant>.png" form that
// SampleImages::image draws, with a variant of 0..23.
QJsonValue avatar(Dice &dice, const QString &baseUrl)
{
    // A third have no picture.
    if (dice.roll(3) == 0)
        return QJsonValue::Null;
    return QJsonObject {
        { QStringLiteral("host"), baseUrl + QStringLiteral("/images/") },
        { QStringLiteral("dir"), QStringLiteral("generated/") },
        { QStringLiteral("filepath"), QString() },
        { QStringLiteral("filename"), QStringLiteral("avatar-100x100-%1.png").arg(dice.roll(24)) },
    };
}

// Only these three content types get a comment count from their list item; for any other type
// commentCount answers 0.
bool hasComments(const QJsonObject &item)
{
    const QString type = item.value(QStringLiteral("contentType")).toString();
    return type == QLatin1String("news") || type == QLatin1String("tuji") || type == QLatin1String("livmedia");
}

} // namespace

// Scans lists/module_*.json in name order and merges each file's listData with every array under
// compData. The first item whose numeric id, printed back as text, equals id wins. Because the id
// is printed back, "007" never matches an item whose id is 7.
QJsonObject listItem(const ServerRequest &request, const QString &id)
{
    const QDir lists(request.dataDir + QStringLiteral("/lists"));
    for (const QString &name : lists.entryList({ QStringLiteral("module_*.json") }, QDir::Files, QDir::Name)) {
        const QJsonObject file = request.fixture(QStringLiteral("lists/") + name).toObject();
        QJsonArray items = file.value(QStringLiteral("listData")).toArray();
        const QJsonObject components = file.value(QStringLiteral("compData")).toObject();
        for (auto it = components.begin(); it != components.end(); ++it) {
            for (const QJsonValue &item : it.value().toArray())
                items.append(item);
        }
        for (const QJsonValue &item : items) {
            if (QString::number(item.toObject().value(QStringLiteral("id")).toInteger()) == id)
                return item.toObject();
        }
    }
    return {};
}

// An article fixture that exists decides the count even when it lacks "commentNum" (then 0).
// Negative counts from either source become 0.
int commentCount(const ServerRequest &request, const QString &id)
{
    const QJsonObject article = request.fixture(QStringLiteral("content/%1.json").arg(id)).toObject();
    if (!article.isEmpty())
        return std::max(0, article.value(QStringLiteral("commentNum")).toInt());
    const QJsonObject item = listItem(request, id);
    if (!hasComments(item))
        return 0;
    return std::max(0, item.value(QStringLiteral("extendValues")).toObject().value(QStringLiteral("commentCount")).toInt());
}

// The page ends at min(total, from + count). For example, total 30, from 20, count 20 gives end 30
// and a page of indexes 20..29. A negative count makes end equal to from, so the page is empty.
// The loop still starts at 0 because each age is a running sum over all earlier indexes.
QJsonArray generatedComments(const QString &id, int total, int from, int count, const QString &baseUrl)
{
    bool isNumber = false;
    const quint64 content = id.toULongLong(&isNumber);
    if (!isNumber)
        return {};
    const int end = std::min(total, from + std::max(0, count));
    QJsonArray page;
    qint64 age = 0;
    for (int index = 0; index < end; ++index) {
        Dice dice(content, quint64(index));
        // Minutes apart at first, hours apart further down the list.
        age += 20 + dice.roll(120 + 60 * index);
        if (index < from)
            continue;
        // The rolls happen in a fixed order: age, person, text, avatar. Reordering them changes
        // every comment already seen for an id.
        const Person &person = kPeople.at(size_t(dice.roll(int(kPeople.size()))));
        const QString name = QString::fromUtf8(person.name);
        page.append(QJsonObject {
            { QStringLiteral("id"), QString::number(content * 1000 + quint64(index) + 1) },
            { QStringLiteral("tableName"), QStringLiteral("article_comment") },
            { QStringLiteral("nickName"), name },
            { QStringLiteral("content"), commentText(dice) },
            { QStringLiteral("memberId"), QString::fromLatin1(person.memberId) },
            { QStringLiteral("memberType"), QString::fromLatin1(person.memberType) },
            { QStringLiteral("ageSeconds"), age },
            { QStringLiteral("userName"), name },
            { QStringLiteral("avatar"), avatar(dice, baseUrl) },
        });
    }
    return page;
}

} // namespace server::SampleContent
