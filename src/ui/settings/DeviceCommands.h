// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

// The main window's two settings commands. Each holds the settings-dialog
// marker while it runs (another instance holding it only brings a warning),
// runs its dialog over `owner` and, when the dialog ends with OK, keeps the
// card folder it used in `cardFolder`.
void runDeviceSettingsCommand(QWidget* owner, QString& cardFolder);
void runDateTimeCommand(QWidget* owner, QString& cardFolder);
