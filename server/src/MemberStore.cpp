/*
 * Keeps the sample server's member accounts in memory and answers the member routes from them:
 * sign-in, verification codes, registration, social sign-in, password reset, binding, profile
 * edits and avatar pictures. Accounts come from two fixtures on the first request through
 * seedIfNeeded and are looked up by id, by access token through m_tokens, or by a scan of record
 * fields. Each public method that touches the shared tables takes m_mutex itself; the private
 * helpers findBy, findByLogin, replaceToken and takeCode expect the caller to hold it already.
 * Every public operation answers with an Outcome: a refusal code and message, or the record as
 * data.
 */
#include "MemberStore.h"

#include "ServerRequest.h"

#include <QtCore/QCryptographicHash>
#include <QtGui/QImage>
#include <QtCore/QJsonArray>
#include <QtCore/QRandomGenerator>
#include <QtCore/QRegularExpression>
#include <QtNetwork/QPasswordDigestor>

namespace server {
namespace {

// Length in bytes of a newly derived password key, the SHA-256 digest size; matches() instead
// derives as many bytes as the stored hash has.
constexpr int HashBytes = 32;

// A refusal carries only its code and message: the data stays an empty object and no code is
// reported as sent.
MemberStore::Outcome refuse(int code, const QString &msg)
{
    return { code, msg, QJsonObject(), QString() };
}

// Code 0 marks success; the caller reads the answer from data.
MemberStore::Outcome success(const QJsonValue &data)
{
    return { 0, QString(), data, QString() };
}

// Compares every byte whatever the first difference, so the time taken tells nothing.
bool equalInConstantTime(const QByteArray &a, const QByteArray &b)
{
    // Inputs of different lengths return at once, so only a length difference can show in the
    // timing.
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return difference == 0;
}

// Bytes come from the system generator, which draws on the operating system's entropy, so salts
// and tokens are not predictable from earlier ones.
QByteArray randomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return bytes;
}

// Returns an empty string when the password is acceptable, otherwise the message to refuse with.
// Lengths are counted in QString UTF-16 units, so a character outside the basic plane counts
// twice.
QString passwordProblem(const QString &password)
{
    if (password.size() < MemberStore::MinPasswordLength)
        return QStringLiteral("密码至少六位");
    if (password.size() > MemberStore::MaxPasswordLength)
        return QStringLiteral("密码不能超过64位");
    return {};
}

} // namespace

bool MemberStore::isPhoneNumber(const QString &text)
{
    // Exactly eleven digits with a leading 1; the expression is compiled once and shared by all
    // calls.
    static const QRegularExpression s_phone(QStringLiteral("^1\\d{10}$"));
    return s_phone.match(text).hasMatch();
}

bool MemberStore::isEmailAddress(const QString &text)
{
    static const QRegularExpression s_email(QStringLiteral("^[^@\\s]+@[^@\\s.]+(\\.[^@\\s.]+)+$"));
    return text.size() <= 254 && s_email.match(text).hasMatch();
}

void MemberStore::seedIfNeeded(const ServerRequest &request)
{
    std::lock_guard lock(m_mutex);
    if (m_seeded)
        return;
    // The flag is set before loading, so a second request never reloads the fixtures, even when
    // loading found nothing; only clear() lets them load again.
    m_seeded = true;
    const QJsonObject credentials = request.fixture(QStringLiteral("member/credentials.json")).toObject();
    for (const QJsonValue &value : request.fixture(QStringLiteral("member/members.json")).toArray()) {
        Account account;
        account.record = value.toObject();
        const qint64 id = account.record.value(QStringLiteral("memberId")).toInteger();
        // Credentials are keyed by the decimal member id as a string. A member with no entry gets
        // an empty salt and hash, which matches() never accepts, so that member cannot sign in by
        // password.
        const QJsonObject credential = credentials.value(QString::number(id)).toObject();
        account.credential.salt = QByteArray::fromHex(credential.value(QStringLiteral("salt")).toString().toLatin1());
        account.credential.hash = QByteArray::fromHex(credential.value(QStringLiteral("hash")).toString().toLatin1());
        // A credential without an iteration count uses the store's default.
        account.credential.iterations = credential.value(QStringLiteral("iterations")).toInt(PasswordIterations);
        const QString token = account.record.value(QStringLiteral("accessToken")).toString();
        // Fixture records that already hold a token are signed in from the start; the token
        // resolves to the member through m_tokens.
        if (!token.isEmpty())
            m_tokens.insert(token, id);
        m_accounts.insert(id, account);
    }
}

// Pictures and the picture counter are not reset here; accounts, tokens, codes and send times are
// dropped.
void MemberStore::clear()
{
    std::lock_guard lock(m_mutex);
    m_seeded = false;
    m_accounts.clear();
    m_tokens.clear();
    m_codes.clear();
    m_lastSent.clear();
    // Registered and social members get ids from 2001 again after a reset.
    m_nextId = 2001;
}

std::optional<QJsonObject> MemberStore::memberByToken(const QString &token) const
{
    std::lock_guard lock(m_mutex);
    // An empty token never resolves, even if a record were stored with an empty one.
    if (token.isEmpty())
        return std::nullopt;
    const auto it = m_tokens.constFind(token);
    if (it == m_tokens.constEnd())
        return std::nullopt;
    // The caller gets a copy of the record; changing it does not touch the store.
    return m_accounts.value(it.value()).record;
}

std::optional<QJsonObject> MemberStore::memberById(qint64 memberId) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_accounts.constFind(memberId);
    if (it == m_accounts.constEnd())
        return std::nullopt;
    return it->record;
}

// Each new credential gets a fresh 16-byte salt, so the same password stored twice yields two
// different hashes.
MemberStore::Credential MemberStore::makeCredential(const QString &password)
{
    Credential credential;
    credential.salt = randomBytes(16);
    credential.iterations = PasswordIterations;
    credential.hash = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(),
                                                         credential.salt, credential.iterations, HashBytes);
    return credential;
}

bool MemberStore::matches(const Credential &credential, const QString &password)
{
    // A missing salt or hash refuses any password rather than comparing against empty data.
    if (credential.hash.isEmpty() || credential.salt.isEmpty())
        return false;
    const QByteArray derived = QPasswordDigestor::deriveKeyPbkdf2(
        QCryptographicHash::Sha256, password.toUtf8(), credential.salt, credential.iterations, int(credential.hash.size()));
    return equalInConstantTime(derived, credential.hash);
}

QString MemberStore::newToken()
{
    // 16 random bytes as 32 lowercase hex characters.
    return QString::fromLatin1(randomBytes(16).toHex());
}

QString MemberStore::newCode()
{
    // bounded(1000000) gives 0 to 999999, padded with zeros to CodeDigits: 4217 becomes "004217".
    return QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1000000), CodeDigits, 10, QLatin1Char('0'));
}

QString MemberStore::codeKey(const QString &target, const QString &purpose)
{
    return purpose + QLatin1Char('\n') + target.toLower();
}

// A linear scan over all accounts comparing the field case-insensitively. An empty value never
// matches, so members with a blank mobile or email are not found by an empty search. The caller
// must hold m_mutex.
MemberStore::Account *MemberStore::findBy(const QString &field, const QString &value)
{
    if (value.isEmpty())
        return nullptr;
    for (Account &account : m_accounts) {
        if (account.record.value(field).toString().compare(value, Qt::CaseInsensitive) == 0)
            return &account;
    }
    return nullptr;
}

MemberStore::Account *MemberStore::findByLogin(const QString &userName)
{
    // The member name is tried first, then phone, then e-mail; the first account found wins.
    for (const char *field : { "memberName", "mobile", "email" }) {
        if (Account *account = findBy(QLatin1String(field), userName))
            return account;
    }
    return nullptr;
}

// The old token is removed from m_tokens first, so it stops resolving as soon as the new one is
// stored. The caller must hold m_mutex.
void MemberStore::replaceToken(Account &account, const QString &token)
{
    m_tokens.remove(account.record.value(QStringLiteral("accessToken")).toString());
    account.record.insert(QStringLiteral("accessToken"), token);
    m_tokens.insert(token, account.record.value(QStringLiteral("memberId")).toInteger());
}

MemberStore::Outcome MemberStore::signIn(const QString &userName, const QString &password, qint64 now)
{
    // Blank input is refused before the lock is taken and before any failure is counted.
    if (userName.isEmpty() || password.isEmpty())
        return refuse(BadParameters, QStringLiteral("请输入用户名和密码"));
    std::lock_guard lock(m_mutex);
    Account *account = findByLogin(userName);
    // An unknown name gets the same code and message as a wrong password.
    if (!account)
        return refuse(WrongCredentials, QStringLiteral("用户名或密码错误"));
    // While locked, even the right password is refused, and the attempt does not add to the
    // failure count.
    if (account->lockedUntil > now)
        return refuse(Locked, QStringLiteral("密码错误次数过多,请10分钟后再试"));
    if (!matches(account->credential, password)) {
        // Failures one to four refuse with WrongCredentials; the fifth, with PasswordTries 5,
        // resets the count and locks until now + LockMs, so a first try at time 0 ending in the
        // fifth failure locks until 600000.
        if (++account->failures >= PasswordTries) {
            account->failures = 0;
            account->lockedUntil = now + LockMs;
            return refuse(Locked, QStringLiteral("密码错误次数过多,请10分钟后再试"));
        }
        return refuse(WrongCredentials, QStringLiteral("用户名或密码错误"));
    }
    // A right password clears both the count and any expired lock.
    account->failures = 0;
    account->lockedUntil = 0;
    return success(account->record);
}

MemberStore::Outcome MemberStore::sendCode(Channel channel, const QString &to, const QString &purpose, qint64 now)
{
    static const QStringList s_purposes { QStringLiteral("register"), QStringLiteral("resetpassword"),
                                          QStringLiteral("bind") };
    // Mail only serves "resetpassword"; any other purpose by mail, or an unknown purpose, is
    // refused before the lock is taken.
    if (!s_purposes.contains(purpose) || (channel == Channel::Mail && purpose != QLatin1String("resetpassword")))
        return refuse(BadParameters, QStringLiteral("参数错误"));
    if (channel == Channel::Sms && !isPhoneNumber(to))
        return refuse(BadParameters, QStringLiteral("手机号格式不正确"));
    if (channel == Channel::Mail && !isEmailAddress(to))
        return refuse(BadParameters, QStringLiteral("邮箱格式不正确"));

    std::lock_guard lock(m_mutex);
    const QString field = channel == Channel::Sms ? QStringLiteral("mobile") : QStringLiteral("email");
    // Whether an account already holds this phone or address decides the refusals below: register
    // and bind need it free, reset needs it taken.
    const bool known = findBy(field, to) != nullptr;
    if (purpose == QLatin1String("register") && known)
        return refuse(Taken, QStringLiteral("该手机号已注册"));
    if (purpose == QLatin1String("bind") && known)
        return refuse(Taken, QStringLiteral("该手机号已被绑定"));
    if (purpose == QLatin1String("resetpassword") && !known)
        return refuse(Unknown, channel == Channel::Sms ? QStringLiteral("该手机号未注册") : QStringLiteral("该邮箱未注册"));

    // The resend interval is tracked per lowercased target, not per purpose, so a register code
    // and a reset code to the same number share one interval.
    const QString target = to.toLower();
    const auto last = m_lastSent.constFind(target);
    if (last != m_lastSent.constEnd() && now - last.value() < ResendIntervalMs) {
        // The wait is rounded up to whole seconds: last sent at 0 and now 15500 gives (60000 -
        // 15500 + 999) / 1000 = 45.
        const qint64 wait = (ResendIntervalMs - (now - last.value()) + 999) / 1000;
        return refuse(TooSoon, QStringLiteral("发送过于频繁,请%1秒后再试").arg(wait));
    }
    // The interval counts from this send, recorded only after every check has passed.
    m_lastSent.insert(target, now);
    Code code;
    code.code = newCode();
    code.expiresAt = now + CodeLifetimeMs;
    // A new code replaces any earlier one for the same target and purpose, with its wrong tries
    // back at zero.
    m_codes.insert(codeKey(target, purpose), code);
    Outcome sent = success(QJsonObject());
    sent.msg = channel == Channel::Sms ? QStringLiteral("验证码已发送") : QStringLiteral("邮件已发送,请查收");
    // The code itself is returned in the outcome so the caller can see what the phone or mailbox
    // would receive.
    sent.sentCode = code.code;
    return sent;
}

// The caller must hold m_mutex. The target goes through codeKey, which lowercases it.
std::optional<MemberStore::Outcome> MemberStore::takeCode(const QString &target, const QString &purpose,
                                                          const QString &code, qint64 now)
{
    if (code.isEmpty())
        return refuse(BadParameters, QStringLiteral("请输入验证码"));
    const QString key = codeKey(target, purpose);
    auto it = m_codes.find(key);
    // A missing or expired code gets the same refusal; an expired entry is removed so it cannot be
    // retried.
    if (it == m_codes.end() || it->expiresAt <= now) {
        if (it != m_codes.end())
            m_codes.erase(it);
        return refuse(WrongCode, QStringLiteral("验证码已失效,请重新获取"));
    }
    // The entered code is compared byte for byte in constant time against the stored one.
    if (!equalInConstantTime(code.toUtf8(), it->code.toUtf8())) {
        // Each wrong entry counts; the fifth, with CodeTries 5, removes the code, so a new one
        // must be sent.
        if (++it->wrongTries >= CodeTries) {
            m_codes.erase(it);
            return refuse(WrongCode, QStringLiteral("验证码错误次数过多,请重新获取"));
        }
        return refuse(WrongCode, QStringLiteral("验证码错误"));
    }
    // A right code is used up at once and cannot verify a second request.
    m_codes.erase(it);
    return std::nullopt;
}

MemberStore::Outcome MemberStore::registerMember(const QString &platformType, const QString &userName,
                                                 const QString &password, const QString &code,
                                                 const QString &baseUrl, qint64 now)
{
    // Exactly one of the three types must match; anything else is refused before any other check.
    const bool byPhone = platformType == QLatin1String("mobile");
    const bool byEmail = platformType == QLatin1String("email");
    const bool byName = platformType == QLatin1String("z3q");
    if (!byPhone && !byEmail && !byName)
        return refuse(BadParameters, QStringLiteral("参数错误"));
    if (byPhone && !isPhoneNumber(userName))
        return refuse(BadParameters, QStringLiteral("手机号格式不正确"));
    if (byEmail && !isEmailAddress(userName))
        return refuse(BadParameters, QStringLiteral("邮箱格式不正确"));
    // A letter followed by 2 to 31 letters, digits or underscores, so names run from 3 to 32
    // characters.
    static const QRegularExpression s_name(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{2,31}$"));
    if (byName && !s_name.match(userName).hasMatch())
        return refuse(BadParameters, QStringLiteral("用户名格式不正确"));
    if (const QString problem = passwordProblem(password); !problem.isEmpty())
        return refuse(BadParameters, problem);

    std::lock_guard lock(m_mutex);
    // The name is checked against member names, phones and e-mails alike, so a new name equal to
    // another member's phone number is also taken.
    if (findByLogin(userName)) {
        return refuse(Taken, byPhone ? QStringLiteral("该手机号已注册")
                                     : byEmail ? QStringLiteral("该邮箱已注册") : QStringLiteral("用户名已存在"));
    }
    // Only phone registration consumes a verification code; e-mail and plain-name registration
    // need none.
    if (byPhone) {
        if (std::optional<Outcome> refused = takeCode(userName.toLower(), QStringLiteral("register"), code, now))
            return *refused;
    }

    Account account;
    account.credential = makeCredential(password);
    // The id is drawn only after every check has passed, so refused registrations leave no gaps.
    const qint64 id = m_nextId++;
    // A phone member is named from the last four digits of the number, an e-mail member from the
    // part before "@", and a plain member by the name itself.
    const QString nickName = byPhone ? QStringLiteral("手机用户%1").arg(userName.right(4))
                                     : byEmail ? userName.section(QLatin1Char('@'), 0, 0) : userName;
    account.record = QJsonObject {
        { QStringLiteral("memberId"), id },
        { QStringLiteral("memberName"), userName },
        { QStringLiteral("nickName"), nickName },
        { QStringLiteral("type"), byPhone ? QStringLiteral("shouji") : byEmail ? QStringLiteral("email") : QStringLiteral("z3q") },
        { QStringLiteral("mobile"), byPhone ? userName : QString() },
        { QStringLiteral("email"), byEmail ? userName : QString() },
        { QStringLiteral("signature"), QString() },
        { QStringLiteral("members_post_del"), 0 },
        { QStringLiteral("remarkName"), QString() },
        { QStringLiteral("avatar"), QJsonObject { { QStringLiteral("host"), baseUrl + QStringLiteral("/images/") },
                                                  { QStringLiteral("dir"), QStringLiteral("avatar/") },
                                                  { QStringLiteral("filepath"), QStringLiteral("2026/") },
                                                  { QStringLiteral("filename"), QStringLiteral("m%1.png").arg(id) } } },
        { QStringLiteral("extension"), QJsonArray() },
    };
    // The new member receives a token at once, so registering also signs in.
    const QString token = newToken();
    account.record.insert(QStringLiteral("accessToken"), token);
    m_tokens.insert(token, id);
    m_accounts.insert(id, account);
    return success(account.record);
}

MemberStore::Outcome MemberStore::socialSignIn(const QString &platformType, const QString &platformReturnId,
                                               const QString &userName, const QString &avatarUrl)
{
    static const QStringList s_platforms { QStringLiteral("qq"), QStringLiteral("wechat"), QStringLiteral("sina"),
                                           QStringLiteral("txweibo") };
    // Only the four listed platforms are accepted, and an empty platform id is refused.
    if (!s_platforms.contains(platformType) || platformReturnId.isEmpty())
        return refuse(BadParameters, QStringLiteral("参数错误"));
    std::lock_guard lock(m_mutex);
    // The binding joins platform and id, as in "qq:abc", and is kept in the stored record.
    const QString binding = platformType + QLatin1Char(':') + platformReturnId;
    // A bound member is answered with a copy of its record without the binding; no new token is
    // issued.
    for (auto it = m_accounts.begin(); it != m_accounts.end(); ++it) {
        if (it->record.value(QStringLiteral("platformBinding")).toString() == binding) {
            QJsonObject record = it->record;
            record.remove(QStringLiteral("platformBinding"));
            return success(record);
        }
    }
    Account account;
    const qint64 id = m_nextId++;
    // Without a given name, the nickname is the platform type followed by the id; the member name
    // is always "<platform>_<id>", as in "qq_2001".
    const QString name = userName.isEmpty() ? QStringLiteral("%1用户%2").arg(platformType).arg(id) : userName;
    account.record = QJsonObject {
        { QStringLiteral("memberId"), id },
        { QStringLiteral("memberName"), QStringLiteral("%1_%2").arg(platformType).arg(id) },
        { QStringLiteral("nickName"), name },
        { QStringLiteral("type"), platformType },
        { QStringLiteral("mobile"), QString() },
        { QStringLiteral("email"), QString() },
        { QStringLiteral("signature"), QString() },
        { QStringLiteral("members_post_del"), 0 },
        { QStringLiteral("remarkName"), QString() },
        { QStringLiteral("avatarUrl"), avatarUrl },
        { QStringLiteral("extension"), QJsonArray() },
    };
    const QString token = newToken();
    account.record.insert(QStringLiteral("accessToken"), token);
    // The binding is written into the stored record, and the reply built from it drops the binding
    // again.
    QJsonObject stored = account.record;
    stored.insert(QStringLiteral("platformBinding"), binding);
    account.record = stored;
    m_tokens.insert(token, id);
    m_accounts.insert(id, account);
    QJsonObject reply = stored;
    reply.remove(QStringLiteral("platformBinding"));
    return success(reply);
}

MemberStore::Outcome MemberStore::resetPassword(const QString &platformType, const QString &account,
                                                const QString &password, const QString &code, qint64 now)
{
    const bool byPhone = platformType == QLatin1String("mobile");
    if (!byPhone && platformType != QLatin1String("email"))
        return refuse(BadParameters, QStringLiteral("参数错误"));
    if (const QString problem = passwordProblem(password); !problem.isEmpty())
        return refuse(BadParameters, problem);
    std::lock_guard lock(m_mutex);
    // The account is found by the field matching the type, case-insensitively.
    Account *member = findBy(byPhone ? QStringLiteral("mobile") : QStringLiteral("email"), account);
    if (!member)
        return refuse(Unknown, byPhone ? QStringLiteral("该手机号未注册") : QStringLiteral("该邮箱未注册"));
    // The code is checked only after the account is found, so a reset for an unknown number does
    // not use up its code.
    if (std::optional<Outcome> refused = takeCode(account.toLower(), QStringLiteral("resetpassword"), code, now))
        return *refused;
    member->credential = makeCredential(password);
    member->failures = 0;
    member->lockedUntil = 0;
    // Resetting also replaces the token, so sessions holding the old one are signed out.
    replaceToken(*member, newToken());
    return success(member->record);
}

MemberStore::Outcome MemberStore::bind(const QString &token, const QString &platformType, const QString &account,
                                       const QString &code, qint64 now)
{
    const bool byPhone = platformType == QLatin1String("mobile");
    if (!byPhone && platformType != QLatin1String("email"))
        return refuse(BadParameters, QStringLiteral("参数错误"));
    std::lock_guard lock(m_mutex);
    // An unknown or empty token is refused before the address format is checked.
    const auto owner = m_tokens.constFind(token);
    if (token.isEmpty() || owner == m_tokens.constEnd())
        return refuse(SignedOut, QStringLiteral("登录已失效,请重新登录"));
    if (byPhone && !isPhoneNumber(account))
        return refuse(BadParameters, QStringLiteral("手机号格式不正确"));
    if (!byPhone && !isEmailAddress(account))
        return refuse(BadParameters, QStringLiteral("邮箱格式不正确"));
    const QString field = byPhone ? QStringLiteral("mobile") : QStringLiteral("email");
    // The token resolved to this id, so the lookup finds the signed-in member.
    Account &member = m_accounts[owner.value()];
    Account *holder = findBy(field, account);
    // Binding a phone or address the member already holds is allowed; only another member holding
    // it refuses.
    if (holder && holder != &member)
        return refuse(Taken, byPhone ? QStringLiteral("该手机号已被绑定") : QStringLiteral("该邮箱已被绑定"));
    // Only binding a phone consumes a code; an e-mail address is bound without one.
    if (byPhone) {
        if (std::optional<Outcome> refused = takeCode(account, QStringLiteral("bind"), code, now))
            return *refused;
    }
    // The new value replaces any earlier phone or address of the member.
    member.record.insert(field, account);
    return success(member.record);
}

const QStringList &MemberStore::editableFields()
{
    // The list is built once; callers receive a reference to the shared copy.
    static const QStringList s_fields { QStringLiteral("nickName"), QStringLiteral("gender"), QStringLiteral("qqnum"),
                                        QStringLiteral("wechat"), QStringLiteral("birthday"), QStringLiteral("address"),
                                        QStringLiteral("signature"), QStringLiteral("interest") };
    return s_fields;
}

MemberStore::Outcome MemberStore::edit(const QString &token, const QHash<QString, QString> &fields,
                                       const std::optional<QString> &oldPassword, const std::optional<QString> &password,
                                       const QByteArray &avatar, const QString &baseUrl)
{
    // Display names for extension entries; a key absent here gets an empty name.
    static const QHash<QString, QString> s_extensionNames {
        { QStringLiteral("gender"), QStringLiteral("性别") },   { QStringLiteral("qqnum"), QStringLiteral("QQ") },
        { QStringLiteral("wechat"), QStringLiteral("微信") },   { QStringLiteral("birthday"), QStringLiteral("生日") },
        { QStringLiteral("address"), QStringLiteral("地址") },  { QStringLiteral("interest"), QStringLiteral("兴趣爱好") },
    };
    std::lock_guard lock(m_mutex);
    const auto owner = m_tokens.constFind(token);
    if (token.isEmpty() || owner == m_tokens.constEnd())
        return refuse(SignedOut, QStringLiteral("登录已失效,请重新登录"));
    Account &member = m_accounts[owner.value()];
    // The old password and the new password's length are checked before anything changes, so a
    // refusal leaves the record and credential untouched.
    if (password) {
        if (!oldPassword || !matches(member.credential, *oldPassword))
            return refuse(WrongCredentials, QStringLiteral("原密码错误"));
        if (const QString problem = passwordProblem(*password); !problem.isEmpty())
            return refuse(BadParameters, problem);
    }
    // The avatar must decode as an image Qt can read; an empty byte array means no new avatar.
    if (!avatar.isEmpty() && QImage::fromData(avatar).isNull())
        return refuse(BadParameters, QStringLiteral("头像格式不正确"));

    // Changes start only here, after every check has passed.
    if (password)
        member.credential = makeCredential(*password);
    QJsonArray extension = member.record.value(QStringLiteral("extension")).toArray();
    for (auto field = fields.constBegin(); field != fields.constEnd(); ++field) {
        // These two keys are written straight into the record; every other key goes into the
        // extension list.
        if (field.key() == QLatin1String("nickName") || field.key() == QLatin1String("signature")) {
            member.record.insert(field.key(), field.value());
            continue;
        }
        bool found = false;
        // An existing entry for the key gets its value replaced in place, keeping its position and
        // name.
        for (qsizetype i = 0; i < extension.size(); ++i) {
            QJsonObject entry = extension.at(i).toObject();
            if (entry.value(QStringLiteral("field")).toString() == field.key()) {
                entry.insert(QStringLiteral("value"), field.value());
                extension.replace(i, entry);
                found = true;
                break;
            }
        }
        // A key seen for the first time is appended with its display name.
        if (!found) {
            extension.append(QJsonObject { { QStringLiteral("field"), field.key() },
                                           { QStringLiteral("name"), s_extensionNames.value(field.key()) },
                                           { QStringLiteral("value"), field.value() } });
        }
    }
    member.record.insert(QStringLiteral("extension"), extension);
    if (!avatar.isEmpty()) {
        const QString id = QString::number(owner.value());
        // The picture counter is shared by all members, so each stored picture gets a new number,
        // as in "2001/3.png"; earlier pictures stay stored.
        const QString file = QStringLiteral("%1.png").arg(m_nextPicture++);
        m_pictures.insert(id + u'/' + file, avatar);
        member.record.insert(QStringLiteral("avatar"),
                             QJsonObject { { QStringLiteral("host"), baseUrl + QStringLiteral("/member/picture/") },
                                           { QStringLiteral("dir"), QString() },
                                           { QStringLiteral("filepath"), id + u'/' },
                                           { QStringLiteral("filename"), file } });
    }
    return success(member.record);
}

std::optional<QByteArray> MemberStore::picture(const QString &name) const
{
    std::lock_guard lock(m_mutex);
    // Names are looked up exactly as stored by edit(), "<id>/<n>.png".
    const auto found = m_pictures.constFind(name);
    if (found == m_pictures.constEnd())
        return std::nullopt;
    return *found;
}

} // namespace server
