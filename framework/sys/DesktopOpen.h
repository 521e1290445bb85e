// Opening a document with the program the desktop associates with its type.
#pragma once

#include <QString>

namespace sys {

// Asks the desktop to open the file (a path relative to the working directory is
// made absolute first). The desktop's answer is not looked at: a missing file or
// a type without a program simply opens nothing. Returns what the desktop said.
bool openDocument(const QString& path);

}  // namespace sys
