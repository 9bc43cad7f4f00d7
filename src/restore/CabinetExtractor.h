// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstdint>
#include <span>
#include <vector>

// Unpacks every file of a cabinet held in memory into `folder`. No folder is
// made: a file named inside a folder unpacks only where that folder exists.
// Each file is dated with the cabinet's date and time (local time, as its
// modification time) and ends protected (read-only, hidden on FAT).
//
// All or nothing: on any failure every file written by this call is removed
// again and IOException carries the reason (cabinetErrorText, or 5041 when a
// file does not come out at its stored size). Returns the files written, in
// the cabinet's order.
std::vector<QString> extractCabinet(std::span<const std::uint8_t> cabinet, const QString& folder);
