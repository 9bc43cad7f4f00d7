// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/CardFolderChooser.h"

#include "support/QtApp.h"
#include "support/TempDir.h"
#include "support/UiRecorders.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QPushButton>
#include <QTimer>

namespace {

// The prompt passed to every chooser call; the presenter lambda checks that it is forwarded
// unchanged.
const QString kPrompt = QString::fromUtf16(u"SDメモリーカードのドライブを選択してください。");

class CardFolderChooserTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { qtApp(); }
    TempDir dir;

    // Answers the chooser with `answer` and says what it was asked.
    bool chooseWith(std::optional<QString> answer, QString& folder, QString* askedFolder = nullptr)
    {
        // Swaps in a presenter for a single selectCardFolder call and puts the previous one back
        // afterwards; the lambda captures answer and askedFolder by reference, which holds because
        // the call completes before the function returns.
        const auto previous = setCardFolderChooserPresenter([&](QWidget*, const QString& prompt, const QString& start) {
            EXPECT_EQ(prompt, kPrompt);
            if (askedFolder)
                *askedFolder = start;
            return answer;
        });
        // folder works both ways: it is passed to the chooser as the start folder and, on success,
        // replaced by the choice.
        const bool chosen = selectCardFolder(kPrompt, nullptr, folder);
        setCardFolderChooserPresenter(previous);
        return chosen;
    }
};

// Qt remembers the folder it visited last in the user's configuration: keep
// it away from the real one.
class ScopedHome {
public:
    // The old values are saved before being overridden, so the destructor can put them back when
    // the test ends.
    explicit ScopedHome(const QString& home)
        : home_(qgetenv("HOME")), config_(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("HOME", QFile::encodeName(home));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + "/.config"));
    }
    ~ScopedHome()
    {
        qputenv("HOME", home_);
        qputenv("XDG_CONFIG_HOME", config_);
    }

private:
    QByteArray home_, config_;
};

} // namespace

// A remembered folder that no longer exists is walked up to its nearest existing ancestor; for
// example card/gone/deeper/still starts the dialog at card.
TEST_F(CardFolderChooserTest, DialogIsTitledWithThePromptAndStartsAtTheNearestExistingFolder)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("card/DCIM")));
    struct Case {
        QString remembered;
        QString expected;
    };
    const Case cases[] = {
        {dir.file(QStringLiteral("card/DCIM")), dir.file(QStringLiteral("card/DCIM"))},
        {dir.file(QStringLiteral("card/gone")), dir.file(QStringLiteral("card"))},
        {dir.file(QStringLiteral("card/gone/deeper/still")), dir.file(QStringLiteral("card"))},
    };
    for (const Case& c : cases) {
        const auto dialog = createCardFolderDialog(nullptr, kPrompt, c.remembered);
        EXPECT_EQ(dialog->windowTitle(), kPrompt);
        // The dialog must be Qt's own rather than the native one, which also lets the real-dialog
        // test find its button box by object name.
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
        EXPECT_EQ(dialog->directory().absolutePath(), c.expected) << c.remembered.toStdString();
    }
}

TEST_F(CardFolderChooserTest, CancelIsSilentAndAnUnusableChoiceIsWarned)
{
    MessageBoxRecorder boxes;
    QString folder = dir.path();
    QString asked;
    EXPECT_FALSE(chooseWith(std::nullopt, folder, &asked));
    EXPECT_EQ(asked, dir.path());
    EXPECT_TRUE(boxes.shown.empty());

    // An empty path, a missing path and a regular file are each refused with exactly one warning;
    // f is recreated on every pass, so it exists whenever it is checked.
    for (const QString& unusable : {QString(), dir.file(QStringLiteral("missing")), dir.file(QStringLiteral("f"))}) {
        QFile(dir.file(QStringLiteral("f"))).open(QIODevice::WriteOnly);
        boxes.shown.clear();
        EXPECT_FALSE(chooseWith(unusable, folder));
        ASSERT_EQ(boxes.shown.size(), 1u) << unusable.toStdString();
        EXPECT_EQ(boxes.shown[0].text, QString::fromUtf16(u"指定されたフォルダを選択できません。"));
        EXPECT_EQ(boxes.shown[0].captionId, 5005);
        EXPECT_EQ(boxes.shown[0].icon, MessageIcon::Warning);
    }
    // Refused choices leave the in/out folder unchanged.
    EXPECT_EQ(folder, dir.path()) << "the remembered folder stays";

    // A path with /./ and a trailing slash is accepted and stored in its clean form, equal to
    // dir.path().
    EXPECT_TRUE(chooseWith(dir.path() + "/./", folder));
    EXPECT_EQ(folder, dir.path());
}

TEST_F(CardFolderChooserTest, TheRealDialogReturnsTheFolderShown)
{
    TempDir home;
    // HOME and the config directory point into a temporary home, so the dialog's memory of the
    // last folder it visited neither reads from nor writes to the user's configuration.
    const ScopedHome scopedHome(home.path());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("card")));
    QString folder = dir.file(QStringLiteral("card/gone/deeper"));

    QString shownTitle;
    // Queued before the modal dialog runs; when the event loop fires it, the dialog is the active
    // modal widget, and clicking Open accepts the folder it currently shows.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shownTitle = dialog->windowTitle();
        auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        ASSERT_NE(buttons, nullptr);
        buttons->button(QDialogButtonBox::Open)->click();
    });
    EXPECT_TRUE(selectCardFolder(kPrompt, nullptr, folder));
    EXPECT_EQ(shownTitle, kPrompt);
    // The stored folder card/gone/deeper does not exist, so the dialog starts at card, and that is
    // the folder Open returns.
    EXPECT_EQ(folder, dir.file(QStringLiteral("card")));
}
