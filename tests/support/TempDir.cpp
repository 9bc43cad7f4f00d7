// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TempDir.h"

#include <QDir>
#include <cstdlib>
#include <stdexcept>

TempDir::TempDir()
{
    // mkdtemp replaces the trailing XXXXXX in place and creates that folder, so the pattern holds
    // the real path afterwards.
    QByteArray pattern = QFile::encodeName(QDir::tempPath() + "/kvr-test-XXXXXX");
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = QFile::decodeName(pattern);
}

TempDir::~TempDir()
{
    QDir(path_).removeRecursively();
}
