// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How the viewer's heap keeps and gives back freed memory.
//
// Playback allocates and frees a picture or two of 1.2 MB 28 times a second
// on the loader's worker; with the heap's defaults every freed picture went
// back to the system and the next one faulted its pages in afresh. So freed
// memory stays in the heap while a recording plays. What stays, though,
// also holds the pieces every open leaves between live blocks, in every
// thread's arena, and those pile up over hundreds of opens: they go back to
// the system whenever a recording is closed.

// Once, before anything is allocated.
void keepFreedPicturesInTheHeap();

// Gives every whole free page of the heap back to the system (a few
// milliseconds at most; the next pictures fault theirs in once).
void returnFreedHeapMemory();
