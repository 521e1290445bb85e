#include "app/Program.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "app/TDecl.h"
#include "app/TfDenumire.h"
#include "controls/TODBAutoCompletitionEdit.h"
#ifdef ITMDECL_HAVE_EXPORT
#include "export/GenExport.h"
#endif
#include "framework/ui/Application.h"
#include "framework/ui/Guard.h"

namespace app {

Program::Program(const std::string& databasePath) {
    Decl_ = std::make_unique<TDecl>();
    dm_ = std::make_unique<store::Tdm>(databasePath);
    Decl_->attachData(*dm_);
    fDenumire_ = std::make_unique<TfDenumire>(*dm_, Decl_.get());
    Decl_->attachComposer(*fDenumire_);
#ifdef ITMDECL_HAVE_EXPORT
    probe_ = std::make_unique<sys::LinuxDriveProbe>();
    fSelDisck_ = std::make_unique<itmexport::TfSelDisck>(*probe_, Decl_.get());
    Decl_->onGenerare = [this] { itmexport::generareDischeta(dm_->qryFirme, *fSelDisck_, ui::dialogs()); };
#endif
#ifdef ITMDECL_HAVE_PRINT
    reports_ = std::make_unique<itmprint::Reports>(*dm_);
    Decl_->onListare = [this] {
        itmprint::listareDeclaratie(dm_->qryFirme, Decl_->cui->text(), *reports_, Decl_.get(), preview);
    };
#endif
}

Program::~Program() {
    // Windows first: their controls are bound to the data module's record sets.
#ifdef ITMDECL_HAVE_PRINT
    reports_.reset();
#endif
#ifdef ITMDECL_HAVE_EXPORT
    fSelDisck_.reset();
    probe_.reset();
#endif
    fDenumire_.reset();
    Decl_.reset();
    dm_.reset();
}

namespace {

bool headless() {
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

}  // namespace

int run(int argc, char** argv) {
    // Without any display the program still starts, offscreen, so that what
    // stops it (a missing database, say) reaches the user on standard error.
    const bool noDisplay = qEnvironmentVariableIsEmpty("DISPLAY") &&
                           qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
                           qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
    if (noDisplay) qputenv("QT_QPA_PLATFORM", "offscreen");

    ui::Application application(argc, argv);
    // Also the title of the message boxes.
    QApplication::setApplicationName(QStringLiteral("I.T.M."));

    std::unique_ptr<Program> program;
    try {
        program = std::make_unique<Program>();
    } catch (const std::exception& e) {
        // A database that is not there at all: say where it was looked for.
        std::string text = e.what();
        if (!QFileInfo::exists(QString::fromUtf8(store::Tdm::kDatabasePath)))
            text = "Baza de date " + std::string(store::Tdm::kDatabasePath) +
                   " nu exista in directorul de lucru " + QDir::currentPath().toStdString() + ".\n" + text;
        const std::runtime_error shown(text);
        // Offscreen nobody would see the box, nor close it: standard error only.
        if (headless()) {
            std::fprintf(stderr, "%s\n", shown.what());
            return 1;
        }
        return ui::showStartupError(shown);
    }
    if (noDisplay) {
        std::fprintf(stderr,
                     "Nu a fost gasit niciun ecran: programul are nevoie de o sesiune grafica (DISPLAY).\n");
        return 1;
    }
    program->Decl().show();
    const int status = QApplication::exec();
    program.reset();
    return status;
}

}  // namespace app
