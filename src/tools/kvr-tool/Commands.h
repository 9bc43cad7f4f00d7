// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

// The commands of kvr-tool, one source file each; main.cpp's table names
// them with their usage. Each takes the arguments after its name and returns
// the exit code (kExitUsage for arguments it cannot take; main prints the
// command's usage then).
int infoCommand(const QStringList& arguments);
int wavCommand(const QStringList& arguments);
int frameCommand(const QStringList& arguments);
int scanCommand(const QStringList& arguments);
int telemetryCommand(const QStringList& arguments);
int exportCommand(const QStringList& arguments);
int shareCommand(const QStringList& arguments);
int jpegCommand(const QStringList& arguments);
int demoCommand(const QStringList& arguments);
int settingsCommand(const QStringList& arguments);
int restoreCommand(const QStringList& arguments);
int eventsCommand(const QStringList& arguments);
