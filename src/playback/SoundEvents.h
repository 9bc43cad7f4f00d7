// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "playback/IWaveOutDevice.h"

#include <QEvent>

// Events of the sound player, each with a type of its own from Qt's
// registry (the comments keep the message values they stand for).
namespace SoundEvent {
// Device -> the player itself: one output buffer is done (0x401).
inline const QEvent::Type BufferDone = static_cast<QEvent::Type>(QEvent::registerEventType());
// Player -> its notification target: the sound has played out, or the
// device has given back its buffers after a stop or pause (0x3B9).
inline const QEvent::Type Finished = static_cast<QEvent::Type>(QEvent::registerEventType());
}

class BufferDoneEvent : public QEvent {
public:
    explicit BufferDoneEvent(WaveBufferTag tag) : QEvent(SoundEvent::BufferDone), tag(tag) {}
    const WaveBufferTag tag;
};
