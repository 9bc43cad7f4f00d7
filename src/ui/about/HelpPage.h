// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

// The help page, resource 22100, with its pictures 22101-22118.
namespace HelpPage {
constexpr int kPage = 22100;
constexpr int kFirstPicture = 22101;
constexpr int kLastPicture = 22118;
constexpr char kStyleSheet[] = "help.css"; // shared by the pages of every language
} // namespace HelpPage

// Opens the help page, in the program's language, in the desktop's browser.
// The page and its pictures are copied out of the program's resources into a
// temporary folder first (the page names its pictures by their bare numbers):
// one folder for the run, removed when the program ends. Raises
// SystemErrorException when the page cannot be written or opened.
void showHelp();
// The help command: showHelp, and when it fails the program's own warning
// (5058) over `owner` instead of the failure's text.
void runHelpCommand(QWidget* owner);

// Opens the support page (text 5086). Raises SystemErrorException when there is
// no address or the desktop refuses it.
void openSupportPage();
