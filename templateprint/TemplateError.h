// The error a template raises before anything is printed: the file and the line of the
// element at fault, and what is wrong with it, in the user's words.
#pragma once

#include <QString>
#include <stdexcept>

namespace templateprint {

class TemplateError : public std::runtime_error {
  public:
    // line 0: the fault is in the file as a whole (it cannot be read, say).
    TemplateError(const QString& file, int line, const QString& reason)
        : std::runtime_error(text(file, line, reason).toStdString()),
          file_(file),
          line_(line),
          reason_(reason) {}

    const QString& file() const { return file_; }
    int line() const { return line_; }
    const QString& reason() const { return reason_; }

    // "FILE, linia N: REASON", or "FILE: REASON" without a line.
    static QString text(const QString& file, int line, const QString& reason) {
        if (line > 0) return QStringLiteral("%1, linia %2: %3").arg(file).arg(line).arg(reason);
        return QStringLiteral("%1: %2").arg(file, reason);
    }

  private:
    QString file_;
    int line_;
    QString reason_;
};

}  // namespace templateprint
