// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWidget;

// Where to save a clip, snapshot or telemetry file: a save dialog that asks
// before replacing a file.
struct EvidenceTarget {
    int titleId = 0;        // text id of the dialog's title
    int filterId = 0;       // text id of the name filter
    QString suggestedName;  // offered in the user's home folder
    QString defaultSuffix;  // added when the name has none
};

std::optional<QString> chooseEvidenceTarget(QWidget* owner, const EvidenceTarget& target);

// What actually asks; tests install their own. Returns the previous one.
using EvidenceTargetPresenter = std::function<std::optional<QString>(QWidget* owner, const EvidenceTarget&)>;
EvidenceTargetPresenter setEvidenceTargetPresenter(EvidenceTargetPresenter presenter);
