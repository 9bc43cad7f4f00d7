// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/evidence/EvidenceMenu.h"

#include "resources/ResourceIds.h"
#include "text/TextTable.h"
#include "ui/evidence/EvidenceCommands.h"

#include <QMenu>

void insertEvidenceItems(QMenu* fileMenu, QAction* before, const std::function<void(int)>& run)
{
    // Each action is inserted before the same `before`, so the items appear in table order: clip,
    // share copy, snapshot, telemetry.
    static constexpr struct {
        int command;
        int textId;
    } kItems[] = {
        {EvidenceCommand::ExportClip, TextId::ExportClipMenu},
        {EvidenceCommand::ExportShareCopy, TextId::ExportShareCopyMenu},
        {EvidenceCommand::SaveSnapshot, TextId::SaveSnapshotMenu},
        {EvidenceCommand::SaveTelemetry, TextId::SaveTelemetryMenu},
    };
    for (const auto& item : kItems) {
        auto* action = new QAction(resourceText(item.textId), fileMenu);
        // `run` is captured by value, so the referenced std::function need not outlive this call.
        // The action is parented to fileMenu, and fileMenu is the connection's context, so both
        // die with the menu.
        QObject::connect(action, &QAction::triggered, fileMenu, [run, id = item.command] { run(id); });
        fileMenu->insertAction(before, action);
    }
    // Inserted after the loop, the separator lands between the last item and `before`.
    fileMenu->insertSeparator(before);
}
