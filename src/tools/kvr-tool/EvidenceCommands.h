// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>

// kvr-tool export FILE OUT.mkv|OUT.avi [--from SECONDS] [--to SECONDS]
// Prints the manifest's path and the clip's SHA-256.
int exportCommand(const QString& source, const QString& target, int argc, char** argv);
// kvr-tool jpeg FILE INDEX OUT.jpg: the restored JPEG bytes of one slot.
int jpegCommand(const QString& source, const QString& indexText, const QString& target);
