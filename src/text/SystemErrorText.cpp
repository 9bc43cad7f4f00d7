// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/SystemErrorText.h"

#include "errors/Exception.h"

#include <cstring>

QString systemErrorText(int errorNumber)
{
    // The GNU strerror_r: a text for every number, "Unknown error N" for one
    // the system does not know.
    char buffer[256];
    return QString::fromLocal8Bit(::strerror_r(errorNumber, buffer, sizeof buffer));
}

SystemErrorException::SystemErrorException(int errorNumber)
    : SystemErrorException(errorNumber, systemErrorText(errorNumber))
{
}
