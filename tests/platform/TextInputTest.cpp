#include "platform/Keyboard.h"
#include "platform/NotificationCenter.h"
#include "platform/TestInput.h"
#include "platform/TextField.h"
#include "platform/TextView.h"
#include "platform/Window.h"

#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

using namespace ui;

namespace {

struct TextInputFixture : ::testing::Test {
    TextInputFixture()
    {
        window = std::make_unique<Window>(QSizeF(375, 667));
        root = new View();
        window->setRootView(root);
        field = new TextField(QRectF(10, 100, 200, 30));
        root->addSubview(field);
        auto &center = platform::NotificationCenter::defaultCenter();
        tokens.push_back(center.addObserver(Keyboard::WillShowNotification, [this](const platform::Notification &n) {
            events << "show";
            frame = n.userInfo.value(Keyboard::FrameEndKey).toRectF();
        }));
        tokens.push_back(center.addObserver(Keyboard::WillHideNotification,
                                            [this](const platform::Notification &) { events << "hide"; }));
    }
    ~TextInputFixture() override { root->endEditing(); }
    std::unique_ptr<Window> window;
    View *root { nullptr };
    TextField *field { nullptr };
    std::vector<platform::ObserverToken> tokens;
    QStringList events;
    QRectF frame;
};

using TextInput = TextInputFixture;

} // namespace

TEST_F(TextInput, TappingAFieldShowsTheKeyboardAndResigningHidesIt)
{
    test::tap(field);
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_EQ(Keyboard::firstResponder(), field);
    EXPECT_EQ(events, QStringList { "show" });
    EXPECT_EQ(frame, QRectF(0, 667 - Keyboard::Height, 375, Keyboard::Height));
    field->resignFirstResponder();
    EXPECT_EQ(events, (QStringList { "show", "hide" }));
    EXPECT_FALSE(Keyboard::isVisible());
}

TEST_F(TextInput, MovingFocusBetweenInputsDoesNotHideTheKeyboard)
{
    auto *other = new TextView(QRectF(10, 200, 200, 100));
    root->addSubview(other);
    field->becomeFirstResponder();
    other->becomeFirstResponder();
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_TRUE(other->isFirstResponder());
    EXPECT_EQ(events, (QStringList { "show", "show" }));
    root->endEditing();
    EXPECT_EQ(events, (QStringList { "show", "show", "hide" }));
}

TEST_F(TextInput, ShouldChangeCanRefuseAnEdit)
{
    QList<std::pair<TextRange, QString>> asked;
    int changes = 0;
    field->shouldChange = [&](TextRange range, const QString &replacement) {
        asked.append({ range, replacement });
        return !replacement.contains(QLatin1Char('x'));
    };
    field->didChange = [&] { ++changes; };
    field->becomeFirstResponder();
    EXPECT_TRUE(field->insertText(QStringLiteral("ab")));
    EXPECT_FALSE(field->insertText(QStringLiteral("x")));
    EXPECT_EQ(field->text(), QStringLiteral("ab"));
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(field->deleteBackward());
    EXPECT_EQ(field->text(), QStringLiteral("a"));
    ASSERT_EQ(asked.size(), 3);
    EXPECT_EQ(asked.at(2).first, (TextRange { 1, 1 }));
    // Typing into the real line edit goes through the same hook.
    field->lineEdit()->insert(QStringLiteral("x"));
    field->lineEdit()->setText(QStringLiteral("ax"));
    emit field->lineEdit()->textEdited(QStringLiteral("ax"));
    EXPECT_EQ(field->text(), QStringLiteral("a"));
    EXPECT_EQ(field->lineEdit()->text(), QStringLiteral("a"));
}

TEST_F(TextInput, SetTextDoesNotAskAndSecureEntryHidesTheText)
{
    int asked = 0;
    field->shouldChange = [&](TextRange, const QString &) { ++asked; return true; };
    field->setSecureTextEntry(true);
    field->setText(QStringLiteral("secret"));
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(field->shownText(), QString(6, QChar(0x2022)));
    EXPECT_EQ(field->lineEdit()->echoMode(), QLineEdit::Password);
}

TEST_F(TextInput, TextViewEditsGoThroughShouldChange)
{
    auto *view = new TextView(QRectF(10, 200, 200, 100));
    root->addSubview(view);
    view->shouldChange = [](TextRange, const QString &replacement) { return replacement != QStringLiteral("\n"); };
    view->becomeFirstResponder();
    EXPECT_TRUE(view->insertText(QStringLiteral("第一行")));
    EXPECT_FALSE(view->insertText(QStringLiteral("\n")));
    EXPECT_EQ(view->text(), QStringLiteral("第一行"));
    EXPECT_EQ(view->shownText(), QStringLiteral("第一行"));
}

TEST(TextDiff, FindsTheSingleReplacement)
{
    TextRange range;
    QString replacement;
    diffTexts(QStringLiteral("hello"), QStringLiteral("help me"), range, replacement);
    EXPECT_EQ(range, (TextRange { 3, 2 }));
    EXPECT_EQ(replacement, QStringLiteral("p me"));
}
