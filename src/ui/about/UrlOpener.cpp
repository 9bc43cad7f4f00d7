// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/about/UrlOpener.h"

#include <QDesktopServices>
#include <utility>

namespace {
UrlOpener& installedOpener() // UI thread only
{
    // Starts empty, so openUrl uses the desktop until an opener is installed.
    static UrlOpener opener;
    return opener;
}
} // namespace

UrlOpener setUrlOpener(UrlOpener opener)
{
    // std::exchange stores the new opener and hands back the old one, so a caller can put it back
    // later.
    return std::exchange(installedOpener(), std::move(opener));
}

bool openUrl(const QUrl& url)
{
    const UrlOpener& opener = installedOpener();
    return opener ? opener(url) : QDesktopServices::openUrl(url);
}
