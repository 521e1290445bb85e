// Opening a document with the program the desktop associates with its type.
#pragma once

#include <QString>
#include <functional>

namespace sys {

// The desktop's own opener; the program asks it unless told otherwise.
inline constexpr const char* kDesktopLauncher = "xdg-open";

// Asks the desktop to open the file (a path relative to the working directory is
// made absolute first). `launcher` is the opener program, run in the background
// with the file as its argument (a name is looked up on PATH); when it is empty or
// not installed, Qt's desktop services are asked instead. `failed` runs, on the
// user-interface thread, when no program took the document: the opener cannot be
// started or answers with a failure (xdg-open does when no program is associated
// with the type), or Qt's services find no way to open it. The program the
// opener started is the user's: it is left running when this program ends.
void openDocument(const QString& path, std::function<void()> failed,
                  const QString& launcher = QString::fromLatin1(kDesktopLauncher));

// How many openers started here have not answered yet.
int openersRunning();

}  // namespace sys
