// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <random>
#include <vector>

// The damaged-recording generator: a clean recording and random damage of
// the kinds a card suffers, for tests that every reader of recordings must
// survive.
namespace damaged {

// A short clean recording: pictures of one to three blocks, sound records
// between them, an event mark.
std::vector<std::uint8_t> cleanRecording();

// One random piece of damage: flipped bytes, an extreme header field, a cut,
// a record copied over another, a changed block number or type.
void mutate(std::vector<std::uint8_t>& bytes, std::mt19937& rng);

} // namespace damaged
