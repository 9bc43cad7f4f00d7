// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Writes FIRMINFO.DAT into `cardFolder` as a recorder fresh from the
// factory reports its settings: the standard settings, in standard
// recording mode. Returns its path; raises IOException on failure.
QString writeDemoFirmwareReport(const QString& cardFolder);
