/*
 * Seeks on every move of a press, drag and release, and at the release plays on only when the
 * player was playing at the press.
 */
#include "ui/panels/SeekGesture.h"

#include "ui/panels/Transport.h"

void SeekGesture::start()
{
    stateAtPress_ = transport_.state();
}

void SeekGesture::moveTo(int frame)
{
    transport_.seek(frame);
}

void SeekGesture::end()
{
    if (stateAtPress_ != PlayerStates::Playing)
        return;
    stateAtPress_ = PlayerStates::Closed;
    if (transport_.state() == PlayerStates::Paused)
        transport_.resume();
    else if (transport_.state() == PlayerStates::Stopped)
        transport_.playFrom(transport_.currentFrame());
}
