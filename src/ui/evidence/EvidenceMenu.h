// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

class QAction;
class QMenu;

// Puts the three evidence commands into `fileMenu` before `before`, followed
// by a separator; choosing one calls `run` with its command id.
void insertEvidenceItems(QMenu* fileMenu, QAction* before, const std::function<void(int)>& run);
