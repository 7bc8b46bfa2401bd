#pragma once

#include "core/member/BVUserCacheModel.h"
#include "core/net/RequestSet.h"

#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

class BVDatabaseQueue;

// The per-member cache of other members' names and avatars: one SQLite file per signed-in
// member (Documents/dbCache<memberId>.db, through that file's serial database queue), filled
// from the server's member information on a miss.
class BVUserManager {
public:
    using Completion = std::function<void(const std::optional<BVUserCacheModel> &)>;

    static const QString kTableName; // "TB_USER_CACHE"

    static BVUserManager &shareInstance();

    // The queue of the current member's file, its table created when the file is first opened;
    // null while no member with a plain integer id is signed in.
    static std::shared_ptr<BVDatabaseQueue> getDB();
    // Documents file name for a member id, or "" (with a console line) when the id is not a
    // plain integer.
    static QString cacheFileName(const QString &memberId);

    void initUserCacheTable();
    // Synchronous look-up on the database queue.
    std::optional<BVUserCacheModel> getUserById(const QString &memberId);
    // A cached member completes at once, before this returns; otherwise the member is loaded.
    void getUserById(const QString &memberId, Completion complete);
    void loadUserInfo(const QString &memberId);
    void loadUserInfo(const QString &memberId, Completion complete);
    // Inserts the member, or replaces the row of the same memberId.
    void updateUserCache(const BVUserCacheModel &member);

private:
    BVUserManager();

    // Each load has a caller waiting for its member, so each runs to its end.
    RequestSet m_loads;
};
