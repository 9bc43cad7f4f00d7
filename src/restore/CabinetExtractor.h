// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstdint>
#include <span>
#include <vector>

class CardTransaction;

// Unpacks every file of a cabinet held in memory as a staged file of `card`
// (in place only when the card's transaction commits). The whole table is
// checked first, before anything is written: a name that would leave the
// card folder, a name listed twice and an unknown compression are refused.
// Each file is dated with the cabinet's date and time (local time, as its
// modification time) and ends protected (read-only, hidden on FAT).
//
// On any failure IOException carries the reason (cabinetErrorText, or 5041
// when a file does not come out at its stored size) with the file and why
// below it. Returns the files' paths on the card, in the cabinet's order.
std::vector<QString> extractCabinet(std::span<const std::uint8_t> cabinet, CardTransaction& card);
