// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes unpacked as a cabinet into a card folder two levels down,
// as the restore does it: whatever the bytes say, nothing may appear beside
// the card folder, and a failed run leaves the card folder as it was.

#include "errors/Exception.h"
#include "restore/CabinetExtractor.h"
#include "restore/CardTransaction.h"

#include <QDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace {

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QString root = QDir::tempPath() + QStringLiteral("/kvr-fuzz-cabinet-%1").arg(::getpid());
    static const QString card = root + QStringLiteral("/a/card");
    QDir(card).removeRecursively();
    QDir().mkpath(card + QStringLiteral("/SUB"));

    bool failed = false;
    try {
        CardTransaction transaction(card);
        extractCabinet({data, size}, transaction);
        transaction.commit();
    } catch (const IOException&) {
        failed = true;
    }
    if (entries(root) != QStringList{QStringLiteral("a")} || entries(root + "/a") != QStringList{QStringLiteral("card")})
        std::abort(); // written outside the card folder
    if (failed && (entries(card) != QStringList{QStringLiteral("SUB")} || !entries(card + "/SUB").isEmpty()))
        std::abort(); // a failed run left files behind
    return 0;
}
