#include "app/Program.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "app/TDecl.h"
#include "app/TfDenumire.h"
#include "controls/TODBAutoCompletitionEdit.h"
#include "export/ExportDiskette.h"
#include "framework/ui/Application.h"
#include "framework/ui/Guard.h"
#include "framework/ui/QtDialogs.h"
#include "framework/ui/Translations.h"

namespace app {

Program::Program(const std::string& databasePath)
    : Program(std::make_unique<ui::QtDialogs>(), nullptr, databasePath) {}

Program::Program(ui::Dialogs& dialogs, const std::string& databasePath) : Program(nullptr, &dialogs, databasePath) {}

Program::Program(std::unique_ptr<ui::Dialogs> own, ui::Dialogs* handed, const std::string& databasePath)
    : own_(std::move(own)), dialogs_(handed ? *handed : *own_) {
    preview = [this](const std::vector<report::Page>& pages, QWidget* parent, const QString& title) {
        report::execPreview(pages, parent, title, dialogs_);
    };
    // One copy per database: a second one would overwrite the first one's saves.
    lock_ = std::make_unique<db::DatabaseLock>(databasePath);
    Decl_ = std::make_unique<TDecl>(dialogs_);
    dm_ = std::make_unique<store::Tdm>(databasePath);
    Decl_->attachData(*dm_);
    dm_->automaticCopies = true;
    dm_->onCopyFailed = [this](const std::string& why) { dialogs_.message(QString::fromStdString(why)); };
    fDenumire_ = std::make_unique<TfDenumire>(*dm_, Decl_.get());
    Decl_->attachComposer(*fDenumire_);
    probe_ = std::make_unique<sys::LinuxDriveProbe>();
    fSelDisck_ = std::make_unique<itmexport::TfSelDisck>(*probe_, dialogs_, Decl_.get());
    Decl_->onGenerare = [this] { itmexport::generateExportDiskette(dm_->qryFirme, *fSelDisck_); };
    reports_ = std::make_unique<itmprint::Reports>(*dm_);
    Decl_->onListare = [this] {
        itmprint::listareDeclaratie(dm_->qryFirme, Decl_->cui->text(), *reports_, Decl_.get(), preview);
    };
}

Program::~Program() {
    // Windows first: their controls are bound to the data module's record sets.
    reports_.reset();
    fSelDisck_.reset();
    probe_.reset();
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

static std::string startupErrorText(const std::string& error) {
    const std::string path = store::Tdm::kDatabasePath;
    const std::string folder = QDir::currentPath().toStdString();
    // A database that is not there at all: say where it was looked for.
    if (!QFileInfo::exists(QString::fromStdString(path)))
        return "Baza de date " + path + " nu exista in directorul de lucru " + folder + ".\n" + error;
    // The database engine speaks English: say in our words what it means, its own
    // text below for whoever helps the user.
    static const struct {
        const char* engine;
        const char* ours;
    } known[] = {
        {"file is not a database",
         "nu este o baza de date a programului (fisierul este deteriorat sau de alt tip)"},
        {"database disk image is malformed", "este deteriorata"},
        {"database is locked", "este folosita in acest moment de alt program"},
        {"unable to open database file", "nu poate fi deschisa (verificati drepturile asupra fisierului)"},
    };
    // Only the engine's bare words: an error already explained in Romanian stays as it is.
    for (const auto& k : known)
        if (error.starts_with(k.engine))
            return "Baza de date " + path + " din directorul de lucru " + folder + " " + k.ours + ".\n" +
                   error;
    return error;
}

int run(int argc, char** argv) {
    // Without any display the program still starts, offscreen, so that what
    // stops it (a missing database, say) reaches the user on standard error.
    const bool noDisplay = qEnvironmentVariableIsEmpty("DISPLAY") &&
                           qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
                           qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
    if (noDisplay) qputenv("QT_QPA_PLATFORM", "offscreen");

    ui::Application application(argc, argv);
    ui::installTranslations(application);  // Qt's print, page setup and file dialogs in Romanian
    // Also the title of the message boxes.
    QApplication::setApplicationName(QStringLiteral("I.T.M."));

    std::unique_ptr<Program> program;
    try {
        program = std::make_unique<Program>();
    } catch (const std::exception& e) {
        const std::runtime_error shown(startupErrorText(e.what()));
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
