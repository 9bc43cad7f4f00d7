#pragma once

#include "playback/PlayerStates.h"

class ITransport;

// A press, a drag and a release that move the play position, as the
// position slider and the chart do: every move seeks (the player stops and
// shows that frame), and playback that ran at the press goes on from where
// the button is let go.
class SeekGesture {
public:
    explicit SeekGesture(ITransport& transport) : transport_(transport) {}

    void start();
    void moveTo(int frame);
    // Plays on unless the recording was closed meanwhile.
    void end();

private:
    ITransport& transport_;
    PlayerStates::State stateAtPress_ = PlayerStates::Closed;
};
