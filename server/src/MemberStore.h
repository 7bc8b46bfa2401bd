#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QString>

#include <mutex>
#include <optional>

namespace server {

struct ServerRequest;

// The members of the sample server: the fixture members (data/member/members.json, passwords in
// credentials.json as salted PBKDF2 hashes) and those registered since, with their verification
// codes and sign-in failures. A member record goes out as the routes answer it; the password hash
// and salt never leave the store. Times are the server clock's milliseconds (ServerState::now).
// Every access takes the store's lock.
class MemberStore {
public:
    static constexpr int CodeDigits = 6;
    static constexpr qint64 CodeLifetimeMs = 10 * 60 * 1000;
    static constexpr int CodeTries = 5;
    static constexpr qint64 ResendIntervalMs = 60 * 1000;
    static constexpr int PasswordTries = 5;
    static constexpr qint64 LockMs = 10 * 60 * 1000;
    static constexpr int PasswordIterations = 20000;
    static constexpr qsizetype MinPasswordLength = 6;
    static constexpr qsizetype MaxPasswordLength = 64;

    // Codes are kept per number (or address) and purpose: "register", "resetpassword", "bind".
    enum class Channel { Sms, Mail };

    // A refusal ({"code": code, "msg": msg}) or the data of a success.
    struct Outcome {
        int code { 0 };
        QString msg;
        QJsonValue data;
        // A code just sent: what the phone or the mailbox receives.
        QString sentCode;
    };

    // Refusal codes.
    enum Refusal {
        BadParameters = 1,
        WrongCredentials = 2,
        Locked = 3,
        WrongCode = 4,
        Taken = 5,
        TooSoon = 6,
        Unknown = 7,
        SignedOut = 8,
    };

    void seedIfNeeded(const ServerRequest &request);
    // Back to the fixtures at the next request.
    void clear();

    std::optional<QJsonObject> memberByToken(const QString &token) const;
    std::optional<QJsonObject> memberById(qint64 memberId) const;

    // By member name, phone number or e-mail address.
    Outcome signIn(const QString &userName, const QString &password, qint64 now);
    Outcome sendCode(Channel channel, const QString &to, const QString &purpose, qint64 now);
    // platformType "mobile" (with a code), "email" or "z3q" (a plain member name).
    Outcome registerMember(const QString &platformType, const QString &userName, const QString &password,
                           const QString &code, const QString &baseUrl, qint64 now);
    // platformType "mobile" or "email"; a new password, a new token, the lock lifted.
    Outcome resetPassword(const QString &platformType, const QString &account, const QString &password,
                          const QString &code, qint64 now);
    // platformType "mobile" (with a code) or "email".
    Outcome bind(const QString &token, const QString &platformType, const QString &account, const QString &code,
                 qint64 now);

    // The signed-in member's own edit: the profile fields present in `fields` ("nickName" and
    // "signature" in the record, the others into its extension list), a new password when
    // `password` is given and `oldPassword` matches the stored hash, and a new avatar picture
    // served at baseUrl + "/member/picture/<id>/<n>.png". The whole record, token included.
    Outcome edit(const QString &token, const QHash<QString, QString> &fields, const std::optional<QString> &oldPassword,
                 const std::optional<QString> &password, const QByteArray &avatar, const QString &baseUrl);
    // A picture stored by edit(): "<id>/<n>.png".
    std::optional<QByteArray> picture(const QString &name) const;
    // The profile fields edit() takes.
    static const QStringList &editableFields();

    static bool isPhoneNumber(const QString &text);
    static bool isEmailAddress(const QString &text);

    // A social sign-in: the member bound to the platform and its id, made on first sign-in with
    // the platform's name and avatar. The platform id is the app's word (a server contract).
    Outcome socialSignIn(const QString &platformType, const QString &platformReturnId, const QString &userName,
                         const QString &avatarUrl);

private:
    struct Credential {
        QByteArray salt;
        QByteArray hash;
        int iterations { PasswordIterations };
    };
    struct Account {
        QJsonObject record;
        Credential credential;
        int failures { 0 };
        qint64 lockedUntil { 0 };
    };
    struct Code {
        QString code;
        qint64 expiresAt { 0 };
        int wrongTries { 0 };
    };

    static Credential makeCredential(const QString &password);
    static bool matches(const Credential &credential, const QString &password);
    static QString newToken();
    static QString newCode();
    static QString codeKey(const QString &target, const QString &purpose);

    // Checks and uses up a code: a refusal, or nothing when it was right.
    std::optional<Outcome> takeCode(const QString &target, const QString &purpose, const QString &code, qint64 now);
    Account *findByLogin(const QString &userName);
    Account *findBy(const QString &field, const QString &value);
    void replaceToken(Account &account, const QString &token);

    mutable std::mutex m_mutex;
    bool m_seeded { false };
    QHash<qint64, Account> m_accounts;
    QHash<QString, qint64> m_tokens;
    QHash<QString, Code> m_codes;
    QHash<QString, qint64> m_lastSent; // by number or address
    qint64 m_nextId { 2001 };
    QHash<QString, QByteArray> m_pictures;
    int m_nextPicture { 1 };
};

} // namespace server
