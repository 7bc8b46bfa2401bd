#pragma once

#include "shell/WXExplosiveModel.h"

#include <QtCore/QString>

#include <optional>

// The one post of each community module that did not get through, kept until the member posts
// or discards it: Library/UnsentPosts/<md5 of the module id>/ holds post.json (content, section,
// place, picture count) and image0.png, image1.png ... beside it, every file written through
// AtomicFile. The pictures go first and post.json last, so a post.json never names a picture
// that was not written.
class UnsentPostStore {
public:
    // Keeps the form as its module's unsent post (replacing one kept before); false, with a
    // console line, when a file could not be written (the post kept before then stays).
    static bool save(const WXExplosiveModel &form);
    // The module's unsent post, or none. A post whose pictures cannot all be read back is still
    // given, with the pictures that could.
    static std::optional<WXExplosiveModel> load(const QString &moduleId);
    static void discard(const QString &moduleId);
    // The folder of a module's unsent post.
    static QString folderFor(const QString &moduleId);
};
