#pragma once

#include "platform/runtime/WeakSlot.h"

class KWMoviePlayerViewController;

// What the movie player tells its host, each after posting the matching notification. All
// optional: the defaults do nothing.
class KWMoviePlayerDelegate : public platform::WeakAnchor {
public:
    virtual ~KWMoviePlayerDelegate() = default;
    // The current style changed to 0 (embedded) or 1 (full screen).
    virtual void moviePlayer(KWMoviePlayerViewController *player, int didChangeToControlStyle)
    {
        (void)player;
        (void)didChangeToControlStyle;
    }
    virtual void moviePlayerDidShare(KWMoviePlayerViewController *player) { (void)player; }
    virtual void moviePlayerDidComment(KWMoviePlayerViewController *player) { (void)player; }
    virtual void moviePlayerDidBack(KWMoviePlayerViewController *player) { (void)player; }
    // operation: true when the tap starts playback, false when it pauses.
    virtual void moviePlayerDidPlay(KWMoviePlayerViewController *player, bool operation)
    {
        (void)player;
        (void)operation;
    }
    virtual void moviePlayerControlViewWillShow(KWMoviePlayerViewController *player) { (void)player; }
    virtual void moviePlayerControlViewWillHide(KWMoviePlayerViewController *player) { (void)player; }
    virtual void moviePlayerDidEndPlaying(KWMoviePlayerViewController *player) { (void)player; }
};
