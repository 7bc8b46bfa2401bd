#pragma once

#include <QtCore/QString>

// What the community's cells know of the member who is looking: whether one is signed in, their
// id (the user default "memberId", compared as text with record ids) and whether they may delete
// any post (the user default "isManager").
struct SignInFacts {
    bool signedIn { false };
    QString memberId;
    bool isManager { false };

    // The session as it stands now.
    static SignInFacts current();
};
