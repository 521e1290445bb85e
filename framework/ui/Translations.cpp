// Loading the embedded translation of Qt's dialogs.
#include "framework/ui/Translations.h"

#include <QCoreApplication>
#include <QTranslator>

namespace ui {

QTranslator* installTranslations(QCoreApplication& app) {
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral(":/i18n/qt_ro.qm"))) {
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}

}  // namespace ui
