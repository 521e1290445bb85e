// Boxes for benchmarks: they answer Yes and report anything else shown on standard
// error, so a benchmark that trips over a message does not pass unnoticed.
#pragma once

#include <QString>
#include <cstdio>
#include <optional>

#include "framework/ui/Dialogs.h"

namespace benchsupport {

class QuietDialogs : public ui::Dialogs {
  public:
    void message(const QString& t) override { report("message", t); }
    void information(const QString& t, const QString&) override { report("information", t); }
    ui::Answer confirm(const QString&, const QString&) override { return ui::Answer::Yes; }
    std::optional<QString> input(const QString&, const QString&, const QString&) override { return {}; }
    int messageBox(const QString& t, const QString&, int) override {
        report("box", t);
        return 1;
    }
    void error(const QString& t) override { report("error", t); }
    int showModal(QDialog&) override { return 0; }

  private:
    static void report(const char* kind, const QString& t) {
        std::fprintf(stderr, "unexpected %s: %s\n", kind, qPrintable(t));
    }
};

}  // namespace benchsupport
