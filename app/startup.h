#pragma once

// The process entry: single instance, skin, main window, event loop.

#include "app/page.h"

#include <QProcessEnvironment>
#include <QString>

class QApplication;

namespace clicksmith {

// Why the skin folder cannot serve as one; empty when it holds main.xml.
QString SkinFolderProblem(const QString& skinFolder);

// The skin's style sheet, with its relative url()s made to point into the skin folder.
QString LoadStyleSheet(const QString& skinFolder);

// The platform theme to ask Qt for so that file dialogs are the desktop's own: the portal under
// Wayland when nothing else was chosen and the desktop has no theme of its own (KDE), else "".
// Inside Flatpak or Snap Qt takes the portal by itself.
QString FileDialogTheme(const QProcessEnvironment& env, bool portalThemeInstalled);

// The whole program with these pages; returns the process exit code (1: another instance runs).
int RunClicksmith(int argc, char** argv, const PageFactory& createPages);

} // namespace clicksmith
