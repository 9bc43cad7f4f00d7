// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/StartUp.h"

// The exit code is whatever runViewer returns.
int main(int argc, char** argv)
{
    return runViewer(argc, argv);
}
