// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/about/AboutDialog.h"

#include "text/TextTable.h"
#include "ui/about/LinkLabel.h"
#include "ui/about/VersionText.h"
#include "ui/framework/DialogTemplate.h"

#include <QLabel>
#include <QPushButton>

// The notice font is set here, not by the template, and is given to the rights-holder line in
// initDialog.
AboutDialog::AboutDialog() : Dialog(kTemplate)
{
    noticeFont_.setFamily(QStringLiteral("Arial"));
    noticeFont_.setPointSize(11);
    noticeFont_.setWeight(QFont::Normal);
}

void AboutDialog::build()
{
    // Every rectangle below is in the dialog units returned here, not in pixels, matching the
    // template's 172 by 161 size.
    const DialogUnits units = applyTemplate(this, resourceText(TextId::AboutTitle), 172, 161);

    const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignTop;
    // The product name and version labels get their text in initDialog, which finds them again by
    // the id they carry as object name.
    addStatic(this, kProductName, units.rect(7, 17, 158, 8), centred);
    addStatic(this, kVersion, units.rect(7, 29, 158, 11), centred);
    // The notice gets its text now and is not looked up again later.
    addStatic(this, 0, units.rect(15, 47, 143, 53), Qt::AlignLeft | Qt::AlignTop)->setText(resourceText(TextId::AboutNotice));
    addStatic(this, kRightsHolder, units.rect(7, 100, 158, 34), centred)->setText(resourceText(TextId::RightsHolderLine));

    // The link to the maker's page is made but never shown.
    auto* link = new LinkLabel(this, QString());
    link->setObjectName(QString::number(kLink));
    link->setGeometry(units.rect(43, 126, 87, 8));
    link->hide();

    auto* ok = new QPushButton(resourceText(TextId::OkButton), this);
    ok->setObjectName(QString::number(kOkButton));
    ok->setGeometry(units.rect(61, 139, 50, 14));
    ok->setDefault(true);
    // OK ends the dialog with kOk; being the default button, it also answers Enter.
    connect(ok, &QPushButton::clicked, this, [this] { endDialog(kOk); });
}

void AboutDialog::initDialog()
{
    findChild<QLabel*>(QString::number(kProductName))->setText(resourceText(TextId::ProductName));
    findChild<QLabel*>(QString::number(kVersion))
        ->setText(resourceText(TextId::VersionLine).arg(fileVersionText()).left(255));
    findChild<QLabel*>(QString::number(kRightsHolder))->setFont(noticeFont_);
    Dialog::initDialog();
}
