#include "ui/about/AboutDialog.h"

#include "text/TextTable.h"
#include "ui/about/LinkLabel.h"
#include "ui/about/VersionText.h"
#include "ui/framework/DialogTemplate.h"

#include <QLabel>
#include <QPushButton>

namespace {

const char16_t kTitle[] = u"バージョン情報";
const char16_t kNotice[] = u"本ソフトウェアはフリーソフトウェアです。GNU 一般公衆利用許諾書のバージョン 3 またはそれ以降の条件の下で、再頒布や改変ができます。\n"
                           u"本ソフトウェアは無保証です。詳しくは同許諾書をご覧ください。";
const char16_t kRightsHolderLine[] = u"© 2026 KVR-M48C viewer developers";

} // namespace

AboutDialog::AboutDialog() : Dialog(kTemplate)
{
    noticeFont_.setFamily(QStringLiteral("Arial"));
    noticeFont_.setPointSize(11);
    noticeFont_.setWeight(QFont::Normal);
}

void AboutDialog::build()
{
    const DialogUnits units = applyTemplate(this, QString::fromUtf16(kTitle), 172, 161);

    const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignTop;
    addStatic(this, kProductName, units.rect(7, 17, 158, 8), centred);
    addStatic(this, kVersion, units.rect(7, 29, 158, 11), centred);
    addStatic(this, 0, units.rect(15, 47, 143, 53), Qt::AlignLeft | Qt::AlignTop)->setText(QString::fromUtf16(kNotice));
    addStatic(this, kRightsHolder, units.rect(7, 100, 158, 34), centred)->setText(QString::fromUtf16(kRightsHolderLine));

    // The link to the maker's page is made but never shown.
    auto* link = new LinkLabel(this, QString());
    link->setObjectName(QString::number(kLink));
    link->setGeometry(units.rect(43, 126, 87, 8));
    link->hide();

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QString::number(kOkButton));
    ok->setGeometry(units.rect(61, 139, 50, 14));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { endDialog(kOk); });
}

void AboutDialog::initDialog()
{
    findChild<QLabel*>(QString::number(kProductName))->setText(resourceText(TextId::ProductName));
    findChild<QLabel*>(QString::number(kVersion))
        ->setText(QStringLiteral("Version %1").arg(fileVersionText()).left(255));
    findChild<QLabel*>(QString::number(kRightsHolder))->setFont(noticeFont_);
    Dialog::initDialog();
}
